#pragma once
// Ways to damage a real database file written by a test: the damage a
// crashed disk or a half-copied file leaves, built byte by byte.
#include <QByteArray>
#include <QList>
#include <QString>

namespace testing_support {

// Adds `count` clients with long addresses, so that the Clients table and its
// name index fill pages of their own at the end of the file.
void addManyClients(const QString& dbPath, int count);
// Adds `count` clients, then damages one page that holds client rows (a
// leaf of the Clients table, in the middle of those added). Returns the page.
int damageClientsPage(const QString& dbPath, int count = 300);
// Overwrites one whole page of the (closed) file with bytes no page can hold.
void damagePage(const QString& dbPath, int page);
// Writes `bytes` over the (closed) file at `offset` inside page `page`.
void overwriteInPage(const QString& dbPath, int page, int offset, const QByteArray& bytes);
// The page a table's tree starts at.
int rootPage(const QString& dbPath, const QString& table);
// The pages of the (closed) file that hold a table's rows, in key order.
QList<int> tableLeaves(const QString& dbPath, const QString& table);
// Points every row of one page of a table's rows (the middle leaf) at the
// start of its page, the way bytes written over its list of rows would: the
// rows read back are made of the page's header, and nothing fails unless the
// engine checks where each row lies. Returns the page.
int misplaceRowsOfPage(const QString& dbPath, const QString& table);
// The number of pages of the (closed) file.
int pageCount(const QString& dbPath);
// Spoils the text of a table's entry in the (closed) file's list of tables,
// the way a few bytes written over it would: the statement no longer parses.
void garbleTableEntry(const QString& dbPath, const QString& table);
// Rebuilds a table of the (closed) file without one column, the way an old
// or foreign copy of the file would lack it; the rows are kept.
void dropColumnByRebuild(const QString& dbPath, const QString& table, const QString& column);

} // namespace testing_support
