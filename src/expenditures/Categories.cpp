/*
 * Translates between category options and the category text kept in rows, and looks up values from
 * rows already entered. Both directions of the translation walk the same table, so an option
 * stored through one comes back through the other. The listing of users' own categories passes the
 * test for them as a filter to the general distinct-value query. The database is only read here,
 * and the option table is the one thing the functions share.
 */
#include "expenditures/Categories.h"

#include "data/Catalogue.h"
#include "expenditures/EntryChecks.h"

#include <QSet>

namespace expenditures {

const std::vector<CategoryOption>& categoryOptions()
{
    // The last text of each entry is what rows hold, and it can differ from the one before it:
    // "Material Purchase" is stored as "Material Purchases". Altering a stored text makes existing
    // rows read back as Other. The empty last text marks the entry whose category comes from the
    // user.
    static const std::vector<CategoryOption> options = {
        {"optAd", "Advertising", "Advertising"},
        {"optComm", "Commissions and Fees", "Commission and Fees"},
        {"optLegal", "Legal and Professional Services", "Legal and Professional Services"},
        {"optMaterial", "Material Purchase", "Material Purchases"},
        {"optMeals", "Meals and Entertainment", "Meals and Entertainment"},
        {"optOffice", "Office Expense", "Office Expenses"},
        {"optRepairs", "Repairs and Maintenance", "Repairs and Maintenance"},
        {"optSupplies", "Supplies", "Supplies"},
        {"optTaxes", "Taxes and Licenses", "Taxes and Licenses"},
        {"optTravel", "Travel", "Travel"},
        {"optUtilities", "Utilities", "Utilities"},
        {"optWages", "Wages", "Wages"},
        {"optVehicle", "Vehicle Expenses", "Vehicle Expenses"},
        {"optMachinery", "Vehicle or Equipment", "Rent or Lease Equipment"},
        {"optProperty", "Other Business Property", "Rent or Lease Property"},
        {"optAutoTravel", "In-Town Travel", "In-Town Travel"},
        {"optOther", "Other Expenses:", ""},
    };
    return options;
}

std::optional<QString> optionForStored(const QString& category)
{
    // Only an empty category chooses no option: a text of blanks is an Other text, shown as it is stored.
    if (category.isEmpty()) return std::nullopt;
    for (const auto& o : categoryOptions())
        if (*o.stored && category == QLatin1String(o.stored)) return QString(o.name);
    // Matching is exact, so "travel" in lower case lands here although "Travel" is a listed
    // category.
    return QString("optOther");
}

QString storedForOption(const QString& option, const QString& otherText)
{
    for (const auto& o : categoryOptions())
        if (option == QLatin1String(o.name)) {
            if (*o.stored) return o.stored;
            // An empty category would read back as no option chosen, so Other without a text gets
            // its own stored value, which isUserCategory rejects.
            return otherText.isEmpty() ? QString(kOtherStored) : otherText;
        }
    return {};
}

bool isUserCategory(const QString& category)
{
    if (category.trimmed().isEmpty() || category == QLatin1String(kOtherStored)) return false;
    for (const auto& o : categoryOptions())
        if (*o.stored && category == QLatin1String(o.stored)) return false;
    return true;
}

QStringList distinctValues(data::Database& db, const QString& table, const QString& column,
                           const std::function<bool(const QString&)>& listed)
{
    QStringList out;
    QSet<QString> seen;
    // Distinct without regard to case, as every text of the file compares:
    // "travel" and "Travel" are one entry, spelled as it was first entered
    // among the values listed (a spelling that is not listed never hides one
    // that is). In the order they were first entered, whichever index the
    // engine reads them through.
    for (const auto& r : db.rows(QString("SELECT %1 COLLATE BINARY AS v FROM %2 GROUP BY v ORDER BY MIN([Index])")
                                     .arg(data::quoteName(column), data::quoteName(table)))) {
        const QString v = r[0].toString();
        // The filter runs before the spelling is recorded as seen: with isUserCategory, "Travel"
        // in row 1 is skipped and "travel" in row 2 is still listed.
        if (v.trimmed().isEmpty() || (listed && !listed(v))) continue;
        if (!seen.contains(v.toCaseFolded())) {
            seen.insert(v.toCaseFolded());
            out << v;
        }
    }
    return out;
}

QStringList userCategories(data::Database& db, const QString& table)
{
    return distinctValues(db, table, "Category", isUserCategory);
}

std::optional<QString> lastCategoryForVendor(data::Database& db, const QString& paidTo, const QString& table)
{
    const QVariant v = db.scalar(
        QString("SELECT Category FROM %1 WHERE [Paid To] = ? ORDER BY [Index] DESC LIMIT 1").arg(data::quoteName(table)),
        {paidTo});
    // Only the vendor's newest row counts: if its category is empty, older rows are not searched.
    if (v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return v.toString();
}

QString distanceForDestination(data::Database& db, const QString& destination, const QString& table)
{
    // Here the oldest row for the destination decides, unlike the vendor lookup, and a Null
    // distance in it gives an empty text.
    const auto rows = db.rows(
        QString("SELECT Distance FROM %1 WHERE Destination = ? ORDER BY [Index] LIMIT 1").arg(data::quoteName(table)),
        {destination});
    if (rows.empty() || rows.front()[0].isNull()) return {};
    return distanceText(rows.front()[0]);
}

} // namespace expenditures
