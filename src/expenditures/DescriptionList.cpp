/*
 * Turns the mode word into one of two lists, every expenditure or the distinct descriptions, and
 * reads it a page at a time. Opening fixes the mode, counts the records and works out the starting
 * position, so it must come before any rows are read. The counting, the position and the page
 * query have to agree on one order, Null descriptions first, or the list would open on the wrong
 * record.
 */
#include "expenditures/DescriptionList.h"

#include "data/Catalogue.h"

namespace expenditures {

int descriptionListHeightTwips(int count)
{
    static const int heights[] = {250, 250, 520, 760, 1000, 1260, 1480, 1720, 1960, 2200, 2440, 2680, 2920, 3160, 3400};
    if (count <= 0) return 250;
    if (count >= 14) return 3400;
    return heights[count];
}

// The position is the number of records that sort before the wanted one, counting from 0. With
// distinct descriptions Null, Fuel, Lunch and Paper, a typed Lunch gives 2.
int DescriptionList::positionOf(const QString& typed, qint64 shownIndex) const
{
    const QString t = data::quoteName(table_);
    if (browsing_) {
        // The shown expenditure's place in (Description, Index) order.
        const auto row = db_.rows(QString("SELECT Description FROM %1 WHERE [Index] = ?").arg(t), {shownIndex});
        if (row.empty()) return 0;
        const QVariant d = row.front()[0];
        // An SQL comparison with Null is never true, so a Null description needs its own count, by
        // Index among the Null rows alone.
        if (d.isNull())
            return int(db_.scalar(QString("SELECT COUNT(*) FROM %1 WHERE Description IS NULL AND [Index] < ?").arg(t),
                                  {shownIndex})
                           .toLongLong());
        return int(db_.scalar(QString("SELECT COUNT(*) FROM %1 WHERE Description IS NULL OR Description < ? OR "
                                      "(Description = ? AND [Index] < ?)")
                                  .arg(t),
                              {d, d, shownIndex})
                       .toLongLong());
    }
    const QVariant found = db_.scalar(QString("SELECT 1 FROM %1 WHERE Description = ? LIMIT 1").arg(t), {typed});
    if (!found.isValid()) return 0;
    return int(db_.scalar(QString("SELECT COUNT(*) FROM (SELECT DISTINCT Description FROM %1 WHERE Description IS NULL "
                                  "OR Description < ?)")
                              .arg(t),
                          {typed})
                   .toLongLong());
}

int DescriptionList::open(const QString& mode, const QString& typed, qint64 shownIndex)
{
    browsing_ = mode.isEmpty();
    const QString t = data::quoteName(table_);
    // Counting over a DISTINCT subquery includes Null as one record, as the page query does;
    // COUNT(DISTINCT Description) would leave it out.
    const int n = int(
        (browsing_ ? db_.scalar(QString("SELECT COUNT(*) FROM %1").arg(t))
                   : db_.scalar(QString("SELECT COUNT(*) FROM (SELECT DISTINCT Description FROM %1)").arg(t)))
            .toLongLong());
    int p = 0;
    if (mode != QLatin1String("Add") && n > 0) p = positionOf(typed, shownIndex);
    openedAt_ = p;
    return paging_.open(n, p);
}

std::vector<DescriptionRow> DescriptionList::rowsAt(const std::vector<int>& positions) const
{
    std::vector<DescriptionRow> out;
    if (positions.empty()) return out;
    const QString t = data::quoteName(table_);
    const QString sql = browsing_
        ? QString("SELECT [Index], Description FROM %1 ORDER BY Description, [Index] LIMIT ? OFFSET ?").arg(t)
        : QString("SELECT DISTINCT 0, Description FROM %1 ORDER BY Description LIMIT ? OFFSET ?").arg(t);
    // Just the first position and the number of positions are used, so they must be consecutive
    // and ascending: 14 to 27 becomes LIMIT 14 OFFSET 14.
    for (const auto& r : db_.rows(sql, {qint64(positions.size()), qint64(positions.front())}))
        out.push_back({r[0].toLongLong(), r[1].isNull() ? QString(" ") : r[1].toString(), false});
    return out;
}

std::vector<DescriptionRow> DescriptionList::rows() const
{
    std::vector<DescriptionRow> out;
    if (paging_.topSpacer()) out.push_back({0, {}, true});
    for (const DescriptionRow& r : rowsAt(paging_.pagePositions())) out.push_back(r);
    if (paging_.bottomSpacer()) out.push_back({0, {}, true});
    return out;
}

} // namespace expenditures
