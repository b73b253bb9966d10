#pragma once
#include "data/Currency.h"

#include <optional>
#include <vector>

namespace data {

// What each line of an invoice totals, so that the lines add up to what the
// invoice bills. The invoice bills the sum of its prices (SubTotal) and the
// exact sum of each line's tax, rounded once to the cent as its currency text
// rounds it, an exact half away from zero (Tax, PercentSum::toCents). A line's
// total is its price, as kept, and its share of that Tax: its own tax rounded
// to the cent the same way, the cents that this rounding leaves over
// (or takes too many) going one each to the lines whose tax it rounded down
// (up) the most, the earlier line first among equals. A line without a price
// totals nothing (nullopt); one without a percent is its price.
struct TaxedLine {
    std::optional<Currency> price;
    std::optional<Decimal> percent;
};
// Throws AmountTooLarge where a line's total passes the money range.
// `rounding`: how the Tax the lines add up to was rounded at an exact half (a
// file an earlier version filled rounded it to even).
std::vector<std::optional<Currency>> lineTotals(const std::vector<TaxedLine>& lines,
                                                Rounding rounding = Rounding::HalfAwayFromZero);

} // namespace data
