#pragma once
// The entry checks of an expenditure: the texts of the boxes turned into the
// values a save writes, or the first refusal with its message. Nothing is
// written while any box fails its check.
#include "expenditures/ExpenditurePosting.h"

#include <QString>

namespace expenditures {

// The boxes of the entry screen as typed.
struct EntryTexts {
    QString date, time, account, description, cost, tax, checkNo, receiptNo, paidTo, remarks;
    bool posted = false;
    QString option;        // the chosen category option's control name; empty: none
    QString otherText;     // the Other box
    QString destination, distance;
};

enum class EntryField { None, Date, Description, Cost, Tax, Distance, Category };
// The column whose box a refusal puts the focus in; empty where it stays (a category refusal).
QString columnOf(EntryField f);

struct EntryCheck {
    EntryField field = EntryField::None;
    QString message;           // the refusal's text; empty when the entry passes
    QString title = "Dictalyne";
    bool ok() const { return field == EntryField::None; }
};

QString numberFormatMessage(const QString& text);
QString dateFormatMessage(const QString& text);

// The save's checks in order (date, description and cost unless In-Town
// Travel, category), then the values: a date that is not a date, a cost or
// tax that is no amount, a distance that is no number is refused with the
// box's own message. On success `out` holds the values; In-Town Travel with
// no description takes "In-Town Travel".
// `costRequired` false (an archived expenditure, which moves no balance): an
// empty Total Cost passes.
EntryCheck checkEntry(const EntryTexts& in, Expenditure& out, bool costRequired = true);

// A cost above zero entered as a deposit (the Other text reads "Deposit" in
// any letter case) asks whether to save it as it stands.
bool asksDepositQuestion(const EntryTexts& in);


// The distance box's number, read in the user's regional form ("12.5", or
// "12,5" where the comma is the decimal sign), the same way when the box is
// left, when the entry is checked and when it is compared; nullopt when empty
// or not a number there.
std::optional<double> readDistance(const QString& text);
// A stored distance in the form that box reads back; empty for Null.
QString distanceText(const QVariant& stored);

// Whether a box's text differs from the shown row's stored value, by the
// column's kind, as the edit-start rule of a browsed expenditure compares:
// money in the currency form the box shows (12, 12.00 and 12.001 equal a
// stored 12), a date as a date, the distance as a number, other columns as
// exact text. A stored Null differs from any non-empty text; a text that
// cannot be read as the column's kind always differs.
bool differsFromStoredValue(const QString& column, const QString& text, const QVariant& stored);

// The posted box: ticked against "YES", cleared against "NO" or nothing.
// A stored text other than these never starts an edit from the box.
bool postedBoxDiffers(bool ticked, const QVariant& stored);

} // namespace expenditures
