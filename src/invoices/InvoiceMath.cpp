#include "invoices/InvoiceMath.h"

#include <QRegularExpression>
#include <QStringList>

namespace invoices {


std::optional<Currency> parseMoney(const QString& text) { return ui::readMoney(text); }

Currency toCents(Currency c) { return c.rounded(2); }

std::optional<double> parsePercent(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    if (t.endsWith('%')) t.chop(1);
    // The regional decimal sign and grouping, as for an amount.
    const auto v = Currency::parseTyped(t.trimmed());
    if (!v) return std::nullopt;
    return v->toDouble();
}

bool isNumeric(const QString& text) { return parseMoney(text).has_value(); }

std::optional<Currency> itemTotalCost(const QString& unitPrice, const QString& taxPercent)
{
    if (unitPrice.trimmed().isEmpty()) return Currency{};
    const auto u = parseMoney(unitPrice);
    if (!u) return std::nullopt;
    const Currency price = toCents(*u);
    if (taxPercent.trimmed().isEmpty()) return price;
    const auto t = parsePercent(taxPercent);
    if (!t) return std::nullopt;
    return price + price.times(*t / 100.0);
}

Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment)
{
    Totals out;
    Currency taxSum;
    for (const ItemLine& l : lines) {
        if (l.unitPrice.trimmed().isEmpty()) continue;
        const auto u = parseMoney(l.unitPrice);
        if (!u) continue;
        const Currency price = toCents(*u);
        out.subTotal += price;
        if (l.taxPercent.trimmed().isEmpty()) continue;
        if (const auto t = parsePercent(l.taxPercent)) taxSum += price.times(*t / 100.0);
    }
    out.tax = toCents(taxSum);
    out.currentBalance = toCents(previousBalance) + out.subTotal + out.tax - toCents(payment);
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
