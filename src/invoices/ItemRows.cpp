#include "invoices/ItemRows.h"

#include "ui/DisplayText.h"

#include <QBrush>
#include <QColor>

#include <algorithm>

namespace invoices {

ItemRows::ItemRows(QStringList headers, QObject* parent) : QAbstractTableModel(parent), headers_(std::move(headers)) {}

void ItemRows::show(std::vector<ItemRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

bool ItemRows::showAgain(std::vector<ItemRow> rows)
{
    if (rows.size() != rows_.size()) {
        show(std::move(rows));
        return false;
    }
    rows_ = std::move(rows);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    return true;
}

std::vector<ItemRow> typedKeptOver(const std::vector<ItemRow>& shown, std::vector<ItemRow> stored)
{
    for (ItemRow& now : stored) {
        const auto was = std::find_if(shown.begin(), shown.end(), [&](const ItemRow& r) { return r.index() == now.index(); });
        if (was == shown.end()) continue;
        if (was->typedInto(kItemIdColumn)) now.itemId = was->itemId;
        if (was->typedInto(kDescriptionColumn)) now.description = was->description;
        if (was->typedInto(kUnitPriceColumn)) now.unitPrice = was->unitPrice;
        if (was->typedInto(kTaxColumn)) now.taxPercent = was->taxPercent;
        now.priceTyped = was->priceTyped;
        now.typedCells = was->typedCells;
    }
    return stored;
}

std::vector<ItemLine> ItemRows::lines() const { return linesOf(rows_); }

std::vector<ItemLine> ItemRows::linesWith(int row, int column, const QString& typed) const
{
    std::vector<ItemRow> rows = rows_;
    if (row >= 0 && row < int(rows.size())) write(rows[size_t(row)], column, typed);
    return linesOf(rows);
}

std::vector<ItemLine> ItemRows::linesOf(const std::vector<ItemRow>& rows)
{
    std::vector<ItemLine> out;
    out.reserve(rows.size());
    for (const ItemRow& r : rows) {
        // A price cell emptied by typing bills nothing: its row is stored with a
        // Unit Price of 0 (and a Total Cost of 0). A price the file holds empty
        // and nobody typed over (an hourly run's document rows) stays empty.
        const std::optional<data::Currency> price = r.unitPrice || !r.priceTyped ? r.unitPrice : data::Currency{};
        out.push_back({r.index(), r.itemId, r.description, price, r.taxPercent});
    }
    return out;
}

int ItemRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int ItemRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kItemGridColumns; }

QString ItemRows::text(const ItemRow& r, int column) const
{
    switch (column) {
    case kSelectorColumn: return QString();
    case kItemIdColumn: return r.itemId;
    case kDescriptionColumn: return r.description;
    // Shown and edited as it is billed: to the cent once typed, a price stored
    // with more decimals (by an older version) with every decimal it keeps.
    case kUnitPriceColumn: return r.unitPrice ? r.unitPrice->formatAsKept() : QString();
    case kTaxColumn: return r.taxPercent ? r.taxPercent->toString() : QString();
    default: break;
    }
    const qsizetype at = column - 1;
    return at < r.stored.size() && !r.stored[at].isNull() ? r.stored[at].toString() : QString();
}

QVariant ItemRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const ItemRow& r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return text(r, index.column());
    case Qt::BackgroundRole:
        if (index.column() == kSelectorColumn) return QBrush(QColor(192, 192, 192));
        return {};
    case Qt::TextAlignmentRole:
        // A price and a percent stand at the right in every row, typed into
        // or not, as the editor shows them while they are typed: a column
        // whose figures moved from side to side as rows were edited would
        // look broken and be hard to read down.
        if (index.column() == kUnitPriceColumn || index.column() == kTaxColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default: return {};
    }
}

bool ItemRows::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= int(rows_.size())) return false;
    const int column = index.column();
    if (column < kItemIdColumn || column > kTaxColumn) return false;
    const QString entered = value.toString();
    if (entered == text(rows_[size_t(index.row())], column)) return true;
    const qint64 key = rows_[size_t(index.row())].index();
    if (accepts && !accepts(index.row(), column, entered)) return false;
    // Accepting may have shown the rows again (an edit that began re-reads the invoice).
    int row = index.row();
    if (row >= int(rows_.size()) || rows_[size_t(row)].index() != key) {
        row = -1;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].index() == key) row = int(i);
        if (row < 0) return false;
    }
    write(rows_[size_t(row)], column, entered);
    emit dataChanged(this->index(row, column), this->index(row, column));
    emit typed(row, column);
    return true;
}

void ItemRows::write(ItemRow& r, int column, const QString& entered)
{
    const QString t = entered.trimmed();
    r.typedCells |= 1u << column;
    switch (column) {
    case kItemIdColumn: r.itemId = entered; break;
    case kDescriptionColumn: r.description = entered; break;
    case kUnitPriceColumn:
        r.unitPrice = t.isEmpty() ? std::nullopt : ui::typedOver(t, r.unitPrice);
        r.priceTyped = true;
        break;
    case kTaxColumn:
        r.taxPercent = t.isEmpty() ? std::nullopt : ui::readNumber(t);
        break;
    default: break;
    }
}

Qt::ItemFlags ItemRows::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() >= kItemIdColumn && index.column() <= kTaxColumn) f |= Qt::ItemIsEditable;
    return f;
}

QVariant ItemRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    return section >= 1 && section - 1 < headers_.size() ? headers_[section - 1] : QString();
}

} // namespace invoices
