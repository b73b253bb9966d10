#pragma once
// How every screen writes and reads a date and an amount of money: the
// user's regional settings (data::userLocale()), so a list, a record screen
// and a report never disagree about the same value. What is stored keeps its
// own fixed forms.
#include "data/Currency.h"

#include <QDate>
#include <QTime>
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
// A time of day in the region's short form; where the region writes the
// 12-hour clock, "07:00 AM" (two-digit hour), the form the program's time
// lists have always shown. Empty for an invalid time.
QString timeText(const QTime& t);

// A date with its month in words in the region's long form, without the
// weekday: "December 15, 2026" in the United States, "15 December 2026" in the
// United Kingdom, "15. Dezember 2026" in Germany, "15 décembre 2026" in France.
QString longDateText(const QDate& d);
// A date in a layout's own form: a form with the month in words ("MMMM d,
// yyyy", "MMM d") is the region's long form (longDateText); a form of digits
// alone is kept as given.
QString dateInForm(const QDate& d, const QString& form);
// A time of day with its seconds in the region's time form: "1:28:15 AM" in
// the United States, "01:28:15" in Germany. Empty for an invalid time.
QString longTimeText(const QTime& t);
// A date and time as a list shows one: its short date, and its time with
// seconds when it has one.
QString dateTimeText(const QDateTime& when);
// A stored date as a record screen's date box shows it: its short date, and
// when the value holds a time of day other than midnight (written by an older
// version or another program), that time as dateTimeText adds it, so the box
// shows the whole value and a save of the box as shown changes nothing. Any
// other value as its own text; Null as the empty text.
QString dateValueText(const QVariant& v);

// A yes/no value as a list, its printout and its spreadsheet write it, and a
// report prints it: "True" or "False", the same words in every region, the
// ones a list's search and a report's selection take.
QString yesNoText(bool yes);
// Those words typed back, in any case ("true", "FALSE"); nullopt for any
// other text.
std::optional<bool> readYesNo(const QString& text);

// A date as the user types it, the one reader of every screen and list:
// - the regional short form with one- or two-digit day and month and a two-
//   or four-digit year ("5/1/24" and "5/1/2024" in the United States,
//   "1.5.24" in Germany);
// - the regional long form;
// - a day and a month without a year in the regional order and separator
//   ("15.12." and "15.12" in Germany, "12/15" in the United States), as the
//   desktop's own date reading takes them: the date in the current year;
// - ISO "2026-03-07" (a time after it is passed over);
// - where the region writes the month first, the forms users there write too:
//   "5-1-2024", "5.1.2024", "2024/5/1", "Jan 31, 2005", "31 January 2005",
//   "31-Jan-05", "Saturday, December 25, 2004", "5/1/2024 9:15:00 AM".
// A two-digit year is read as the year ending in those digits that lies
// between 80 years ago and 19 years ahead. Anything else is nullopt.
std::optional<QDate> readDate(const QString& text);
// The same, `today` giving the year of a date typed without one.
std::optional<QDate> readDate(const QString& text, const QDate& today);

// A date, a date and a time, or a time alone as the user types them: the
// date as readDate reads it, the time in the regional forms or as "14:05",
// "9:15 AM", "9 PM". `ok` is false for anything else; a time alone gives a
// null date, a date alone a null time.
struct DateEntry {
    bool ok = false;
    QDate date;
    QTime time;
};
DateEntry readDateEntry(const QString& text);
// A date typed alone as its box shows it once left, and as what is written
// from it reads: the whole date in the regional short form ("15.12." is
// "15.12.2026" in Germany, "12/15" "12/15/2026" in the United States). Any
// other text (empty, a time, a date with a time, no date) as it was typed.
QString wholeDateText(const QString& typed);

// A date written by the program or by an older version of it into the file:
// ISO first, then the month-first forms, whatever the region.
std::optional<QDate> readStoredDate(const QString& text);
// A row named as a list shows it, by its text and its stored date:
// "Paper" of 01.05.2024 (the date in the region's form); either part left
// out when empty.
QString rowShownAs(const QVariant& text, const QVariant& storedDate);

// "$1,234.56", negative "($1,234.56)" (in the regional currency form).
QString moneyText(const data::Currency& c);
// The same with a minus sign for a negative amount in every region: "-$1,234.56".
QString moneyTextWithMinus(const data::Currency& c);
// The currency form with every decimal the amount keeps, at least two
// ("$12.3456", "$0.0125", "$25.00"): a rate as it is billed, or an amount
// stored with more than cents (by an older version), shown as it is kept,
// never as another number.
QString moneyTextAsKept(const data::Currency& c);
// A stored amount; empty for null. A value that is not money is error 13.
QString moneyText(const QVariant& v);
// How a box or cell keeps an amount typed into it: as typed, every decimal
// up to the four an amount holds (a billing rate, a list's search); or as
// its currency text shows it, to the cent, half away from zero (every other
// money box and cell: 12.3456 becomes "$12.35" when the box is left, and that
// is what is summed, saved and billed).
enum class AmountTyped { AsTyped, ToTheCent };
// An amount as the user types it in the regional form, kept as `typed` says;
// nullopt when the text does not read as one there (as typed: also a fifth
// decimal, which would be rounded away unseen).
std::optional<data::Currency> readMoney(const QString& text, AmountTyped typed = AmountTyped::AsTyped);
// The amount a money box that keeps typed amounts to the cent holds for
// `text` over `kept`, the amount it was filled with: `kept` itself while the
// text reads as that very amount (a stored 12.3456 left as shown, or typed
// again); otherwise the typed amount to the cent. nullopt: no amount.
std::optional<data::Currency> typedOver(const QString& text, const std::optional<data::Currency>& kept);
// How finely a money box shows a stored amount: to the cent ("$12.35"), or
// with every decimal the amount keeps ("$12.3456").
enum class AmountShown { Cents, AsKept };
// The one rule for "the typed amount differs from the stored one", which
// decides whether typing in a money box starts an edit: the typed amount is
// what the box keeps once left (typedOver), and it differs when the box would
// show it otherwise than the stored amount. A box that shows cents takes 12,
// 12.00 and 12.001 as a stored 12 (the user cannot see the difference there,
// and the save keeps the stored amount); a box that shows every decimal kept
// takes the very amount, or one typed that is the stored amount to the cent.
// `stored` nullopt: the box shows nothing for it, and only an empty box is
// the same. Text that reads as no amount differs.
bool typedAmountDiffers(const QString& text, const std::optional<data::Currency>& stored, AmountShown shown);
// What a money box says when it refuses `text`: that the amount is too large
// when the text is a number beyond what an amount holds, that it has more
// than four decimals where the box keeps amounts as typed, else `usual`.
QString amountRefusal(const QString& text, const QString& usual);
// What a money box of the currency form says when it refuses `text`: "The
// value of '<text>' is not a valid currency format.", or that the amount is
// too large. Every such box and cell says it in these words.
QString currencyRefusal(const QString& text);
// The same for a money box of the number form: "The value of '<text>' is not
// a valid numerical value.", or that the amount is too large.
QString numericRefusal(const QString& text);
// A percent, a rate or a count as the user types it in the regional number
// form, exactly ("8,25" in Germany; a "%" after it is allowed); nullopt when
// the text does not read as a number there.
std::optional<data::Decimal> readNumber(const QString& text);

} // namespace ui
