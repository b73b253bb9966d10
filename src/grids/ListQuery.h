#pragma once
// Query text of a list: the shown columns, the search conditions and the sort
// order. Everything a user types reaches the database as a bound value; only
// column names checked against the table go into the text itself.
#include "data/Currency.h"
#include "grids/ListDefinition.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace data {
class Database;
}

namespace grids {

struct Condition {
    QString sql;            // "[Clients].[Balance] > ?"
    QVariantList params;
    QString display{};      // as the user asked for it: "Balance > 100"; a fixed condition has none
};

// The conditions a list's rows must meet, joined by AND. Each list keeps its
// own: one list's search never narrows another.
struct SearchClause {
    QList<Condition> conditions;
    bool isEmpty() const { return conditions.isEmpty(); }
    QString sql() const;               // "" or " WHERE a AND b"
    QVariantList params() const;
    bool operator==(const SearchClause& o) const;
};

enum class SortType { String, Date, Number };

struct SortOrder {
    QString column;         // empty: the table's own order
    bool descending = false;
    bool byNumber = false;  // ordered by the number of the column's digits (a numeric sort)
    // "" or " ORDER BY ...". A numeric order calls the function defineSortNumber()
    // gives the handle the query runs on.
    QString sql(const QString& table) const;
};

QString qualified(const QString& table, const QString& column);   // [Clients].[Client Name]
// The ORDER BY of a list: a time-of-day column goes by the time, not its
// text; without a sort column the table's own order (`Index`).
QString orderText(const ListDefinition& def, const SortOrder& order);
// The minutes after midnight of a time as users type them ("9:00 AM", "09:00 PM", "21:00").
std::optional<int> parseUserTime(const QString& text);

// SELECT Select, Index, extra keys, the shown columns, ToNumber FROM table ...
QString listQueryText(const ListDefinition& def, const QStringList& shown, const SearchClause& where,
                      const SortOrder& order);
// The same rows with only `Index` and one column: for sums, numeric sorts and marks.
QString columnQueryText(const ListDefinition& def, const QString& column, const SearchClause& where,
                        const SortOrder& order = {});

// The seven search operators, in the order the operator list shows them.
enum class SearchOp { Equals, NotEqual, GreaterOrEqual, LessOrEqual, Greater, Less, Like };
const QStringList& operatorEntries();
std::optional<SearchOp> operatorFromEntry(const QString& entry);

struct SearchTerm {
    std::optional<Condition> condition;
    QString message;        // why there is none (shown to the user)
    bool refused = false;   // true: the value was checked and rejected before anything changed
};
inline constexpr const char* kEmptySearchValue = "Enter a Value or Expression to search";
// Checks the typed value for the column's kind and builds the condition, for
// a query on `db` (a [Like] on text is matched by a function of that handle).
SearchTerm buildSearchTerm(data::Database& db, const ListDefinition& def, const QString& column,
                           const QString& opEntry, const QString& value);

// A number the way users type them, currency signs and grouping allowed.
std::optional<double> parseUserNumber(const QString& text);

// The number a numeric sort gives a value: all its digits joined (A-12/3 -> 123,
// $1,000 -> 1000, no digits -> 0). nullopt when the digits are too many to hold.
std::optional<double> digitsNumber(const QString& text);

// The number a numeric sort gives a value of a list cell as read (typed):
// the digits of its unformatted cell text; nullopt for a Null value and for
// one whose digits are too many to hold, which sorts by the ToNumber stored.
std::optional<double> sortNumber(const QVariant& typed);
// Lets queries on this handle order by sortNumber() (a numeric order's SQL).
void defineSortNumber(data::Database& db);

// How a money column's cells read: not as money (a number), in the currency
// form to the cent, or in it with every decimal the amount keeps.
enum class MoneyForm { None, Cents, AsKept };
// Text of a stored value in a list cell (and on the list's printout): dates
// in the short date form, yes/no as True/False, money in the currency form
// `form` says, other numbers in the region's number form (numberText).
QString cellText(const QVariant& typed, MoneyForm form);
inline QString cellText(const QVariant& typed, bool moneyForm)
{
    return cellText(typed, moneyForm ? MoneyForm::Cents : MoneyForm::None);
}
QString shortDate(const QDate& d);
// A number as a list shows it: the region's decimal sign and minus, no
// grouping ("8,25" in Germany); by default the shortest text that reads back
// as the same number (a cell), or up to `digits` significant digits (a sum,
// whose last digits are the noise of adding).
QString numberText(double d, int digits = QLocale::FloatingPointShortest);
// An amount as a plain number in the region's form, every decimal it keeps
// and none past them ("1234,5678" in Germany): a money search as it is shown back.
QString amountNumberText(const data::Currency& c);


} // namespace grids
