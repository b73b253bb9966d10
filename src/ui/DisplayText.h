#pragma once
// How every screen writes and reads a date and an amount of money: the
// user's regional settings (data::userLocale()), so a list, a record screen
// and a report never disagree about the same value. What is stored keeps its
// own fixed forms.
#include "data/Currency.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace ui {

// The short date form of the regional settings with a four-digit year:
// "M/d/yyyy" in the United States, "dd.MM.yyyy" in Germany.
QString dateFormat();
// Whether that form puts the month before the day.
bool monthFirst();

// "3/7/2026"; empty for an invalid date.
QString dateText(const QDate& d);
// A stored date or date-time as a date; any other value as its own text.
QString dateText(const QVariant& v);
// A date as the user types it: the regional short form (two- or four-digit
// year, one- or two-digit day and month), the regional long form, or ISO
// "2026-03-07". Anything else is nullopt.
std::optional<QDate> readDate(const QString& text);

// "$1,234.56", negative "($1,234.56)" (in the regional currency form).
QString moneyText(const data::Currency& c);
// A stored amount; empty for null. A value that is not money is error 13.
QString moneyText(const QVariant& v);
// An amount as the user types it in the regional form; nullopt when the text
// does not read as one there.
std::optional<data::Currency> readMoney(const QString& text);

} // namespace ui
