/*
 * Damages SQLite files in two ways: through the database engine, which adds rows or rebuilds a
 * table, and through plain file writes at offsets worked out from the page size. The engine is
 * asked first for page size, root page and page count, then the file is opened by itself and its
 * b-tree pages are read as raw bytes. Pages count from 1 throughout, as in SQLite. Failures of the
 * checks made on the way are thrown as std::runtime_error, so a test does not go on with an
 * undamaged file.
 */
#include "support/DamagedFiles.h"

#include "data/Catalogue.h"
#include "data/Database.h"

#include <QFile>
#include <stdexcept>

namespace testing_support {

void addManyClients(const QString& dbPath, int count)
{
    auto db = data::Database::open(dbPath);
    data::Database::Transaction tx(*db);
    for (int i = 0; i < count; ++i)
        db->execute("INSERT INTO Clients ([Client Name], Street, Balance) VALUES (?, ?, ?)",
                    {QString("Client %1").arg(i, 4, 10, QChar('0')), QString(200, QChar('a' + i % 26)), i * 10000});
    tx.commit();
}

int pageCount(const QString& dbPath)
{
    auto db = data::Database::open(dbPath, false);
    return db->scalar("PRAGMA page_count").toInt();
}

namespace {
int pageSizeOf(const QString& dbPath)
{
    auto db = data::Database::open(dbPath, false);
    return db->scalar("PRAGMA page_size").toInt();
}

QByteArray readPage(QFile& f, int pageSize, int page)
{
    // Page 1 starts at byte 0, hence the minus one; qint64 keeps the product from overflowing int
    // in a large file.
    if (!f.seek(qint64(page - 1) * pageSize)) throw std::runtime_error("no such page");
    return f.read(pageSize);
}

int bigEndian(const QByteArray& b, int at, int bytes)
{
    int v = 0;
    // quint8 stops a byte of 0x80 or more from being sign-extended: the bytes 01 2C give 1 * 256 +
    // 44 = 300.
    for (int i = 0; i < bytes; ++i) v = (v << 8) | quint8(b.at(at + i));
    return v;
}

// A table's tree: inner pages (type 5) name their children, leaves (13) hold the rows.
void collectLeaves(QFile& f, int pageSize, int page, QList<int>& out)
{
    const QByteArray p = readPage(f, pageSize, page);
    // Page 1 begins with the 100-byte file header, so its b-tree header comes after that; offsets
    // inside a page still count from the page's start.
    const int header = page == 1 ? 100 : 0;
    if (quint8(p.at(header)) == 13) {
        out << page;
        return;
    }
    if (quint8(p.at(header)) != 5) throw std::runtime_error("not a page of a table's tree");
    const int cells = bigEndian(p, header + 3, 2);
    for (int i = 0; i < cells; ++i) {
        // An inner page's header is 12 bytes long, followed by a 2-byte offset for each cell; the
        // cell's first 4 bytes are the child's page number.
        const int cell = bigEndian(p, header + 12 + 2 * i, 2);
        collectLeaves(f, pageSize, bigEndian(p, cell, 4), out);
    }
    // The rightmost child has no cell and stands in the header. It holds the largest keys, so
    // visiting it last keeps the leaves in key order.
    collectLeaves(f, pageSize, bigEndian(p, header + 8, 4), out);
}
} // namespace

void overwriteInPage(const QString& dbPath, int page, int offset, const QByteArray& bytes)
{
    const int pageSize = pageSizeOf(dbPath);
    QFile f(dbPath);
    // ReadWrite keeps the file's contents, where WriteOnly alone would truncate it.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(qint64(page - 1) * pageSize + offset))
        throw std::runtime_error("cannot open the file to damage it");
    f.write(bytes);
}

void damagePage(const QString& dbPath, int page)
{
    // Exactly one page long, so the neighbouring pages keep their bytes.
    overwriteInPage(dbPath, page, 0, QByteArray(pageSizeOf(dbPath), char(0xA5)));
}

int rootPage(const QString& dbPath, const QString& table)
{
    auto db = data::Database::open(dbPath, false);
    return db->scalar("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?", {table}).toInt();
}

QList<int> tableLeaves(const QString& dbPath, const QString& table)
{
    const int root = rootPage(dbPath, table);
    const int pageSize = pageSizeOf(dbPath);
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the file");
    QList<int> leaves;
    collectLeaves(f, pageSize, root, leaves);
    return leaves;
}

int misplaceRowsOfPage(const QString& dbPath, const QString& table)
{
    const QList<int> leaves = tableLeaves(dbPath, table);
    if (leaves.size() < 3) throw std::runtime_error("too few pages of rows to damage one");
    // With at least 3 leaves the middle one has intact leaves on both sides: of 5, index 2 is
    // taken.
    const int page = leaves.at(leaves.size() / 2);
    const int pageSize = pageSizeOf(dbPath);
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the file");
    // The cell count is left as it is, so the page still claims all its rows: with 12 of them, the
    // 24 bytes from offset 8 become zero.
    const int cells = bigEndian(readPage(f, pageSize, page), 3, 2);
    f.close();
    // A leaf's list of where its rows lie follows its 8-byte header.
    overwriteInPage(dbPath, page, 8, QByteArray(2 * cells, '\0'));
    return page;
}

int damageClientsPage(const QString& dbPath, int count)
{
    const int before = pageCount(dbPath);
    addManyClients(dbPath, count);
    const int after = pageCount(dbPath);
    const int pageSize = pageSizeOf(dbPath);
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read the file");
    // Only Clients grew: of the pages added, the table's leaves (type 13)
    // hold its rows, the others its name index and inner pages.
    QList<int> leaves;
    // The count from before the insert marks where the new pages start: going from 40 to 60 pages,
    // pages 41 to 60 are looked at.
    for (int p = before + 1; p <= after; ++p) {
        f.seek(qint64(p - 1) * pageSize);
        if (f.read(1) == QByteArray(1, char(13))) leaves << p;
    }
    f.close();
    if (leaves.size() < 3) throw std::runtime_error("too few client pages to damage one");
    const int page = leaves.at(leaves.size() / 2);
    damagePage(dbPath, page);
    return page;
}

void garbleTableEntry(const QString& dbPath, const QString& table)
{
    QFile f(dbPath);
    if (!f.open(QIODevice::ReadWrite)) throw std::runtime_error("cannot open the file to damage it");
    QByteArray bytes = f.readAll();
    const QByteArray entry = "CREATE TABLE " + data::quoteName(table).toUtf8();
    // The first match in the raw bytes is taken, so the stored statement must quote the name just
    // as quoteName does.
    const qsizetype at = bytes.indexOf(entry);
    if (at < 0) throw std::runtime_error("no entry of the table in the file");
    // "CREATE TABLE [x]" becomes "CREATE I BLE [x]": the length, and so the
    // file's own structure, stays as it was.
    bytes.replace(at + 7, 5, "I BLE");
    // readAll left the position at the end, where writing would append a second copy.
    f.seek(0);
    f.write(bytes);
}

void dropColumnByRebuild(const QString& dbPath, const QString& table, const QString& column)
{
    auto db = data::Database::open(dbPath, false);
    // A copy, so that removing the column leaves the shared catalogue untouched.
    data::TableDef def = *data::Catalogue::instance().table(table);
    def.columns.removeAt(def.columnIndex(column));
    QStringList cols;
    for (const auto& c : def.columns) cols << data::quoteName(c.name);
    data::Database::Transaction tx(*db);
    // A renamed table keeps its indexes, and index names are unique in a database, so they would
    // clash with new ones of the same name. Indexes without sql are SQLite's own and cannot be
    // dropped by hand.
    for (const auto& row : db->rows("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL",
                                    {table}))
        db->execute("DROP INDEX " + data::quoteName(row[0].toString()));
    db->execute(QString("ALTER TABLE %1 RENAME TO [Old Copy]").arg(data::quoteName(table)));
    for (const QString& sql : data::Catalogue::createStatements(def)) db->execute(sql);
    db->execute(QString("INSERT INTO %1 (%2) SELECT %2 FROM [Old Copy]").arg(data::quoteName(table), cols.join(", ")));
    db->execute("DROP TABLE [Old Copy]");
    tx.commit();
}

} // namespace testing_support
