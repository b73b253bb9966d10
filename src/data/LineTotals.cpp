#include "data/LineTotals.h"

#include <algorithm>

namespace data {

std::vector<std::optional<Currency>> lineTotals(const std::vector<TaxedLine>& lines, Rounding rounding)
{
    // A line's tax exactly, in ten-thousandths x billionths of a percent, and
    // one cent in that unit.
    constexpr __int128 cent = __int128(Decimal::kScale) * 100 * 100;
    const size_t n = lines.size();
    std::vector<__int128> exact(n, 0);
    std::vector<std::int64_t> cents(n, 0);
    PercentSum all;
    for (size_t i = 0; i < n; ++i) {
        if (!lines[i].price || !lines[i].percent) continue;
        exact[i] = __int128(lines[i].price->raw()) * lines[i].percent->raw();
        all.add(*lines[i].price, *lines[i].percent);
        PercentSum own;
        own.add(*lines[i].price, *lines[i].percent);
        cents[i] = own.rounded(2, rounding).raw() / 100;
    }
    __int128 left = all.rounded(2, rounding).raw() / 100;
    for (std::int64_t c : cents) left -= c;
    // The lines rounded farthest from their tax take the cents left over.
    std::vector<size_t> order;
    for (size_t i = 0; i < n; ++i)
        if (lines[i].price && lines[i].percent) order.push_back(i);
    const auto cut = [&](size_t i) { return exact[i] - __int128(cents[i]) * cent; };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return left > 0 ? cut(a) > cut(b) : cut(a) < cut(b);
    });
    for (size_t k = 0; left != 0 && k < order.size(); ++k) {
        cents[order[k]] += left > 0 ? 1 : -1;
        left += left > 0 ? -1 : 1;
    }
    std::vector<std::optional<Currency>> out(n);
    for (size_t i = 0; i < n; ++i)
        if (lines[i].price) out[i] = *lines[i].price + Currency::fromRaw(cents[i]) * 100;
    return out;
}

} // namespace data
