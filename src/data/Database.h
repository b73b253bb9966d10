#pragma once
// The shared handle on the one database file. Several workstations open the
// same file, each through its own Database; SQLite's file locking keeps their
// writes apart and every change that spans rows runs in one transaction.
#include "data/Currency.h"
#include "data/DbError.h"
#include "data/FileUse.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace data {

using Row = std::vector<QVariant>;

// A value for each of many rows, bound to a statement as one parameter
// (Statement::bindValues) and read in it row by row as `BoundValue(?, key)`
// (Null for a key it does not hold): a command that writes its own amount
// into each of thousands of rows stays one statement.
using BoundValues = std::unordered_map<qint64, qint64>;

// A prepared statement with values bound by position. Values are taken from
// QVariant: Currency -> ten-thousandths, bool -> 0/1, QDate/QDateTime -> ISO
// text, invalid/null -> NULL.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const QVariantList& params);
    // Binds `values` at `position` (1-based) after bind() gave it a Null;
    // they must outlive the statement's run.
    void bindValues(int position, const BoundValues& values);
    bool step();                      // true while a row is available
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    QVariant value(int i) const;      // raw storage value
    qint64 int64(int i) const;
    bool isNull(int i) const;
    QString text(int i) const;        // "" for Null
    sqlite3_stmt* handle() const { return stmt_; }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Who waits with the user while another program or workstation holds the
// file. The program registers one (Database::setBusyWaiter) that keeps the
// windows painting and tells the user what waits; the data layer knows
// nothing of windows. A statement that meets the file held waits quietly for
// quietMs(), then asks waitOn() at every short step whether to wait on.
class BusyWaiter {
public:
    virtual ~BusyWaiter() = default;
    // How long a statement waits unseen before the waiter takes over (ms):
    // another workstation's everyday write ends well within it.
    virtual int quietMs() const = 0;
    // The file has been held `waitedMs` so far: true waits on, false ends the
    // wait and the statement fails as busy (DbError::busy()). Called between
    // the engine's tries; this handle takes no statement meanwhile.
    virtual bool waitOn(int waitedMs) = 0;
    // The wait that waitOn took part in is over: the file came free, or the
    // waiter ended it.
    virtual void waitOver() = 0;
};

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens the file; a missing one, when `create` is set, is made anew with
    // every table of the catalogue. Throws DbError: 53 missing file, 70 no
    // permission, 3343 not a database, 3049 a file that holds nothing (empty,
    // or without a table), 3045 taken for upkeep (restore, compact).
    // `busyWaiting`, when given, is the wait (see setBusyWaiting) of the
    // opening's own reads while another handle holds the file; the handle
    // has the plain wait afterwards.
    static std::shared_ptr<Database> open(const QString& path, bool create = true,
                                          const std::function<bool()>& busyWaiting = {});
    ~Database();

    const QString& path() const { return path_; }

    // How long a statement waits for another handle's write to end before it
    // fails with err::Locked (milliseconds).
    static constexpr int kBusyWaitMs = 10000;
    int busyWait() const { return busyWait_; }
    void setBusyWait(int ms);
    // Instead of the plain wait: while another handle holds the lock a
    // statement needs, `waiting` is asked about every 50 ms whether to wait
    // on (false: the statement fails with err::Locked). setBusyWait gives the
    // plain wait back.
    void setBusyWaiting(std::function<bool()> waiting);
    // The program's one waiter for every handle with the plain wait of at
    // least the waiter's quiet moment (a timer's short wait passes the busy
    // file over unseen); none: the plain wait alone. Returns the one it had.
    static std::shared_ptr<BusyWaiter> setBusyWaiter(std::shared_ptr<BusyWaiter> waiter);
    static std::shared_ptr<BusyWaiter> busyWaiter();
    // A waiter is waiting with the user for some handle: the events it lets
    // run (timers, painting) must not start database work of their own.
    static bool waitUnderWay();
    // How many statements of this thread's handles have failed as busy so
    // far: a command whose own book turns failures into outcomes learns from
    // it that the busy file was the cause.
    static int busyFailures();
    sqlite3* handle() const { return db_; }

    // Runs one statement; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // All rows of a query (storage values; see Recordset for typed fields).
    std::vector<Row> rows(const QString& sql, const QVariantList& params = {}, QStringList* columns = nullptr);
    // First column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;

    // A cached prepared statement (reset and ready to bind). execute(),
    // rows() and scalar() take theirs from the same cache, so a statement a
    // command repeats for each row is prepared once.
    Statement& prepared(const QString& sql);

    // A function that this handle's SQL can call by `name` with `arguments`
    // values (storage values, as Statement::value gives them); an invalid
    // result is Null. Lets one set-based statement compute per row what the
    // program computes, instead of a statement per row.
    using Function = std::function<QVariant(const std::vector<QVariant>& arguments)>;
    // Defined once per handle: a name already defined keeps its first function.
    void defineFunction(const QString& name, int arguments, Function f);

    bool tableExists(const QString& name) const;       // exact name, letter case included
    QStringList tableNames() const;                   // user tables
    QStringList columnNames(const QString& table) const;

    // Builds every catalogue table the file lacks, each inside its own
    // transaction; returns the names built. A failure rolls that table back
    // and is reported by the thrown DbError.
    QStringList createMissingTables();
    // Adds the catalogue's lookup indexes an older file lacks; returns the indexes built.
    QStringList createMissingIndexes();
    // Adds the columns added later to tables an older file holds, each inside
    // its own transaction; returns them as "Table: Column".
    QStringList createMissingColumns();

    // One transaction around a change that spans rows: all or nothing.
    // Nested transactions become savepoints. A nested one refuses to start
    // (DbError) once a failure has made the engine roll back the outer one.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();                 // rolls back unless committed
        void commit();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        Database& db_;
        int depth_;
        bool done_ = false;
    };
    bool inTransaction() const { return depth_ > 0; }

    // For the length of one change of many rows (made before its
    // Transaction): room in memory for the pages it changes, so they are
    // written once at the commit instead of also part way through it, with a
    // wait for the disk each time. The undo records of each row's savepoint
    // are kept in memory too, not in a scratch file. The handle's own
    // settings, and the memory, are given back afterwards (which drops the
    // handle's temporary tables: each change makes its own). The commit
    // itself is as safe as any other.
    class RoomForBulkChange {
    public:
        explicit RoomForBulkChange(Database& db);
        ~RoomForBulkChange();
        RoomForBulkChange(const RoomForBulkChange&) = delete;
        RoomForBulkChange& operator=(const RoomForBulkChange&) = delete;

    private:
        Database& db_;
        QVariant before_;
        QVariant tempBefore_;
    };

    // For the length of one move of rows from one table to another of this
    // file (made before its Transaction): what the move frees is still in
    // the file at its new place, so the engine leaves the freed pages as
    // they are instead of writing each of them again, cleared, to the
    // journal and the file. Deleted content on pages the move writes anyway
    // is still cleared. The handle's own setting is given back afterwards.
    class MoveWithinFile {
    public:
        explicit MoveWithinFile(Database& db);
        ~MoveWithinFile();
        MoveWithinFile(const MoveWithinFile&) = delete;
        MoveWithinFile& operator=(const MoveWithinFile&) = delete;

    private:
        Database& db_;
        QVariant before_;
    };

    // Maps the connection's last failure to the engine-style error number.
    [[noreturn]] void throwLastError(int code, const QString& sql = {}) const;

private:
    Database(sqlite3* db, QString path);
    // Opens a file that exists, or, `building`, makes one with every table.
    static std::shared_ptr<Database> openFile(const QString& path, bool building,
                                              const std::function<bool()>& busyWaiting = {});
    QVariant setForAWhile(const char* pragma, const std::function<QString(qint64)>& wanted);
    void restoreAfterAWhile(const char* pragma, const QString& value);
    std::unique_ptr<FileUse> use_;      // held for as long as the handle is open
    sqlite3* db_;
    QString path_;
    int depth_ = 0;
    int busyWait_ = 0;
    std::function<bool()> busyWaiting_;
    // The plain wait's handler: quiet first, then the program's waiter.
    int onBusy(int tries);
    // Refuses a statement while this handle's wait lets events run.
    void refuseWhileWaiting() const;
    qint64 busySince_ = 0;
    bool waiterAsked_ = false;
    bool inWaiter_ = false;
    // A statement from the cache for one call, or a fresh one while the
    // cached one is in use further up the stack; reset when the call ends.
    class Lease;
    struct Cached {
        std::unique_ptr<Statement> statement;
        bool inUse = false;
    };
    Cached& cached(const QString& sql);
    std::unordered_map<std::string, Cached> cache_;
    std::unordered_map<std::string, std::unique_ptr<Function>> functions_;
};

// Converts a value for binding (see Statement).
QVariant toStorage(const QVariant& v);

} // namespace data
