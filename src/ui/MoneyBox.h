#pragma once
// A money box keeps an amount typed into it to the cent, as its currency text
// shows it (a billing rate box: as typed, up to four decimals). A stored
// amount may keep four decimals (a rate of $0.0125, an amount an older
// version kept as typed), and saving the box's text as shown would round such
// an amount away whenever any other box of the row is changed. So the box
// remembers the exact amount it was filled with, and a box the user left as
// shown gives that amount back whole.
#include "data/Currency.h"
#include "ui/DisplayText.h"

#include <QString>
#include <optional>

class QLineEdit;

namespace ui {

// Shows `amount` in the box in the currency form (empty for none) and keeps it exact.
void showAmount(QLineEdit* box, const std::optional<data::Currency>& amount);
// Keeps `amount` as the exact value of what the box shows now (none: forget it).
void keepShownAmount(QLineEdit* box, const std::optional<data::Currency>& amount);
// A money box the user types into shows its whole amount whenever it is not
// being typed in: once it is left, what it holds (as typed, or as the screen
// writes it back) is fitted as a shown amount is, and it takes its own type
// back as soon as the user types again.
void fitWhenLeft(QLineEdit* box);
// A figure the program writes into a box after a caption ("Sum = " and a
// total), shown from its start: the whole line where it fits in the box's
// type or a smaller one (as an amount is fitted), else the figure alone
// fitted so, since a line that scrolls or is cut would hide the figure's sign
// or first digits. A caption with text that is no figure is shown as it
// stands, from its start. The box takes its own type back as soon as the user
// types. Gives back the text put in the box.
QString showCaptionedFigure(QLineEdit* box, const QString& caption, const QString& figure);
// What the box shows now: its text, or, for an amount too wide for it even in
// the smallest type and while the user is not in the box, "###" (the whole
// amount then in its tooltip).
QString shownText(const QLineEdit* box);
// The box's text for a money reader: while the box still shows the amount it
// was filled with, that amount with every decimal it keeps (in the regional
// form, so it reads back exactly); otherwise what the user typed.
QString amountText(const QLineEdit* box);
// The box's amount: the kept one while it is shown, else the typed text read
// in the regional form and kept as `typed` says (to the cent: the kept one
// too when the text reads as that very amount; see typedOver). nullopt when
// empty or not an amount.
std::optional<data::Currency> amountIn(const QLineEdit* box, AmountTyped typed);
// The leaving rule of a money box: its amount (amountIn) written back as the
// box shows it, the amount it was filled with as it was shown, a typed one in
// the currency form with every decimal it keeps ("$12.35" to the cent,
// "$0.0125" as typed). false, the box left as typed, when the text is no
// amount (the caller says why). An empty box is left empty.
bool tidyAmount(QLineEdit* box, AmountTyped typed);

// An amount that may keep more than cents (a balance carried from
// four-decimal prices) shown in its box with every decimal it keeps, at least
// two ("$50.1234", "$50.00"), and kept exact.
void showKept(QLineEdit* box, const std::optional<data::Currency>& amount);

// A billing rate as a rate box shows it: the currency form with every
// decimal the rate keeps, at least two ("$0.0125", "$1.25"), as the invoice
// descriptions write it, so a rate below the cent is never shown as another
// number (empty for none).
QString rateText(const std::optional<data::Currency>& rate);
// Shows `rate` in a rate box that way and keeps it exact.
void showRate(QLineEdit* box, const std::optional<data::Currency>& rate);
// The leaving rule of a rate box: tidyAmount with the rate kept as typed.
bool tidyRate(QLineEdit* box);

} // namespace ui
