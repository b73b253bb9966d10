#pragma once
// Invoice numbers: the new row's Index with a minimum number of digits, up
// to two parts (client name, phone, fax or year) in front, made unique among
// the current invoices with a suffix " [#2]", " [#3]" ...
#include <QDate>
#include <QString>
#include <functional>

namespace data {
class Database;
class SettingsStore;
}

namespace counting {

struct InvoiceNumberSettings {
    QString part1 = "Client Name";           // DefInvField1
    QString part2 = "Phone";                 // DefInvField2
    QString format = "Minimum of 5 Digits";  // DefInvField3

    // The stored choices (group Reports, section Dictalyne).
    static InvoiceNumberSettings fromStore(const data::SettingsStore& store);
};

struct NumberingClient {
    QString name, phone, fax;
};

// The Index with the format's minimum of digits; an unknown or empty format
// leaves the plain digits.
QString formatInvoiceIndex(qint64 index, const QString& format);

// The number before the uniqueness check: first part, second part, Index.
QString invoiceNumberBase(qint64 index, const InvoiceNumberSettings& settings, const NumberingClient& client,
                          const QDate& today);

// The first of base, base " [#2]", base " [#3]" ... that `exists` does not
// report. Past " [#100]" it goes on counting, so it never hands out a
// number that another invoice holds.
QString uniqueInvoiceNumber(const QString& base, const std::function<bool(const QString&)>& exists);

// Whether a current invoice holds the number (letter case ignored, as the
// unique index compares).
bool invoiceNumberExists(data::Database& db, const QString& number);

QString makeInvoiceNumber(data::Database& db, qint64 index, const InvoiceNumberSettings& settings,
                          const NumberingClient& client, const QDate& today);

} // namespace counting
