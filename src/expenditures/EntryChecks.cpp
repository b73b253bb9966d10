/*
 * Turns the texts of the entry boxes into an expenditure, or stops at the first box that fails,
 * and tells whether a box still agrees with its stored value. The check looks for blanks first,
 * then reads the date, amounts and distance, and fills its output last. The same distance reader
 * serves the check and the comparison, so both accept the same texts. Nothing here keeps state or
 * writes to the database.
 */
#include "expenditures/EntryChecks.h"

#include "expenditures/Categories.h"
#include "app/SharedRoutines.h"
#include "ui/DisplayText.h"

namespace expenditures {

QString columnOf(EntryField f)
{
    switch (f) {
    case EntryField::Date: return "Date";
    case EntryField::Description: return "Description";
    case EntryField::Cost: return "Cost";
    case EntryField::Tax: return "Tax";
    case EntryField::Distance: return "Distance";
    default: return {};
    }
}

QString numberFormatMessage(const QString& text) { return "The value of '" + text + "' is not a valid number format."; }
QString dateFormatMessage(const QString& text) { return app::dateEntryMessage(text); }

namespace {
// The default title is the one for values that cannot be read; the refusals of a blank box or a
// missing category pass their own.
EntryCheck refuse(EntryField f, const QString& message, const QString& title = "Dictalyne Error Message")
{
    return {f, message, title};
}
} // namespace

EntryCheck checkEntry(const EntryTexts& in, Expenditure& out, bool costRequired)
{
    const bool travel = in.option == QLatin1String("optAutoTravel");
    if (in.date.isEmpty())
        return refuse(EntryField::Date,
                      "The Date Text Box cannot be left blank. Enter the required information or press Cancel",
                      "Dictalyne");
    QString description = in.description;
    // In-Town Travel skips both blank checks: an empty description is filled in and an empty cost
    // stays without a value, whatever costRequired says. A cost that was typed is still read and
    // can be refused below.
    if (travel) {
        if (description.isEmpty()) description = kInTownTravel;
    } else {
        if (description.isEmpty())
            return refuse(EntryField::Description,
                          "The Description Text Box cannot be left blank. Enter the required information or press "
                          "Cancel",
                          "Dictalyne");
        if (costRequired && in.cost.isEmpty())
            return refuse(EntryField::Cost,
                          "The Total Cost Text Box cannot be left blank. Enter the required information or press Cancel",
                          "Dictalyne");
    }
    if (in.option.isEmpty())
        return refuse(EntryField::Category,
                      "An Expenditure Category must be selected before the record can be saved. Select an Expenditure "
                      "Category or press Cancel",
                      "Dictalyne");

    // Values that cannot be read are refused here, before anything is written.
    const ui::DateEntry date = ui::readDateEntry(in.date);
    if (!date.ok || !date.date.isValid()) return refuse(EntryField::Date, dateFormatMessage(in.date));
    // An empty box leaves its value unset, which is different from a typed 0.
    std::optional<Currency> cost, tax;
    if (!in.cost.isEmpty()) {
        cost = ui::readMoney(in.cost);
        if (!cost) return refuse(EntryField::Cost, ui::currencyRefusal(in.cost));
    }
    if (!in.tax.isEmpty()) {
        tax = ui::readMoney(in.tax);
        if (!tax) return refuse(EntryField::Tax, ui::currencyRefusal(in.tax));
    }
    std::optional<double> distance;
    if (!in.distance.isEmpty()) {
        distance = readDistance(in.distance);
        if (!distance) return refuse(EntryField::Distance, numberFormatMessage(in.distance));
    }

    // The output is first touched here, after the last possible refusal, so a refused entry leaves
    // the caller's values as they were.
    out = {};
    out.category = storedForOption(in.option, in.otherText);
    out.date = date.date;
    out.time = in.time;
    out.account = in.account;
    out.description = description;
    out.cost = cost;
    out.tax = tax;
    out.checkNo = in.checkNo;
    out.receiptNo = in.receiptNo;
    out.paidTo = in.paidTo;
    out.remarks = in.remarks;
    out.posted = in.posted;
    out.destination = in.destination;
    out.distance = distance;
    return {};
}

bool asksDepositQuestion(const EntryTexts& in)
{
    // The whole text must match apart from letter case: "deposit" asks, "Deposit 2" does not. The
    // chosen option is not looked at, so the caller must not pass a leftover Other text.
    if (in.otherText.toUpper() != QLatin1String("DEPOSIT")) return false;
    const auto cost = ui::readMoney(in.cost);
    // An unreadable cost, zero or a negative amount does not ask.
    return cost && cost->raw() > 0;
}


std::optional<double> readDistance(const QString& text)
{
    bool ok = false;
    const double d = data::userLocale().toDouble(text.trimmed(), &ok);
    // The result counts only when the whole trimmed text is a number, so "12 km" gives no value
    // rather than 12.
    if (!ok || text.trimmed().isEmpty()) return std::nullopt;
    return d;
}

QString distanceText(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return {};
    bool ok = false;
    const double d = stored.toDouble(&ok);
    // A stored text that is not a number is shown as it stands instead of being lost.
    if (!ok) return stored.toString();
    QLocale l = data::userLocale();
    // Group separators are left out, so 1234.5 shows as "1234.5" where the point is the decimal
    // sign. Fifteen significant digits hide binary rounding, so a sum stored as
    // 0.30000000000000004 shows as 0.3.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(d, 'g', 15);
}

bool differsFromStoredValue(const QString& column, const QString& text, const QVariant& stored)
{
    // An amount read from a row is a Currency, which has no text of its own.
    const bool money = stored.userType() == qMetaTypeId<Currency>();
    const bool storedEmpty = !stored.isValid() || stored.isNull() || (!money && stored.toString().isEmpty());
    // From here on the stored value is not empty, so the branches below need not handle Null.
    if (storedEmpty) return !text.isEmpty();
    if (column == QLatin1String("Cost") || column == QLatin1String("Tax")) {
        // An amount can arrive as a Currency or as its raw integer; both become a Currency before
        // the comparison.
        const auto kept = stored.userType() == qMetaTypeId<Currency>()
                              ? stored.value<Currency>()
                              : Currency::fromRaw(stored.toLongLong());
        return ui::typedAmountDiffers(text, kept, ui::AmountShown::Cents);
    }
    if (column == QLatin1String("Date")) {
        const ui::DateEntry d = ui::readDateEntry(text);
        if (!d.ok || !d.date.isValid()) return true;
        // Just the first ten characters, the yyyy-MM-dd part, are compared, so a time stored after
        // the date makes no difference.
        return d.date != QDate::fromString(stored.toString().left(10), Qt::ISODate);
    }
    if (column == QLatin1String("Distance")) {
        const auto v = readDistance(text);
        // An emptied distance box has no number and so differs from any stored distance.
        return !v || *v != stored.toDouble();
    }
    return text != stored.toString();
}

bool postedBoxDiffers(bool ticked, const QVariant& stored)
{
    const QString s = stored.isNull() ? QString() : stored.toString();
    // The match is exact: a stored "yes" in small letters falls through to the last line and
    // reports no difference, ticked or not.
    if (s == QLatin1String("YES")) return !ticked;
    if (s == QLatin1String("NO") || s.isEmpty()) return ticked;
    return false;
}

} // namespace expenditures
