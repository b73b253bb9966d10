#pragma once
// A database file another program or workstation holds, and the program's
// wait for it driven by the test: `HeldFile` is the other's plain handle,
// keeping the file under a write (BEGIN IMMEDIATE and a change), locked
// whole (BEGIN EXCLUSIVE) or under a read (others may read, nobody may
// write) until it lets go; or the file made read-only until then (its mode
// bits, and the program's own handle refusing every write as the engine
// refuses a file it may not write, which a user the bits do not stop, such as
// the system's administrator, would otherwise write all the same);
// `BusyWaiterDouble`, put in place
// of the program's notice, answers each of the wait's questions as the test
// says (by default it ends the wait at once, as the user's Stop Waiting does),
// so no test waits for a time.
#include "data/Database.h"
#include "ui/CommandUnderWay.h"

#include <QFile>
#include <QString>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace testing_support {

class HeldFile {
public:
    enum class Hold { Write, Whole, Read, ReadOnly };
    // `program`: the program's handle on the file, which a read-only file refuses to write.
    HeldFile(const QString& path, Hold hold, std::shared_ptr<data::Database> program = nullptr)
    {
        sqlite3_open(QFile::encodeName(path).constData(), &db_);
        if (hold == Hold::ReadOnly) {
            path_ = path;
            program_ = program;
            QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            if (program) program->execute("PRAGMA query_only = 1");
            ok_ = program != nullptr;
        } else if (hold == Hold::Whole) {
            ok_ = run("BEGIN EXCLUSIVE") == SQLITE_OK;
        } else if (hold == Hold::Read) {
            // The read's lock lasts until its transaction ends.
            ok_ = run("BEGIN") == SQLITE_OK && run("SELECT count(*) FROM Clients") == SQLITE_OK;
        } else {
            ok_ = run("BEGIN IMMEDIATE") == SQLITE_OK
                  && run("INSERT INTO Routines (Event) VALUES ('held by another program')") == SQLITE_OK;
        }
    }
    ~HeldFile()
    {
        letGo();
        sqlite3_close(db_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool holding() const { return ok_ && (!path_.isEmpty() || !sqlite3_get_autocommit(db_)); }
    // The other ends its change without writing it; a read-only file may be written again.
    void letGo()
    {
        if (!sqlite3_get_autocommit(db_)) run("ROLLBACK");
        if (path_.isEmpty()) return;
        // A handle the program has given up meanwhile (its exit) is gone with its setting.
        if (const auto program = program_.lock()) program->execute("PRAGMA query_only = 0");
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
        path_.clear();
        program_.reset();
    }
    int run(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
    QString path_;                              // a read-only file's, until it lets go
    std::weak_ptr<data::Database> program_;     // the handle that refuses to write meanwhile
};

struct BusyWaiterDouble : data::BusyWaiter {
    int quiet = 0;
    int asked = 0;          // questions so far
    int waitsOver = 0;      // waits told over
    // The answer to the n-th question (1 for the first): false ends the wait.
    std::function<bool(int n, int waitedMs)> answer = [](int, int) { return false; };
    int quietMs() const override { return quiet; }
    // Each question comes after a pass of the wait, as the program's notice
    // runs it: what comes due meanwhile (a screen's timer) meets the command.
    bool waitOn(int waitedMs) override
    {
        ui::waitPass(0);
        return answer(++asked, waitedMs);
    }
    void waitOver() override { ++waitsOver; }
};

// The double in the program's place for the length of a test.
class BusyWaiterDoubleInPlace {
public:
    BusyWaiterDoubleInPlace() : before_(data::Database::setBusyWaiter(waiter)) {}
    ~BusyWaiterDoubleInPlace() { data::Database::setBusyWaiter(before_); }
    BusyWaiterDoubleInPlace(const BusyWaiterDoubleInPlace&) = delete;
    BusyWaiterDoubleInPlace& operator=(const BusyWaiterDoubleInPlace&) = delete;
    const std::shared_ptr<BusyWaiterDouble> waiter = std::make_shared<BusyWaiterDouble>();
    BusyWaiterDouble* operator->() const { return waiter.get(); }

private:
    std::shared_ptr<data::BusyWaiter> before_;
};

} // namespace testing_support
