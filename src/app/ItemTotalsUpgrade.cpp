#include "app/ItemTotalsUpgrade.h"

#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "data/LineTotals.h"
#include "data/Recordset.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace app {

namespace {

const char* const kItemTables[] = {"InvoiceItems", "InvoiceItemsArchive"};

int fileVersion(data::Database& db) { return db.scalar("PRAGMA user_version").toInt(); }

// The columns of an item read for its total, in this order.
enum Column { Key, Invoice, Price, Percent, Total };

// An amount as the program stores it, ten-thousandths in an integer, taken
// straight from the row; anything else an older file holds is read as a
// screen reads it.
std::optional<data::Currency> storedAmount(const data::Statement& row, int column)
{
    switch (sqlite3_column_type(row.handle(), column)) {
    case SQLITE_NULL: return std::nullopt;
    case SQLITE_INTEGER: return data::Currency::fromRaw(sqlite3_column_int64(row.handle(), column));
    default: return data::Currency::fromVariant(data::Recordset::fromStorage(row.value(column), data::Kind::Money));
    }
}

// An item's tax percent as the invoice screen reads the stored number. A file
// holds few different rates, so the last one read is kept worked out.
class PercentReader {
public:
    std::optional<data::Decimal> read(const data::Statement& row)
    {
        sqlite3_stmt* h = row.handle();
        const int type = sqlite3_column_type(h, Percent);
        if (type == SQLITE_NULL) return std::nullopt;
        const double value = type == SQLITE_INTEGER || type == SQLITE_FLOAT ? sqlite3_column_double(h, Percent)
                                                                            : row.value(Percent).toDouble();
        const auto bits = std::bit_cast<std::uint64_t>(value);
        if (!known_ || bits != lastBits_) {
            known_ = true;
            lastBits_ = bits;
            last_ = data::Decimal::fromDouble(value);
        }
        return last_;
    }

private:
    bool known_ = false;
    std::uint64_t lastBits_ = 0;
    data::Decimal last_;
};

// Which invoice an item belongs to, compared as the rows' own values.
struct InvoiceKey {
    bool integer = false;
    qint64 number = 0;
    QVariant other;

    static InvoiceKey of(const data::Statement& row)
    {
        if (sqlite3_column_type(row.handle(), Invoice) == SQLITE_INTEGER)
            return {true, sqlite3_column_int64(row.handle(), Invoice), {}};
        return {false, 0, row.value(Invoice)};
    }
    QVariant value() const { return integer ? QVariant(number) : other; }
    bool operator==(const InvoiceKey& o) const { return integer && o.integer ? number == o.number : value() == o.value(); }
};

struct NewTotal {
    qint64 key;
    std::optional<data::Currency> total;
};

// The items of one invoice as they are read, and the totals among them that change.
class InvoiceLines {
public:
    void add(const data::Statement& row, PercentReader& percents)
    {
        keys_.push_back(sqlite3_column_int64(row.handle(), Key));
        try {
            lines_.push_back({storedAmount(row, Price), percents.read(row)});
            stored_.push_back(storedAmount(row, Total));
        } catch (const data::AmountTooLarge&) {
            // Safe: an amount past the money range is no price to work out
            // from; the invoice keeps its totals, and its save refuses it with
            // its message.
            unreadable_ = true;
        }
    }

    void finish(std::vector<NewTotal>& changes)
    {
        if (!keys_.empty() && !unreadable_) {
            try {
                // The Tax an earlier version stored rounded an exact half cent to
                // even: the lines add up to the Tax the invoice bills.
                const auto totals = data::lineTotals(lines_, data::Rounding::HalfEven);
                for (size_t i = 0; i < totals.size(); ++i)
                    if (totals[i] != stored_[i]) changes.push_back({keys_[i], totals[i]});
            } catch (const data::AmountTooLarge&) {
                // Safe: a line past the largest amount keeps the total it has;
                // the invoice's save refuses it with its message.
            }
        }
        keys_.clear();
        lines_.clear();
        stored_.clear();
        unreadable_ = false;
    }

private:
    std::vector<qint64> keys_;
    std::vector<data::TaxedLine> lines_;
    std::vector<std::optional<data::Currency>> stored_;
    bool unreadable_ = false;
};

// The new totals by the items' `Index`, for the statement that writes them:
// two functions of its SQL, whether a row's total changes and what it
// becomes. The statement calls them row after row in the table's order, so
// the row after the last one found is looked at first.
class NewTotals {
public:
    NewTotals(data::Database& db, std::vector<NewTotal> totals) : db_(db.handle()), totals_(std::move(totals))
    {
        std::sort(totals_.begin(), totals_.end(), [](const NewTotal& a, const NewTotal& b) { return a.key < b.key; });
        sqlite3_create_function_v2(db_, kChanges, 1, SQLITE_UTF8, this, &changes, nullptr, nullptr, nullptr);
        sqlite3_create_function_v2(db_, kTotal, 1, SQLITE_UTF8, this, &total, nullptr, nullptr, nullptr);
    }
    // Every statement that calls the functions has ended by now.
    ~NewTotals()
    {
        for (const char* f : {kChanges, kTotal})
            sqlite3_create_function_v2(db_, f, 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    NewTotals(const NewTotals&) = delete;
    NewTotals& operator=(const NewTotals&) = delete;

    const std::vector<NewTotal>& all() const { return totals_; }
    static constexpr const char* kChanges = "dictalyne_item_total_changes";
    static constexpr const char* kTotal = "dictalyne_item_new_total";

private:
    const NewTotal* find(qint64 key)
    {
        for (size_t at = next_; at < totals_.size() && at < next_ + 2; ++at)
            if (totals_[at].key == key) {
                next_ = at;
                return &totals_[at];
            }
        const auto it = std::lower_bound(totals_.begin(), totals_.end(), key,
                                         [](const NewTotal& t, qint64 k) { return t.key < k; });
        if (it == totals_.end() || it->key != key) return nullptr;
        next_ = size_t(it - totals_.begin());
        return &*it;
    }
    static NewTotals& of(sqlite3_context* ctx) { return *static_cast<NewTotals*>(sqlite3_user_data(ctx)); }
    static const NewTotal* found(sqlite3_context* ctx, sqlite3_value** argv)
    {
        return sqlite3_value_type(argv[0]) == SQLITE_INTEGER ? of(ctx).find(sqlite3_value_int64(argv[0])) : nullptr;
    }
    static void changes(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlite3_result_int(ctx, found(ctx, argv) != nullptr); }
    static void total(sqlite3_context* ctx, int, sqlite3_value** argv)
    {
        const NewTotal* t = found(ctx, argv);
        if (t && t->total) sqlite3_result_int64(ctx, t->total->raw());
        else sqlite3_result_null(ctx);
    }

    sqlite3* db_;
    std::vector<NewTotal> totals_;
    size_t next_ = 0;
};

// Tells the progress about every so many items: often enough for a box to
// move smoothly, seldom enough to cost nothing beside the work.
constexpr qint64 kProgressStep = 4096;
// The rows one statement writes: the progress is told between them.
constexpr size_t kWriteStep = 32768;

// One table's items: read invoice by invoice in one pass, then the totals
// that change written by statements that each go once through a stretch of
// the table in its own order, rewriting the rows found there in place.
void restateTable(data::Database& db, const QString& table, qint64 items, qint64 total, qint64& done,
                  const std::function<void(qint64, qint64)>& progress)
{
    std::vector<NewTotal> changes;
    changes.reserve(size_t(items));
    const qint64 start = done;
    {
        data::Statement read(db.handle(), QString("SELECT [Index], [Invoice Index], [Unit Price], [Tx%], [Total Cost] "
                                                  "FROM %1 ORDER BY [Invoice Index], [Index]")
                                              .arg(data::quoteName(table)));
        PercentReader percents;
        InvoiceLines invoice;
        std::optional<InvoiceKey> current;
        qint64 seen = 0;
        while (read.step()) {
            const InvoiceKey key = InvoiceKey::of(read);
            if (!current || !(key == *current)) {
                invoice.finish(changes);
                current = key;
            }
            invoice.add(read, percents);
            // Reading is the first half of the table's share, writing the second.
            if (progress && ++seen % kProgressStep == 0) progress(start + std::min(seen, items) / 2, total);
        }
        invoice.finish(changes);
    }
    const NewTotals totals(db, std::move(changes));
    const std::vector<NewTotal>& all = totals.all();
    data::Statement write(db.handle(), QString("UPDATE %1 SET [Total Cost] = %2([Index]) "
                                               "WHERE [Index] BETWEEN ? AND ? AND %3([Index])")
                                           .arg(data::quoteName(table), NewTotals::kTotal, NewTotals::kChanges));
    for (size_t from = 0; from < all.size(); from += kWriteStep) {
        const size_t to = std::min(all.size(), from + kWriteStep);
        write.bind({all[from].key, all[to - 1].key});
        write.step();
        write.reset();
        if (progress) progress(start + items / 2 + qint64(to) * (items - items / 2) / qint64(all.size()), total);
    }
    done = start + items;
}

} // namespace

bool itemTotalsDue(data::Database& db)
{
    if (fileVersion(db) >= kLineTotalsVersion) return false;
    for (const char* table : kItemTables)
        if (db.tableExists(table) && db.scalar(QString("SELECT 1 FROM %1 LIMIT 1").arg(data::quoteName(table))).isValid())
            return true;
    return false;
}

void restateItemTotals(data::Database& db, const std::function<void(qint64 done, qint64 total)>& progress)
{
    if (fileVersion(db) >= kLineTotalsVersion) return;
    data::Database::Transaction tx(db);
    std::vector<std::pair<QString, qint64>> tables;
    qint64 total = 0;
    for (const char* table : kItemTables) {
        const qint64 n = db.scalar(QString("SELECT count(*) FROM %1").arg(data::quoteName(table))).toLongLong();
        tables.emplace_back(table, n);
        total += n;
    }
    if (progress) progress(0, total);
    qint64 done = 0;
    for (const auto& [table, items] : tables) restateTable(db, table, items, total, done, progress);
    db.execute(QString("PRAGMA user_version = %1").arg(kLineTotalsVersion));
    tx.commit();
    if (progress) progress(total, total);
}

} // namespace app
