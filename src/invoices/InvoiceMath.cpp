#include "invoices/InvoiceMath.h"

#include "data/AmountLimit.h"
#include "data/LineTotals.h"

#include <QStringList>

namespace invoices {

std::optional<data::Decimal> storedPercent(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return std::nullopt;
    return data::Decimal::fromDouble(stored.toDouble());
}

std::vector<std::optional<Currency>> itemTotalCosts(const std::vector<ItemLine>& lines)
{
    std::vector<data::TaxedLine> taxed;
    taxed.reserve(lines.size());
    for (const ItemLine& l : lines) taxed.push_back({l.unitPrice, l.taxPercent});
    return data::lineTotals(taxed);
}

Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment)
{
    Totals out;
    // Each row's tax exactly, the sum rounded once to the cent its currency
    // text shows: an exact half away from zero, as every amount shown is.
    data::PercentSum taxSum;
    for (const ItemLine& l : lines) {
        if (!l.unitPrice) continue;
        out.subTotal += *l.unitPrice;
        if (l.taxPercent) taxSum.add(*l.unitPrice, *l.taxPercent);
    }
    out.tax = taxSum.toCents();
    out.currentBalance = previousBalance + out.subTotal + out.tax - payment;
    return out;
}

ShownTotals shownTotals(const std::vector<ItemLine>& lines, std::optional<Currency> previousBalance,
                        std::optional<Currency> payment)
{
    ShownTotals out;
    out.keepsBalance = !previousBalance || !payment;
    try {
        const Totals t = computeTotals(lines, previousBalance.value_or(Currency{}), payment.value_or(Currency{}));
        out = {t.subTotal, t.tax, out.keepsBalance ? std::nullopt : std::optional(t.currentBalance), out.keepsBalance};
    } catch (const data::AmountTooLarge&) {
        out.keepsBalance = false;
        try {
            const Totals items = computeTotals(lines, Currency{}, Currency{});
            out.subTotal = items.subTotal;
            out.tax = items.tax;
        } catch (const data::AmountTooLarge&) {
            // The items alone pass the largest amount: no figure, and the save refuses them with its message.
        }
    }
    return out;
}

} // namespace invoices
