#pragma once
// How every screen writes a date and an amount of money: one short date form
// and the desktop's currency form, so a list, a record screen and a report
// never disagree about the same value.
#include "data/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace ui {

inline const QString kDateFormat = QStringLiteral("M/d/yyyy");

// "3/7/2026"; empty for an invalid date.
QString dateText(const QDate& d);
// A stored date or date-time as a date; any other value as its own text.
QString dateText(const QVariant& v);
// "$1,234.56", negative "($1,234.56)".
QString moneyText(const data::Currency& c);
// A stored amount; empty for null. A value that is not money is error 13.
QString moneyText(const QVariant& v);

} // namespace ui
