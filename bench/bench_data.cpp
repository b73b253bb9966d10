// Opens a dynaset over 10,000 clients and reads one 14-row page at its middle,
// then does the same read through raw sqlite3 calls, and prints the ratio.
// Goal: the recordset layer within 2x of raw SQLite.
#include "BenchTiming.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

using bench::medianMs;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Dictalyne.mdb";
    auto db = data::Database::open(path);
    const int rows = 10000;
    {
        // Committed before the second connection below opens the file, which could not see
        // uncommitted rows.
        data::Database::Transaction tx(*db);
        // 7919 shares no factor with 10,000, so each name occurs once, out of order: the second
        // row is Client 07919 and the third Client 05838. The reads by name therefore do not
        // follow insertion order.
        for (int i = 0; i < rows; ++i)
            db->execute("INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) VALUES (?, ?, ?, ?, ?)",
                        {QString("Client %1").arg((i * 7919) % rows, 5, 10, QChar('0')), "1 High Street", "Leeds",
                         qlonglong(i * 10000), "Gross"});
        tx.commit();
    }
    const QString sql = "SELECT * FROM Clients ORDER BY [Client Name]";
    volatile qint64 sink = 0;

    // The recordset is built inside the timed step, so each run pays for opening it as well as for
    // the page.
    const double layer = medianMs(50, [&] {
        data::Recordset rs(db, sql);
        // 10000 / 2 - 7 = 4993, the same figure the raw reads start from.
        rs.setAbsolutePosition(rs.recordCount() / 2 - 7);
        for (int r = 0; r < 14; ++r) {
            for (int c = 0; c < rs.fieldCount(); ++c) sink = sink + rs.field(c).isValid();
            rs.moveNext();
        }
    });

    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    // Preparing and finalizing are timed too, to match a recordset opened afresh. With OFFSET,
    // SQLite still has to step over the 4,993 rows before the page.
    const double rawMs = medianMs(50, [&] {
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(raw, "SELECT count(*) FROM Clients", -1, &count, nullptr);
        sqlite3_step(count);
        const int n = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT * FROM Clients ORDER BY [Client Name] LIMIT 14 OFFSET ?", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, n / 2 - 7);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) sink = sink + sqlite3_column_type(st, c);
        sqlite3_finalize(st);
    });
    // The same keyset read done by hand: every key in order, then 14 rows by key.
    const double rawKeyset = medianMs(50, [&] {
        std::vector<sqlite3_int64> keys;
        sqlite3_stmt* k = nullptr;
        sqlite3_prepare_v2(raw, "SELECT [Index] FROM Clients ORDER BY [Client Name]", -1, &k, nullptr);
        while (sqlite3_step(k) == SQLITE_ROW) keys.push_back(sqlite3_column_int64(k, 0));
        sqlite3_finalize(k);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw, "SELECT * FROM Clients WHERE [Index] = ?", -1, &st, nullptr);
        // Covers keys 4993 to 5006. The arithmetic is unsigned, so it needs at least 14 keys; with
        // fewer the start would wrap round to a huge number.
        for (size_t i = keys.size() / 2 - 7, e = i + 14; i < e; ++i) {
            sqlite3_bind_int64(st, 1, keys[i]);
            while (sqlite3_step(st) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(st); ++c) sink = sink + sqlite3_column_type(st, c);
            // Without the reset, binding the next key to a statement that has been stepped is
            // refused.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
    // Each statement has been finalized by now; sqlite3_close refuses to close a connection that
    // still has one open.
    sqlite3_close(raw);

    std::printf("dynaset open over %d clients + one 14-row page at the middle: %.3f ms\n", rows, layer);
    std::printf("raw sqlite3 count + 14-row page (LIMIT/OFFSET):            %.3f ms\n", rawMs);
    std::printf("raw sqlite3 keyset (all keys, then 14 rows by key):        %.3f ms\n", rawKeyset);
    // The ratios are only printed; the exit code does not depend on meeting the goal.
    std::printf("ratio layer/raw page: %.2fx, layer/raw keyset: %.2fx (goal: within 2x)\n", layer / rawMs,
                layer / rawKeyset);
    return 0;
}
