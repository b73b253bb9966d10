#pragma once
// Invoice numbers, for the invoice screen's Add and the counting run alike:
// the new row's Index with a minimum number of digits, up to two parts
// (client name, phone, fax or year) in front, made unique among the current
// invoices with a suffix " [#2]", " [#3]" ... A part with nothing to put in
// front (the screen's Add has no client yet) leaves the number as it is.
#include <QDate>
#include <QString>
#include <functional>

namespace data {
class Database;
class SettingsStore;
}

namespace invoices {

struct NumberSettings {
    QString part1 = "Client Name";           // DefInvField1
    QString part2 = "Phone";                 // DefInvField2
    QString format = "Minimum of 5 Digits";  // DefInvField3

    // The stored choices (group Reports, section Dictalyne).
    static NumberSettings fromStore(const data::SettingsStore& store);
};

struct NumberingClient {
    QString name, phone, fax;
};

// The Index with the format's minimum of digits; an unknown or empty format
// leaves the plain digits.
QString formatInvoiceIndex(qint64 index, const QString& format);

// The number before the uniqueness check: first part, second part, Index.
QString invoiceNumberBase(qint64 index, const NumberSettings& settings, const NumberingClient& client,
                          const QDate& today);

// The first of base, base " [#2]", base " [#3]" ... that `exists` does not
// report. Past " [#100]" it goes on counting, so it never hands out a
// number that another invoice holds.
QString uniqueInvoiceNumber(const QString& base, const std::function<bool(const QString&)>& exists);

// Whether a row of `table` (the current invoices unless told) holds the
// number (letter case ignored, as the unique index compares).
bool invoiceNumberExists(data::Database& db, const QString& number, const QString& table = "Invoices");

QString makeInvoiceNumber(data::Database& db, qint64 index, const NumberSettings& settings,
                          const NumberingClient& client, const QDate& today, const QString& table = "Invoices");

} // namespace invoices
