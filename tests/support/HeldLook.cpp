#include "support/HeldLook.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <cstring>
#include <sqlite3.h>

namespace testing_support {

namespace {

enum State { Waiting, Holding, Stopped, Off };
std::atomic<int> state{Off};

// Reading without end, as a look over a huge file does: only an interrupt
// of the handle (the look's stop) ends it.
void readUntilInterrupted(sqlite3* db)
{
    sqlite3_exec(db, "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT count(*) FROM n",
                 nullptr, nullptr, nullptr);
}

// The first row of the look's check: its statement holds the file's read lock.
int onRow(unsigned, void*, void* statement, void*)
{
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (!sql || (std::strncmp(sql, "PRAGMA quick_check", 18) != 0 && std::strncmp(sql, "PRAGMA integrity_check", 22) != 0))
        return 0;
    int waiting = Waiting;
    if (!state.compare_exchange_strong(waiting, Holding)) return 0;
    readUntilInterrupted(sqlite3_db_handle(static_cast<sqlite3_stmt*>(statement)));
    state = Stopped;
    return 0;
}

int onOpen(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) sqlite3_trace_v2(db, SQLITE_TRACE_ROW, onRow, nullptr);
    return SQLITE_OK;
}

using Entry = void (*)();

} // namespace

HeldLook::HeldLook()
{
    state = Waiting;
    sqlite3_auto_extension(reinterpret_cast<Entry>(&onOpen));
}

HeldLook::~HeldLook()
{
    sqlite3_cancel_auto_extension(reinterpret_cast<Entry>(&onOpen));
    int waiting = Waiting;
    state.compare_exchange_strong(waiting, Off);
}

bool HeldLook::holding() const { return state == Holding; }

bool HeldLook::stopped() const { return state == Stopped; }

} // namespace testing_support
