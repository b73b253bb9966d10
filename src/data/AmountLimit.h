#pragma once
// What the program says when an amount, or a balance a change would leave,
// lies beyond what the money type holds (922,337,203,685,477.5807 either way).
#include "data/DbError.h"

#include <QString>

namespace data {

// "The amount is too large. The largest amount is $922,337,203,685,477.58."
// (in the user's regional currency form).
QString amountTooLargeText();

// An amount, a sum or a rounding whose result the money type cannot hold. A
// database failure like any other, so every path that writes money refuses
// the change whole and tells the user this text.
class AmountTooLarge : public DbError {
public:
    AmountTooLarge() : DbError(err::Generic, amountTooLargeText()) {}
};

// Whether a failure is that refusal, which trying again cannot mend.
inline bool isAmountTooLarge(const DbError& e) { return dynamic_cast<const AmountTooLarge*>(&e) != nullptr; }

} // namespace data

// Every SQL statement that moves a stored amount by another adds through
// MoneyAdd(a, b) and MoneySub(a, b), which each database handle defines: a
// result past the range fails the statement as AmountTooLarge (so the change
// is refused whole, and the caller can say why) instead of the engine storing
// an inexact real.
