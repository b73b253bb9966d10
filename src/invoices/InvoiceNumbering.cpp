/*
 * Builds an invoice number's text from a row's Index, the stored number settings and the client.
 * The Index is padded first, the parts go in front of it, and the result is tried against a table
 * until a free number turns up. The lookup only reads and reserves nothing, so a number found free
 * is not yet held for the caller.
 */
#include "invoices/InvoiceNumbering.h"

#include "data/Catalogue.h"
#include "data/Database.h"
#include "data/Settings.h"

namespace invoices {

NumberSettings NumberSettings::fromStore(const data::SettingsStore& store)
{
    NumberSettings s;
    s.part1 = store.read(data::keys::kReports, data::keys::kProgramSection, "DefInvField1", "Client Name");
    s.part2 = store.read(data::keys::kReports, data::keys::kProgramSection, "DefInvField2", "Phone");
    s.format = store.read(data::keys::kReports, data::keys::kProgramSection, "DefInvField3", "Minimum of 5 Digits");
    return s;
}

QString formatInvoiceIndex(qint64 index, const QString& format)
{
    // 0 means no known format matched.
    int digits = 0;
    if (format == QLatin1String("No leading Zeros")) digits = 1;
    for (int n = 3; n <= 9; ++n)
        if (format == QString("Minimum of %1 Digits").arg(n)) digits = n;
    const QString plain = QString::number(index);
    if (digits == 0) return plain;
    // Pads only, never cuts: with 5 digits, 42 gives "00042" and 1234567 stays whole.
    return plain.rightJustified(digits, '0');
}

namespace {

QString applyPart(const QString& part, const QString& number, const NumberingClient& client, const QDate& today)
{
    QString value;
    if (part == QLatin1String("Client Name")) value = client.name;
    else if (part == QLatin1String("Phone")) value = client.phone;
    else if (part == QLatin1String("Fax")) value = client.fax;
    else if (part == QLatin1String("Year")) value = today.toString("yyyy");
    // An unknown part name ends here too, so no stray space is put in front.
    if (value.isEmpty()) return number;
    return value + " " + number;
}

} // namespace

QString invoiceNumberBase(qint64 index, const NumberSettings& settings, const NumberingClient& client,
                          const QDate& today)
{
    QString number = formatInvoiceIndex(index, settings.format);
    // The second part goes on first, because each call puts its value in front: with Phone then
    // Year, "00042" becomes "2024 00042", then "555-0100 2024 00042".
    number = applyPart(settings.part2, number, client, today);
    number = applyPart(settings.part1, number, client, today);
    return number;
}

QString uniqueInvoiceNumber(const QString& base, const std::function<bool(const QString&)>& exists)
{
    // Counting starts at 2 because the bare base is the first: with the base and " [#2]" taken,
    // the result ends in " [#3]".
    if (!exists(base)) return base;
    // Every suffix is looked up, 100 and past it too: a suffix taken unchecked
    // could be another invoice's number, and its save would fail on it.
    for (int n = 2;; ++n) {
        const QString candidate = base + " [#" + QString::number(n) + "]";
        if (!exists(candidate)) return candidate;
    }
}

bool invoiceNumberExists(data::Database& db, const QString& number, const QString& table)
{
    // A table name cannot be a bound parameter, so it is quoted into the SQL, while the number is
    // bound. No row gives an invalid value.
    return db
        .scalar(QString("SELECT 1 FROM %1 WHERE [Invoice Number] = ? COLLATE NOCASE LIMIT 1").arg(data::quoteName(table)),
                {number})
        .isValid();
}

QString makeInvoiceNumber(data::Database& db, qint64 index, const NumberSettings& settings,
                          const NumberingClient& client, const QDate& today, const QString& table)
{
    return uniqueInvoiceNumber(invoiceNumberBase(index, settings, client, today),
                               [&db, &table](const QString& n) { return invoiceNumberExists(db, n, table); });
}

} // namespace invoices
