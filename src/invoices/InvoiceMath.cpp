#include "invoices/InvoiceMath.h"

#include "data/AmountLimit.h"

#include <QRegularExpression>
#include <QStringList>

namespace invoices {

Currency toCents(Currency c) { return c.rounded(2); }

std::optional<data::Decimal> storedPercent(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return std::nullopt;
    return data::Decimal::fromDouble(stored.toDouble());
}

Currency itemTotalCost(const ItemLine& line)
{
    const Currency price = line.unitPrice.value_or(Currency{});
    return line.taxPercent ? price + price.percent(*line.taxPercent) : price;
}

Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment)
{
    Totals out;
    // Each row's tax exactly, the sum rounded once to the cent.
    data::PercentSum taxSum;
    for (const ItemLine& l : lines) {
        if (!l.unitPrice) continue;
        out.subTotal += *l.unitPrice;
        if (l.taxPercent) taxSum.add(*l.unitPrice, *l.taxPercent);
    }
    out.tax = taxSum.rounded(2);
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

QString formatInvoiceNumber(qint64 index, const QString& part1, const QString& part2, const QString& digitFormat,
                            int year)
{
    static const QRegularExpression minimum("^Minimum of ([3-9]) Digits$");
    QString number = QString::number(index);
    const auto m = minimum.match(digitFormat);
    if (m.hasMatch()) number = number.rightJustified(m.captured(1).toInt(), '0');
    for (const QString& part : {part2, part1})
        if (part == "Year") number = QString::number(year) + " " + number;
    return number;
}

} // namespace invoices
