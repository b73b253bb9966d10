#include "invoices/InvoiceMath.h"

#include <QRegularExpression>
#include <QStringList>

namespace invoices {


Currency toCents(Currency c) { return c.rounded(2); }

std::optional<data::Decimal> parsePercent(const QString& text) { return ui::readNumber(text); }

QString percentText(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) return QString();
    return data::Decimal::fromDouble(stored.toDouble()).toString();
}

bool isNumeric(const QString& text) { return ui::readMoney(text).has_value(); }

std::optional<Currency> itemTotalCost(const QString& unitPrice, const QString& taxPercent)
{
    if (unitPrice.trimmed().isEmpty()) return Currency{};
    const auto u = ui::readMoney(unitPrice);
    if (!u) return std::nullopt;
    const Currency price = *u;
    if (taxPercent.trimmed().isEmpty()) return price;
    const auto t = parsePercent(taxPercent);
    if (!t) return std::nullopt;
    return price + price.percent(*t);
}

Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment)
{
    Totals out;
    // Each row's tax exactly, the sum rounded once to the cent.
    data::PercentSum taxSum;
    for (const ItemLine& l : lines) {
        if (l.unitPrice.trimmed().isEmpty()) continue;
        const auto u = ui::readMoney(l.unitPrice);
        if (!u) continue;
        const Currency price = *u;
        out.subTotal += price;
        if (l.taxPercent.trimmed().isEmpty()) continue;
        if (const auto t = parsePercent(l.taxPercent)) taxSum.add(price, *t);
    }
    out.tax = taxSum.rounded(2);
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
