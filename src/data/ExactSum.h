#pragma once
// A running total of a column, kept exactly: amounts, whole numbers and
// decimal numbers are added as billionths in 128 bits, so a total of many
// four-decimal amounts is the exact sum of what is stored, never a double's
// approximation of it, and is rounded once, where it is written.
#include "data/Currency.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace data {

class ExactSum {
public:
    void add(Currency amount);
    void add(Decimal number);
    void addInteger(std::int64_t n);
    // Through its shortest decimal text, so a stored 0.1 adds 0.1 exactly.
    // A value no sum can hold (not finite, or past 10^28) marks the sum as
    // beyond reach: it has no amount and no text.
    void addDouble(double value);
    // A number or an amount as a user of `locale` types it ("1.234,5",
    // "$1,234.56", "(12.00)"); false: the text does not read as one.
    bool addTyped(const QString& text, const QLocale& locale = userLocale());

    // Whether the total is beyond what this sum holds (see addDouble).
    bool beyondReach() const { return beyond_; }
    // The total as an amount, rounded half to even at the fourth decimal;
    // nullopt when no amount holds it (past 922,337,203,685,477.5807).
    std::optional<Currency> amount() const;
    // The total in the number form of `locale` (its decimal sign and minus),
    // rounded half to even at `decimals`, or with every decimal it keeps when
    // `decimals` is negative; `grouped` writes the digit groups. Empty when
    // beyond reach.
    QString text(const QLocale& locale, int decimals = -1, bool grouped = false) const;

private:
    __extension__ __int128 billionths_ = 0;
    bool beyond_ = false;
    void addWide(__int128 billionths);
};

} // namespace data
