/*
 * Turns a report layout and a request into one SELECT, reads its rows, and keeps them in a compact
 * form that is decoded a block at a time. Builder fixes the tables first, then writes the columns,
 * joins, conditions and order, and fills the fields of the records to match the columns. The rows
 * are read either on the calling thread or, when progress is wanted, on a second one with a
 * database handle of its own. append encodes each row against the one before it, and row reverses
 * that.
 */
#include "platform/reports/ReportData.h"
#include "data/NameOrder.h"

#include "data/Recordset.h"
#include "platform/reports/ReportError.h"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace reports {

namespace {

struct Source {
    QString alias;
    QString table;      // the table actually read
    // Null for a table the catalogue does not know; its columns then count as text.
    const data::TableDef* def = nullptr;
    QStringList columns;
};

QString realTable(const QString& alias, const QString& table, const ReportRequest& r)
{
    // Locations are keyed by alias. Only the table read changes, while the alias stays as the name
    // in the SQL, so the layout's field names keep working for the other table.
    for (auto it = r.tableLocations.begin(); it != r.tableLocations.end(); ++it)
        if (it.key().compare(alias, Qt::CaseInsensitive) == 0) return it.value();
    return table;
}

class Builder {
public:
    Builder(data::Database& db, const Layout& l, const ReportRequest& r) : db_(db), layout_(l), request_(r)
    {
        // The order counts: sources_[0] is the main table and sources_[i + 1] belongs to join i,
        // which build relies on.
        add(l.source.alias, l.source.table);
        for (const Join& j : l.source.joins) add(j.alias, j.table);
    }

    ReportQuery build(ReportRecords* shape)
    {
        QStringList select;
        for (const Source& s : sources_) {
            for (const QString& c : s.columns) {
                // Each selected column adds one field in the same step, so column i of a row is
                // field i of the records; readRows and row go by that position.
                select << data::quoteName(s.alias) + "." + data::quoteName(c);
                const data::ColumnDef* cd = s.def ? s.def->column(c) : nullptr;
                shape->addField(s.alias + "." + (cd ? cd->name : c), cd ? cd->kind : data::Kind::Text);
            }
        }
        QString sql = "SELECT " + select.join(", ") + " FROM " + data::quoteName(sources_[0].table) + " AS "
                      + data::quoteName(sources_[0].alias);
        for (int i = 0; i < layout_.source.joins.size(); ++i) {
            const Join& j = layout_.source.joins[i];
            const Source& s = sources_[i + 1];
            if (j.type == Join::Type::Single) {
                // At most one row is joined, so the main rows are not multiplied, and the LEFT
                // JOIN keeps them when the table is empty.
                sql += " LEFT JOIN (SELECT * FROM " + data::quoteName(s.table) + " LIMIT 1) AS " + data::quoteName(s.alias) + " ON 1";
                continue;
            }
            sql += (j.type == Join::Type::Inner ? " INNER JOIN " : " LEFT JOIN ") + data::quoteName(s.table) + " AS "
                   + data::quoteName(s.alias) + " ON " + data::quoteName(s.alias) + "." + data::quoteName(j.column) + " = "
                   + layoutField(j.to);
        }

        ReportQuery q;
        QStringList where;
        for (const QString& f : {request_.selectionFormula, request_.selectionFormula2}) {
            const SqlCondition c = translateSelection(f, [this](const QString& t, const QString& c, data::Kind* k) {
                return resolve(t, c, k, err::BadFormula, "selection formula");
            });
            if (c.sql.isEmpty()) continue;
            where << c.sql;
            // Kept in the same order as the conditions in where, since bind receives one list for
            // the whole statement.
            q.params << c.params;
        }
        if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");

        QStringList order;
        // Groups come first so that the rows of a group lie together; the request's own sort then
        // works inside the groups, ahead of the layout's sort.
        for (const QString& g : layout_.groups) order << orderKey(g, err::BadLayout, "report layout");
        const QString sf = request_.sortField.trimmed();
        if (!sf.isEmpty()) {
            QString body = sf;
            bool desc = false;
            // A leading sign sets the direction, and none means ascending: "-{Invoices.Total}"
            // gives desc and the body "{Invoices.Total}".
            if (body.startsWith('+') || body.startsWith('-')) { desc = body.startsWith('-'); body = body.mid(1).trimmed(); }
            QString t, c;
            if (!body.startsWith('{') || !splitFieldName(body, &t, &c))
                throw ReportError(err::BadSortField, QString("The sort field %1 is not a field such as +{Table.Column}.").arg(sf));
            order << orderKey(body, err::BadSortField, "sort field") + (desc ? " DESC" : "");
        }
        for (const SortKey& k : layout_.source.sort)
            order << orderKey(k.field, err::BadLayout, "report layout") + (k.descending ? " DESC" : "");
        // Ties keep the order the rows were entered in.
        for (const Source& s : sources_)
            if (s.columns.contains("Index") && (&s == &sources_[0] || !isSingle(s.alias)))
                order << data::quoteName(s.alias) + "." + data::quoteName("Index");
        sql += " ORDER BY " + order.join(", ");
        q.sql = sql;
        return q;
    }

private:
    bool isSingle(const QString& alias) const
    {
        for (const Join& j : layout_.source.joins)
            if (j.alias == alias) return j.type == Join::Type::Single;
        return false;
    }

    void add(const QString& alias, const QString& table)
    {
        Source s;
        s.alias = alias;
        s.table = realTable(alias, table, request_);
        if (!db_.tableExists(s.table)) {
            // Table names are case-insensitive in the file; match the stored spelling.
            for (const QString& t : db_.tableNames())
                if (t.compare(s.table, Qt::CaseInsensitive) == 0) s.table = t;
        }
        if (!db_.tableExists(s.table))
            throw ReportError(err::DataFailure, QString("The report %1 reads the table %2, which the database does not hold.")
                                                    .arg(layout_.title, s.table));
        s.def = data::Catalogue::instance().table(s.table);
        s.columns = db_.columnNames(s.table);
        sources_ << s;
    }

    // Aliases are tried before table names, so an alias wins when both match. The pointer goes
    // into sources_, which no longer grows once the constructor is done.
    const Source* source(const QString& name) const
    {
        for (const Source& s : sources_)
            if (s.alias.compare(name, Qt::CaseInsensitive) == 0) return &s;
        // A formula may name the table actually read (InvoicesArchive for an archive run).
        for (const Source& s : sources_)
            if (s.table.compare(name, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }

    // Finds a field without regard to case and returns it under the source's alias and the
    // column's stored spelling, not as the caller wrote it. errNo and what let each caller blame
    // the right place: formula, sort field or layout. kind may be null when the type does not
    // matter.
    QString resolve(const QString& table, const QString& column, data::Kind* kind, int errNo, const char* what) const
    {
        const Source* s = source(table);
        if (!s)
            throw ReportError(errNo, QString("The %1 names the table %2, which the report %3 does not read.")
                                         .arg(what, table, layout_.title));
        for (const QString& c : s->columns) {
            if (c.compare(column, Qt::CaseInsensitive) != 0) continue;
            if (kind) {
                const data::ColumnDef* cd = s->def ? s->def->column(c) : nullptr;
                *kind = cd ? cd->kind : data::Kind::Text;
            }
            return data::quoteName(s->alias) + "." + data::quoteName(c);
        }
        throw ReportError(errNo, QString("The %1 names the field {%2.%3}, which the table %4 does not have.")
                                     .arg(what, table, column, s->table));
    }

    // A field the rows are put in order by: texts in the desktop's order, as
    // every screen and list of the program shows them.
    QString orderKey(const QString& f, int errNo, const char* what) const
    {
        QString t, c;
        splitFieldName(f, &t, &c);
        data::Kind kind = data::Kind::Text;
        const QString key = resolve(t, c, &kind, errNo, what);
        return kind == data::Kind::Text || kind == data::Kind::Memo ? data::inDesktopOrder(key) : key;
    }

    QString layoutField(const QString& f) const
    {
        QString t, c;
        splitFieldName(f, &t, &c);
        return resolve(t, c, nullptr, err::BadLayout, "report layout");
    }

    data::Database& db_;
    const Layout& layout_;
    const ReportRequest& request_;
    QList<Source> sources_;
};

} // namespace

ReportQuery buildQuery(data::Database& db, const Layout& layout, const ReportRequest& request, ReportRecords* shape)
{
    return Builder(db, layout, request).build(shape);
}

namespace {

// Each row goes into the compact store as it is read; the rows are never held twice.
void readRows(sqlite3* handle, const ReportQuery& q, ReportRecords& out, std::atomic<int>* read = nullptr)
{
    data::Statement st(handle, q.sql);
    st.bind(q.params);
    const int n = int(out.fields.size());
    std::vector<QVariant> stored(n);
    while (st.step()) {
        for (int i = 0; i < n; ++i) stored[i] = i < st.columnCount() ? st.value(i) : QVariant();
        out.append(stored);
        if (read) ++*read;
    }
}

ReportError unreadable(const Layout& layout, const QString& why)
{
    return ReportError(err::DataFailure, QString("The records of the report %1 cannot be read: %2").arg(layout.title, why));
}

} // namespace

ReportRecords loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request)
{
    ReportRecords out;
    // Left outside the try, so errors about a formula or the layout keep their own numbers; only
    // failures while reading become DataFailure.
    const ReportQuery q = buildQuery(db, layout, request, &out);
    try {
        readRows(db.handle(), q, out);
    } catch (const data::DbError& e) {
        throw unreadable(layout, e.text());
    }
    return out;
}

std::optional<ReportRecords> loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request,
                                         const RunProgress& progress)
{
    if (!progress) return loadRecords(db, layout, request);
    ReportRecords out;
    const ReportQuery q = buildQuery(db, layout, request, &out);
    if (!progress(0, 0)) return std::nullopt;

    // Shared by the two threads: mutex guards handle, stopped and failure, while the two atomics
    // are read without it. out belongs to the reader alone until join.
    struct Reading {
        std::mutex mutex;
        sqlite3* handle = nullptr;      // while the reader's handle is open
        bool stopped = false;
        std::optional<QString> failure;
        std::atomic<int> read{0};
        std::atomic<bool> done{false};
    } reading;
    std::thread reader([&reading, &q, &out, path = db.path()] {
        std::shared_ptr<data::Database> own;
        QString failure;
        try {
            // A handle of its own lets the interrupt below end this read without touching
            // statements on the caller's handle.
            own = data::Database::open(path, false);
            bool go = false;
            {
                std::lock_guard<std::mutex> lock(reading.mutex);
                // Checked and published under one lock, so a stop that came while the file was
                // being opened is seen here and the read is not started.
                go = !reading.stopped;
                if (go) reading.handle = own->handle();
            }
            if (go) readRows(own->handle(), q, out, &reading.read);
        } catch (const data::DbError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        {
            std::lock_guard<std::mutex> lock(reading.mutex);
            // Cleared under the lock before the handle is closed below, so the interrupt cannot
            // reach a closed one.
            reading.handle = nullptr;
            if (!failure.isEmpty()) reading.failure = failure;
        }
        own.reset();
        reading.done = true;
    });
    bool stopped = false;
    // progress runs on the calling thread about every 10 milliseconds with the rows read so far;
    // the total is passed as 0. done is looked at again after the pause, so a finished read is not
    // stopped.
    while (!reading.done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!reading.done && !progress(reading.read, 0)) {
            // The read under way ends at once.
            std::lock_guard<std::mutex> lock(reading.mutex);
            reading.stopped = stopped = true;
            if (reading.handle) sqlite3_interrupt(reading.handle);
            break;
        }
    }
    // Both out and reading live in this function and are used by the reader, so it has to end
    // before either is read or goes away.
    reader.join();
    // Asked before failure, because an interrupted read can leave an error of its own, which would
    // otherwise be reported as unreadable records.
    if (stopped) return std::nullopt;
    if (reading.failure) throw unreadable(layout, *reading.failure);
    return out;
}

// ---- the compact rows

namespace {

// How one stored value is written into a block.
enum Tag : char { Null = 0, Repeated = 1, Integer = 2, Real = 3, Text = 4, Bytes = 5 };

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02, and a size below 128 takes one byte.
void putSize(QByteArray& out, quint32 n)
{
    while (n >= 0x80) {
        out.append(char((n & 0x7f) | 0x80));
        n >>= 7;
    }
    out.append(char(n));
}

quint32 takeSize(const char*& p)
{
    quint32 n = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 b = quint8(*p++);
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80)) return n;
    }
}

template <typename T> void putRaw(QByteArray& out, T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

template <typename T> T takeRaw(const char*& p)
{
    T v;
    // Copied rather than read through a cast, since the value may lie at any address in the block.
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
}

} // namespace

void ReportRecords::append(const std::vector<QVariant>& stored)
{
    // The first row of a block never refers back, so a block can be decoded without the one before
    // it.
    const bool opensBlock = count_ % kBlockRows == 0;
    QByteArray& out = open_;
    const int n = int(fields.size());
    previous_.resize(n);
    for (int i = 0; i < n; ++i) {
        const QVariant v = i < int(stored.size()) ? stored[i] : QVariant();
        // Type and nullness are compared besides the value because QVariant holds an integer 1
        // equal to a real 1.0, and a repeat would then change the type read back.
        if (!opensBlock && v.metaType() == previous_[i].metaType() && v.isNull() == previous_[i].isNull() && v == previous_[i]) {
            out.append(char(Repeated));
            continue;
        }
        previous_[i] = v;
        if (!v.isValid() || v.isNull()) {
            out.append(char(Null));
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::ULongLong: case QMetaType::UInt: case QMetaType::Bool:
            out.append(char(Integer));
            putRaw<qint64>(out, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            out.append(char(Real));
            putRaw<double>(out, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            out.append(char(Bytes));
            putSize(out, quint32(b.size()));
            out.append(b);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            out.append(char(Text));
            putSize(out, quint32(t.size()));
            out.append(t);
            break;
        }
        }
    }
    ++count_;
    if (count_ % kBlockRows == 0) {
        // A full block goes into the packed store; the next one reuses the room.
        blocks_.add(open_.constData(), open_.size());
        open_.resize(0);
    }
}

// The reference points into one slot of the decoded cache, so it holds only until enough other
// blocks are read for that slot to be used again. r is not checked here; value does that.
const std::vector<QVariant>& ReportRecords::row(int r) const
{
    const int block = r / kBlockRows;
    for (const Decoded& d : decoded_)
        if (d.block == block) return d.rows[r % kBlockRows];
    Decoded& d = decoded_[nextSlot_];
    nextSlot_ = (nextSlot_ + 1) % int(decoded_.size());
    d.block = block;
    const int n = int(fields.size());
    // The last block may be short: with blocks of 100 rows and 250 stored, block 2 would have
    // min(100, 250 - 200) = 50. Such a block is still in open_, not among the packed ones.
    const int rows = std::min(kBlockRows, count_ - block * kBlockRows);
    d.rows.assign(rows, std::vector<QVariant>(n));
    const char* p = block < blocks_.count() ? blocks_.block(block) : open_.constData();
    for (int k = 0; k < rows; ++k) {
        for (int i = 0; i < n; ++i) {
            QVariant stored;
            switch (Tag(*p++)) {
            // Takes the value already converted in the row above, and continue skips the
            // conversion at the end of the loop. k is at least 1 here, as append writes no repeat
            // in a block's first row.
            case Repeated: d.rows[k][i] = d.rows[k - 1][i]; continue;
            case Null: break;
            case Integer: stored = QVariant(takeRaw<qint64>(p)); break;
            case Real: stored = QVariant(takeRaw<double>(p)); break;
            case Text: {
                const quint32 len = takeSize(p);
                stored = QVariant(QString::fromUtf8(p, qsizetype(len)));
                p += len;
                break;
            }
            case Bytes: {
                const quint32 len = takeSize(p);
                stored = QVariant(QByteArray(p, qsizetype(len)));
                p += len;
                break;
            }
            }
            d.rows[k][i] = data::Recordset::fromStorage(stored, kinds[i]);
        }
    }
    return d.rows[r % kBlockRows];
}

QVariant ReportRecords::value(int r, int field) const
{
    if (r < 0 || r >= count_ || field < 0 || field >= fields.size()) return {};
    return row(r)[field];
}

} // namespace reports
