#pragma once
// The arithmetic of an invoice, free of widgets: item totals, the invoice
// totals, money and date texts, and the automatic invoice number.
//
// One rounding rule for every amount kept to the cent: the currency text's,
// an exact half away from zero. The tax total is rounded so (0.525 is 0.53),
// the cent the user reads is the cent billed; a Unit Price, a Previous Balance
// and a Payment typed are kept to the cent their currency text shows (when
// their box or cell is left); one
// stored with more decimals (by an older version) keeps its four, and so do
// the SubTotal and the Current Balance they make.
#include "data/Currency.h"
#include "ui/DisplayText.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace invoices {

using data::Currency;

// One item row as the item grid holds it: its values and the row's `Index`.
struct ItemLine {
    qint64 index = 0;                          // 0 for a row that has none
    QString itemId;
    QString description;
    std::optional<Currency> unitPrice;         // an empty cell: none
    std::optional<data::Decimal> taxPercent;   // an empty cell: none
};

// Money text as the screen shows and reads it.
using ui::moneyText;                                 // "$1,234.56", negative "($1,234.56)"
// A stored Tx% as a number (Null: none).
std::optional<data::Decimal> storedPercent(const QVariant& stored);

// Each item's Total Cost, the same for every output of the invoice: its price
// and its share of the invoice's Tax (data::lineTotals), so the lines add up
// to SubTotal + Tax. An empty price gives none; an empty percent, the price.
std::vector<std::optional<Currency>> itemTotalCosts(const std::vector<ItemLine>& lines);

struct Totals {
    Currency subTotal;
    Currency tax;
    Currency currentBalance;
};
// SubTotal of the prices, the tax summed exactly per row and rounded once,
// Current Balance = Previous Balance + SubTotal + Tax - Payment, the Previous
// Balance and the Payment with every decimal they keep. A row
// without a price adds nothing.
Totals computeTotals(const std::vector<ItemLine>& lines, Currency previousBalance, Currency payment);

// The totals as the invoice screen shows them from its items and the amounts
// its boxes hold (none: a box that holds no amount). A figure that cannot be
// worked out is none: items past the largest amount give no figure at all; a
// balance past it gives the items' totals and no Current Balance. A box that
// holds no amount leaves the Current Balance shown before (`keepsBalance`).
struct ShownTotals {
    std::optional<Currency> subTotal, tax, currentBalance;
    bool keepsBalance = false;
    // The totals could not be worked out: they pass the largest amount.
    bool pastLargest() const { return !subTotal || (!keepsBalance && !currentBalance); }
};
ShownTotals shownTotals(const std::vector<ItemLine>& lines, std::optional<Currency> previousBalance,
                        std::optional<Currency> payment);

// Dates as the screen writes them (the regional short form) and the forms it reads back.
using ui::dateText;

} // namespace invoices
