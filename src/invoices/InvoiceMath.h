#pragma once
// The arithmetic of an invoice, free of widgets: item totals, the invoice
// totals, money and date texts, and the automatic invoice number.
//
// One rounding rule for every amount that passes through two-decimal
// currency text (payment, previous balance, the tax total): half to even at
// the second decimal, the data layer's rule. A Unit Price is kept as typed,
// with up to the four decimals of the money type, and so is a row's Total Cost.
#include "data/Currency.h"
#include "ui/DisplayText.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace invoices {

using data::Currency;

// One item row as the item grid holds it: cell texts and the row's `Index`.
struct ItemLine {
    qint64 index = 0;          // grid column 2; 0 for a row that has none
    QString itemId;            // column 6
    QString description;       // column 7
    QString unitPrice;         // column 8, currency text (every decimal it keeps) or empty
    QString taxPercent;        // column 9, a plain number or empty
};

// Money text as the screen shows and reads it.
using ui::moneyText;                                 // "$1,234.56", negative "($1,234.56)"
// An amount as it stands once it went through the currency text.
Currency toCents(Currency c);
// A percent cell in the regional number form, exactly ("8,25" in Germany,
// a "%" after it allowed); empty/bad: nullopt.
std::optional<data::Decimal> parsePercent(const QString& text);
// A stored Tx% as the percent cell shows it.
QString percentText(const QVariant& stored);
bool isNumeric(const QString& text);

// The item's Total Cost: U + U x T / 100 (an empty price gives 0, an empty
// percent gives the price). nullopt when a filled cell is not a number.
std::optional<Currency> itemTotalCost(const QString& unitPrice, const QString& taxPercent);

struct Totals {
    Currency subTotal;
    Currency tax;
    Currency currentBalance;
};
// SubTotal of the prices, the tax summed exactly per row and rounded once,
// Current Balance = Previous Balance + SubTotal + Tax - Payment. A price or
// percent that is not a number adds nothing (the price still counts without its tax).
Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment);

// Dates as the screen writes them (the regional short form) and the forms it reads back.
using ui::dateText;

// The automatic number of an invoice added on the screen: the digit format
// applied to `Index`, then each "Year" part puts the year and a blank in
// front (the second part first, so a "Year" in the first part ends leftmost).
QString formatInvoiceNumber(qint64 index, const QString& part1, const QString& part2, const QString& digitFormat,
                            int year);

} // namespace invoices
