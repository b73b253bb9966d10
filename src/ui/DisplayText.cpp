#include "ui/DisplayText.h"

#include "data/DbError.h"

#include <QLocale>

namespace ui {

QString dateFormat()
{
    QString f = data::userLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains("yyyy")) f.replace("yy", "yyyy");
    return f;
}

bool monthFirst()
{
    const QString f = dateFormat();
    return f.indexOf('M') < f.indexOf('d');
}

QString dateText(const QDate& d) { return d.isValid() ? data::userLocale().toString(d, dateFormat()) : QString(); }

QString dateText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime) return dateText(v.toDateTime().date());
    if (v.metaType().id() == QMetaType::QDate) return dateText(v.toDate());
    return v.toString();
}

std::optional<QDate> readDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const QLocale l = data::userLocale();
    // The numeric forms read one or two digits for the day and the month.
    QString four = dateFormat();
    four.replace("dd", "d");
    if (!four.contains("MMM")) four.replace("MM", "M");
    QString two = four;
    two.replace("yyyy", "yy");
    for (const QString& f : {four, two, l.dateFormat(QLocale::LongFormat), QString("yyyy-MM-dd")}) {
        QDate d = l.toDate(t, f);
        if (!d.isValid()) continue;
        if (f == two) {
            // Two-digit years: 00-29 are this century, 30-99 the last.
            const int yy = d.year() % 100;
            d = QDate(yy < 30 ? 2000 + yy : 1900 + yy, d.month(), d.day());
        }
        return d;
    }
    return std::nullopt;
}

QString moneyText(const data::Currency& c) { return c.format(); }

QString moneyText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    if (auto c = data::Currency::fromVariant(v)) return c->format();
    throw data::DbError(data::err::TypeMismatch, "Type mismatch.");
}

std::optional<data::Currency> readMoney(const QString& text) { return data::Currency::parseTyped(text); }

} // namespace ui
