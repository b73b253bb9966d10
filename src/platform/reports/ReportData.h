#pragma once
// The records of one run: the layout's tables joined, narrowed by the run's
// selection formulas and put in order (groups, then the run's sort field,
// then the layout's own order). Values are typed by the column kinds: money
// as data::Currency, dates as QDate, yes/no as bool.
#include "data/Catalogue.h"
#include "data/Database.h"
#include "platform/reports/Layout.h"
#include "platform/reports/PackedBlocks.h"
#include "platform/reports/ReportDocument.h"
#include "platform/reports/ReportRequest.h"
#include "platform/reports/Selection.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace reports {

// The rows are kept compactly, as the file stores them, in blocks of rows;
// a value the row before held in the same field takes one byte (an invoice's
// own fields on each of its item lines). A block is made into typed values
// when one of its rows is read, and the last few such blocks are kept, so a
// run that reads its rows in order (and the row before and after) reads each
// block once, and a run over half a million rows holds a few hundred bytes
// a row.
class ReportRecords {
public:
    QStringList fields;                 // "Alias.Column", as the catalogue spells them
    QList<data::Kind> kinds;

    int fieldIndex(const QString& aliasDotColumn) const { return index_.value(aliasDotColumn.toLower(), -1); }
    void addField(const QString& name, data::Kind kind)
    {
        index_.insert(name.toLower(), int(fields.size()));
        fields << name;
        kinds << kind;
    }

    int count() const { return count_; }
    // The typed value of a field of a row (an invalid QVariant outside them).
    QVariant value(int row, int field) const;
    // Adds a row of storage values (as data::Statement::value gives them), one per field.
    void append(const std::vector<QVariant>& stored);

private:
    static constexpr int kBlockRows = 256;
    struct Decoded {
        int block = -1;
        std::vector<std::vector<QVariant>> rows;
    };
    const std::vector<QVariant>& row(int r) const;

    QHash<QString, int> index_;
    PackedBlocks blocks_;               // the full blocks
    QByteArray open_;                   // the block being filled
    std::vector<QVariant> previous_;    // the row appended last, for the values it repeats
    int count_ = 0;
    mutable std::array<Decoded, 3> decoded_;
    mutable int nextSlot_ = 0;
};

// The query a run makes (exposed so tests can see that values stay bound).
struct ReportQuery {
    QString sql;
    QVariantList params;
};

ReportQuery buildQuery(data::Database& db, const Layout& layout, const ReportRequest& request, ReportRecords* shape);
ReportRecords loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request);
// The same for a run the user waits for: `progress` is told from the first
// read on, a few times a second, how many records have been read (total 0:
// not known yet), the engine's sorting before the first record included.
// The records are read on a handle of their own in another thread, so the
// caller's window paints and takes a Cancel meanwhile, and never runs a
// statement of its own handle from inside one. Empty when progress stopped it.
std::optional<ReportRecords> loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request,
                                         const RunProgress& progress);

} // namespace reports
