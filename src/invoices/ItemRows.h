#pragma once
// The item rows of the invoice shown, as the item grid shows and edits them.
// Each row holds its values, not their texts: a Unit Price is an amount, kept
// to the cent its currency text shows once typed (a price stored with more
// decimals keeps them until it is typed over), a Tx% an exact number. The
// grid shows them in the regional forms and its editor reads what is typed
// with the one money reader, so what the cell shows is what is summed and saved.
//
// Columns are the grid's (ItemColumn); the hidden ones show the stored values.
#include "data/Currency.h"
#include "invoices/InvoiceMath.h"
#include "invoices/ItemGridKeys.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace invoices {

struct ItemRow {
    QVariantList stored;   // the item table's columns as read, in table order
    QString itemId, description;
    std::optional<data::Currency> unitPrice;
    std::optional<data::Decimal> taxPercent;
    bool priceTyped = false;   // the price typed into (an emptied one bills nothing)
    unsigned typedCells = 0;   // a bit per grid column typed into since the row was read
    bool typedInto(int column) const { return (typedCells >> column) & 1u; }
    qint64 index() const { return stored.size() > 1 ? stored[1].toLongLong() : 0; }
};

// The same invoice's rows as stored now, another workstation's change among
// them, over the rows `shown`: each cell typed into since the rows were read
// keeps what was typed, every other cell takes what is stored. The rows are
// the stored ones: one added elsewhere comes, one removed elsewhere goes.
std::vector<ItemRow> typedKeptOver(const std::vector<ItemRow>& shown, std::vector<ItemRow> stored);

class ItemRows : public QAbstractTableModel {
    Q_OBJECT
public:
    // `headers`: the item table's column names, in table order.
    explicit ItemRows(QStringList headers, QObject* parent = nullptr);

    // Asked before a typed text is written into a cell, with the text as
    // typed: false leaves the cell as it was (the screen has said why). The
    // rows may be shown again meanwhile; the text then goes to the same item.
    std::function<bool(int row, int column, const QString& typed)> accepts;

    void show(std::vector<ItemRow> rows);
    // The same invoice's rows read again: as many rows as shown are written
    // in place, so the grid keeps its current cell, its selection and where
    // a Shift-extension starts; true then. Otherwise they are shown anew.
    bool showAgain(std::vector<ItemRow> rows);
    void clear() { show({}); }
    // The same invoice's rows as stored now shown with what was typed kept
    // (typedKeptOver), as a header box keeps it: a Save writes back no value
    // the user did not type.
    void keepTypedOver(std::vector<ItemRow> stored) { show(typedKeptOver(rows_, std::move(stored))); }
    const std::vector<ItemRow>& rows() const { return rows_; }
    // The rows' values as the posting writes them: a price cell emptied by typing as 0.
    std::vector<ItemLine> lines() const;
    // The same with `typed` written into the cell (row, column), as setData would write it.
    std::vector<ItemLine> linesWith(int row, int column, const QString& typed) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // A typed text was written into the cell.
    void typed(int row, int column);

private:
    QString text(const ItemRow& r, int column) const;
    // Writes the text typed into the row's cell, read as the cell reads it.
    static void write(ItemRow& r, int column, const QString& typed);
    static std::vector<ItemLine> linesOf(const std::vector<ItemRow>& rows);

    QStringList headers_;
    std::vector<ItemRow> rows_;
};

} // namespace invoices
