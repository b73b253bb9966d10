#include "grids/ListQuery.h"
#include "ui/DisplayText.h"

#include "data/Catalogue.h"
#include "data/Currency.h"
#include "data/LikePattern.h"
#include "data/Recordset.h"

#include <QDateTime>
#include <QLocale>
#include "data/NameOrder.h"
#include <cmath>
#include <cstdlib>
#include <string>

namespace grids {

QString SearchClause::sql() const
{
    if (conditions.isEmpty()) return {};
    QStringList parts;
    for (const auto& c : conditions) parts << c.sql;
    return " WHERE " + parts.join(" AND ");
}

QVariantList SearchClause::params() const
{
    QVariantList out;
    for (const auto& c : conditions) out << c.params;
    return out;
}

bool SearchClause::operator==(const SearchClause& o) const
{
    if (conditions.size() != o.conditions.size()) return false;
    for (int i = 0; i < conditions.size(); ++i)
        if (conditions[i].sql != o.conditions[i].sql || conditions[i].params != o.conditions[i].params) return false;
    return true;
}

QString qualified(const QString& table, const QString& column)
{
    return data::quoteName(table) + "." + data::quoteName(column);
}

namespace {
// Rows that sort alike stand in the order they were entered, whichever way the sort runs.
QString tieBreak(const QString& table, const SortOrder& order)
{
    return !order.byNumber && order.column == QLatin1String("Index") ? QString() : ", " + qualified(table, "Index");
}
} // namespace

namespace {
constexpr const char* kSortNumber = "list_sort_number";
// Every integer up to this size has a real of the same value.
constexpr qint64 kExactInReal = qint64(1) << 53;

// The digits number of an amount stored as ten-thousandths, in the engine's
// own arithmetic: the unformatted text of an amount drops the decimals' trailing
// zeros, so its digits are the stored integer without them, sign aside (as a
// number a cell can show). Every row of a long sort is worked out this way
// without leaving the engine; a value stored in another form goes to
// `otherwise`, the registered function.
QString amountDigitsNumber(const QString& column, const QString& otherwise)
{
    QString stripped = "CASE";
    for (std::int64_t step = data::Currency::kScale; step > 1; step /= 10)
        stripped += QString(" WHEN %1 % %2 = 0 THEN %1 / %2").arg(column).arg(step);
    stripped += QString(" ELSE %1 END").arg(column);
    // An amount a real holds exactly stays an integer: the engine compares
    // integer keys much faster, and the order is the one of the reals. Larger
    // ones are made a real before the sign goes: the smallest amount has no
    // positive twin.
    return QString("CASE WHEN typeof(%1) = 'integer' THEN CASE WHEN %1 BETWEEN %4 AND %5 THEN abs(%2) "
                   "ELSE abs(CAST(%2 AS REAL)) END ELSE %3 END")
        .arg(column, stripped, otherwise)
        .arg(-kExactInReal)
        .arg(kExactInReal);
}
} // namespace

QString SortOrder::sql(const QString& table) const
{
    if (column.isEmpty()) return {};
    QString key = qualified(table, column);
    if (byNumber) {
        // The number is worked out as the rows are ordered, from the value
        // itself: nothing is written, so a numeric sort of a long list costs
        // one query. A Null value (or one with too many digits) sorts by the
        // number stored in ToNumber.
        const data::TableDef* t = data::Catalogue::instance().table(table);
        const data::ColumnDef* cd = t ? t->column(column) : nullptr;
        const data::Kind kind = cd ? cd->kind : data::Kind::Text;
        QString number = QString("%1(%2, %3)").arg(kSortNumber, key).arg(int(kind));
        if (kind == data::Kind::Money) number = amountDigitsNumber(key, number);
        key = QString("coalesce(%1, %2)").arg(number, qualified(table, "ToNumber"));
    } else {
        // Texts in the desktop's order, as every screen and report puts them.
        const data::TableDef* t = data::Catalogue::instance().table(table);
        const data::ColumnDef* cd = t ? t->column(column) : nullptr;
        if (cd && (cd->kind == data::Kind::Text || cd->kind == data::Kind::Memo)) key = data::inDesktopOrder(key);
    }
    return " ORDER BY " + key + (descending ? " DESC" : "") + tieBreak(table, *this);
}

std::optional<double> sortNumber(const QVariant& typed)
{
    if (!typed.isValid() || typed.isNull()) return std::nullopt;
    return digitsNumber(cellText(typed, false));
}

namespace {
// A sort key of this number: an integer where that is the same number, since
// the engine compares integer keys faster; the order is the one of the reals.
QVariant numberKey(double v)
{
    return std::fabs(v) <= double(kExactInReal) && v == std::trunc(v) ? QVariant(qint64(v)) : QVariant(v);
}

// digitsNumber over 8-bit or UTF-16 text, without building a QString.
template <typename Char>
QVariant digitsValue(const Char* text, qsizetype length)
{
    std::string digits;
    digits.reserve(32);
    for (qsizetype i = 0; i < length; ++i)
        if (text[i] >= Char('0') && text[i] <= Char('9')) digits += char(text[i]);
    if (digits.empty()) return qint64(0);
    const double v = std::strtod(digits.c_str(), nullptr);
    return std::isfinite(v) ? numberKey(v) : QVariant();
}
} // namespace

void defineSortNumber(data::Database& db)
{
    // Called for every row a numeric order reads (amounts stored as integers
    // excepted: see amountDigitsNumber): text, the kind lists sort by number
    // most, is worked out directly, to the same number sortNumber() gives.
    db.defineFunction(kSortNumber, 2, [](const std::vector<QVariant>& a) -> QVariant {
        const QVariant& stored = a[0];
        if (!stored.isValid() || stored.isNull()) return {};
        const auto kind = data::Kind(a[1].toInt());
        const int type = stored.metaType().id();
        if ((kind == data::Kind::Text || kind == data::Kind::Memo) && type == QMetaType::QString) {
            const auto* t = static_cast<const QString*>(stored.constData());
            return digitsValue(t->utf16(), t->size());
        }
        const auto n = sortNumber(data::Recordset::fromStorage(stored, kind));
        return n ? numberKey(*n) : QVariant();
    });
}

namespace {
// Minutes after midnight of a stored "hh:mm AM" text, in SQL.
QString timeKey(const QString& col)
{
    return QString("((CAST(substr(%1, 1, 2) AS INTEGER) %% 12 + CASE upper(substr(%1, 7, 2)) WHEN 'PM' THEN 12 ELSE 0 END) "
                   "* 60 + CAST(substr(%1, 4, 2) AS INTEGER))").arg(col).replace("%%", "%");
}
} // namespace

QString orderText(const ListDefinition& def, const SortOrder& order)
{
    // Unsorted, a list keeps the table's own order, the order the rows were
    // entered in, so a new row comes last. Left to itself the file answers
    // from whichever index is smallest (the expenditures by account, the
    // clients by name), and the list's rows would follow that index.
    if (order.column.isEmpty()) return " ORDER BY " + qualified(def.table, "Index");
    if (order.byNumber || !def.timeColumns.contains(order.column)) return order.sql(def.table);
    return " ORDER BY " + timeKey(qualified(def.table, order.column)) + (order.descending ? " DESC" : "")
           + tieBreak(def.table, order);
}

std::optional<int> parseUserTime(const QString& text)
{
    const QString t = text.trimmed().toUpper();
    for (const char* f : {"hh:mm AP", "h:mm AP", "h:mmAP", "h AP", "hAP", "H:mm"}) {
        const QTime time = QLocale::c().toTime(t, QString::fromLatin1(f));
        if (time.isValid()) return time.hour() * 60 + time.minute();
    }
    return std::nullopt;
}

QString listQueryText(const ListDefinition& def, const QStringList& shown, const SearchClause& where,
                      const SortOrder& order)
{
    QStringList cols;
    for (const QString& c : def.leadingColumns()) cols << qualified(def.table, c);
    for (const QString& c : shown) cols << qualified(def.table, c);
    cols << qualified(def.table, "ToNumber");
    return "SELECT " + cols.join(", ") + " FROM " + data::quoteName(def.table) + where.sql() + orderText(def, order);
}

QString columnQueryText(const ListDefinition& def, const QString& column, const SearchClause& where,
                        const SortOrder& order)
{
    return "SELECT " + qualified(def.table, "Index") + ", " + qualified(def.table, column) + " FROM "
           + data::quoteName(def.table) + where.sql() + orderText(def, order);
}

const QStringList& operatorEntries()
{
    static const QStringList e{"[=] Equals",
                               "[<>] Not Equal to",
                               "[>=] Equal to or greater than",
                               "[<=] Equal to or less than",
                               "[>] Greater than",
                               "[<] Less than",
                               "[Like]"};
    return e;
}

std::optional<SearchOp> operatorFromEntry(const QString& entry)
{
    const int i = operatorEntries().indexOf(entry);
    if (i < 0) return std::nullopt;
    return SearchOp(i);
}

namespace {

QString opText(SearchOp op)
{
    switch (op) {
    case SearchOp::Equals: return "=";
    case SearchOp::NotEqual: return "<>";
    case SearchOp::GreaterOrEqual: return ">=";
    case SearchOp::LessOrEqual: return "<=";
    case SearchOp::Greater: return ">";
    case SearchOp::Less: return "<";
    case SearchOp::Like: return "LIKE";
    }
    return "=";
}

// A value for a column the list takes as text: as typed, except that a number
// column compares a value written as a number in the user's region as that
// number ("4,5" in Germany finds the 4.5 the list shows as "4,5").
QVariant textColumnValue(const ListDefinition& def, const QString& column, const QString& value)
{
    const data::TableDef* t = data::Catalogue::instance().table(def.table);
    const data::ColumnDef* cd = t ? t->column(column) : nullptr;
    if (!cd || (cd->kind != data::Kind::Double && cd->kind != data::Kind::Long)) return value;
    const auto number = parseUserNumber(value);
    return number ? QVariant(*number) : QVariant(value);
}
} // namespace

SearchTerm buildSearchTerm(data::Database& db, const ListDefinition& def, const QString& column,
                           const QString& opEntry, const QString& value)
{
    SearchTerm t;
    const ColumnKind kind = def.kindOf(column);
    if (value.isEmpty() && !def.emptyValueSearches) {
        t.message = kEmptySearchValue;
        t.refused = true;
        return t;
    }
    std::optional<QDate> date;
    std::optional<data::Currency> money;
    std::optional<double> number;
    std::optional<bool> yes;
    switch (kind) {
    case ColumnKind::Date:
        date = ui::readDate(value);
        if (!date) t.message = "A valid Date format must be entered to search this date column.";
        break;
    case ColumnKind::Money:
        money = ui::readMoney(value);
        if (!money)
            t.message = ui::amountRefusal(value, "A valid currency value must be entered to search this column.");
        break;
    case ColumnKind::YesNo:
        // The words the list shows in the column.
        yes = ui::readYesNo(value);
        if (!yes) t.message = "Enter 'True' or 'False' to search this column.";
        break;
    case ColumnKind::Number:
        number = parseUserNumber(value);
        if (!number) t.message = ui::amountRefusal(value, "A number must be entered to search this column.");
        break;
    case ColumnKind::Text: break;
    }
    if (!t.message.isEmpty()) {
        t.refused = true;
        return t;
    }
    const auto op = operatorFromEntry(opEntry);
    if (!op) {
        t.message = "Search effort was unsuccessful";
        return t;
    }
    const QString col = qualified(def.table, column);
    Condition c;
    // How the condition reads on a printout: the column, the operator and the value as typed.
    QString shownValue = value;
    if (kind == ColumnKind::Money) shownValue = amountNumberText(*money);
    else if (kind == ColumnKind::Text && *op == SearchOp::Like) shownValue = "*" + value + "*";
    const QString display = column + " " + (*op == SearchOp::Like ? QString("Like") : opText(*op)) + " " + shownValue;
    if (def.timeColumns.contains(column) && *op != SearchOp::Like) {
        const auto minutes = parseUserTime(value);
        if (!minutes) {
            t.message = "A valid time (such as 09:30 AM) must be entered to search this column.";
            t.refused = true;
            return t;
        }
        t.condition = Condition{timeKey(col) + " " + opText(*op) + " ?", {*minutes}, display};
        return t;
    }
    switch (kind) {
    case ColumnKind::Text: {
        const auto stored = def.searchedAs.constFind(column);
        const auto asKept = [&](bool part) { return stored == def.searchedAs.cend() ? value : (*stored)(value, part); };
        if (*op == SearchOp::Like) {
            // The program's one pattern language, matched beside the database;
            // a value that is no pattern (an open list) can find nothing.
            const QString pattern = "*" + asKept(true) + "*";
            if (!data::LikePattern::read(pattern)) {
                t.message = "Search effort was unsuccessful";
                return t;
            }
            c = {data::likeCondition(db, col), {pattern}};
        } else {
            c = {col + " " + opText(*op) + " ?", {textColumnValue(def, column, asKept(false))}};
        }
        break;
    }
    case ColumnKind::Date:
        // Dates are stored as ISO text, so text order is date order.
        c = {col + " " + opText(*op) + " ?", {date->toString(Qt::ISODate)}};
        break;
    case ColumnKind::Money:
    case ColumnKind::Number:
    case ColumnKind::YesNo:
        if (*op == SearchOp::Like) {
            // A starred pattern is neither an amount nor a truth value.
            t.message = "Search effort was unsuccessful";
            return t;
        }
        if (kind == ColumnKind::Money) c = {col + " " + opText(*op) + " ?", {qlonglong(money->raw())}};
        else if (kind == ColumnKind::Number) c = {col + " " + opText(*op) + " ?", {*number}};
        else {
            if (*op == SearchOp::Equals || *op == SearchOp::NotEqual)
                c = {col + " " + opText(*op) + " ?", {*yes ? 1 : 0}};
            else  // orderings keep the old truth values: Yes (-1) sorts below No (0)
                c = {"(0 - " + col + ") " + opText(*op) + " ?", {*yes ? -1 : 0}};
        }
        break;
    }
    c.display = display;
    t.condition = c;
    return t;
}

std::optional<double> parseUserNumber(const QString& text)
{
    bool ok = false;
    const double v = data::userLocale().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(v)) return v;
    // A number typed in the currency form is read as every typed amount is.
    if (auto c = ui::readMoney(text)) return c->toDouble();
    return std::nullopt;
}

std::optional<double> digitsNumber(const QString& text)
{
    QString digits;
    for (QChar ch : text)
        if (ch >= '0' && ch <= '9') digits += ch;
    if (digits.isEmpty()) return 0.0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QString shortDate(const QDate& d) { return ui::dateText(d); }

QString amountNumberText(const data::Currency& c)
{
    // Every decimal the amount keeps, none past them.
    QString plain = c.toPlainString();
    while (plain.endsWith('0')) plain.chop(1);
    if (plain.endsWith('.')) plain.chop(1);
    const QLocale l = data::userLocale();
    if (plain.startsWith('-')) plain = l.negativeSign() + plain.mid(1);
    return plain.replace('.', l.decimalPoint());
}

QString numberText(double d, int digits)
{
    QLocale l = data::userLocale();
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(d, 'g', digits);
}

QString cellText(const QVariant& v, MoneyForm form)
{
    if (!v.isValid() || v.isNull()) return " ";
    const auto money = [form](const data::Currency& c) {
        return form == MoneyForm::AsKept ? ui::moneyTextAsKept(c) : ui::moneyText(c);
    };
    if (v.canConvert<data::Currency>() && v.metaType() == QMetaType::fromType<data::Currency>()) {
        const auto c = v.value<data::Currency>();
        return form != MoneyForm::None ? money(c) : amountNumberText(c);
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool: return ui::yesNoText(v.toBool());
    case QMetaType::QDate: return shortDate(v.toDate());
    case QMetaType::QDateTime: return ui::dateTimeText(v.toDateTime());
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (form != MoneyForm::None) return money(data::Currency::fromDouble(d));
        return numberText(d);
    }
    default: break;
    }
    const QString s = v.toString();
    if (form != MoneyForm::None && !s.trimmed().isEmpty())
        if (auto c = data::Currency::parse(s)) return money(*c);
    return s;
}


} // namespace grids
