#include "data/Database.h"
#include "data/ProgramTables.h"
#include "data/AmountLimit.h"

#include "data/Catalogue.h"
#include "data/FileCheck.h"
#include "data/NameOrder.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QThread>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <utility>
#include <sqlite3.h>

namespace data {

namespace {

std::atomic<int> damageMet{0};

int numberFor(int code, const char* msg)
{
    const int primary = code & 0xff;
    const QString m = QString::fromUtf8(msg ? msg : "");
    switch (primary) {
    case SQLITE_CONSTRAINT:
        if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) return err::DuplicateKey;
        if (code == SQLITE_CONSTRAINT_NOTNULL) return err::RequiredField;
        if (code == SQLITE_CONSTRAINT_CHECK) return m.contains("ZeroLength") ? err::ZeroLengthText : 3163;
        return err::Generic;
    case SQLITE_BUSY: case SQLITE_LOCKED: return err::Locked;
    case SQLITE_NOTADB: return err::NotADatabase;
    case SQLITE_CORRUPT:
        // Every failure the engine reports passes here: counted, so that the
        // next start looks the whole file over.
        ++damageMet;
        return err::NotADatabase;
    case SQLITE_CANTOPEN: return err::FileNotFound;
    case SQLITE_PERM: case SQLITE_READONLY: case SQLITE_AUTH: return err::PermissionDenied;
    case SQLITE_IOERR: return err::DeviceIoError;
    case SQLITE_FULL: return err::DeviceIoError;
    case SQLITE_ERROR:
        if (m.startsWith("no such table")) return err::NotAnObject;
        return err::SyntaxError;
    default: return err::Generic;
    }
}

// The engine's "no such column" names the column but, for an UPDATE or a
// SELECT, not the table: the statement's own table is the first one it names.
// Only a column the program's catalogue gives that table is reported as
// missing from the file; anything else stays the engine's own text.
QString missingColumnCause(const QString& msg, const QString& sql)
{
    static const QRegularExpression named("^table (\\S+) has no column named (.+)$");
    static const QRegularExpression nosuch("^no such column: (.+)$");
    QString table, column;
    if (auto m = named.match(msg); m.hasMatch()) {
        table = m.captured(1);
        column = m.captured(2);
    } else if (auto m2 = nosuch.match(msg); m2.hasMatch()) {
        column = m2.captured(1);
        static const QRegularExpression first("\\b(?:UPDATE|INTO|FROM)\\s+(\\[[^\\]]+\\]|\\w+)",
                                              QRegularExpression::CaseInsensitiveOption);
        if (auto t = first.match(sql); t.hasMatch()) table = t.captured(1);
    }
    if (table.startsWith('[')) table = table.mid(1, table.size() - 2);
    if (column.startsWith('[')) column = column.mid(1, column.size() - 2);
    const TableDef* def = table.isEmpty() ? nullptr : Catalogue::instance().table(table);
    if (!def || !def->has(column)) return {};
    return QString("The column \"%1\" is missing from the table %2 of the database file.").arg(column, def->name);
}

// The engine says only "attempt to write a readonly database"; the user is
// told which file cannot be written and what stands in the way, whichever
// write it was.
QString readOnlyText(sqlite3* db, int code)
{
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString path = QString::fromUtf8(name ? name : "");
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // The mode bits, not this user's own rights, which may reach past them.
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    QString why;
    if (file.exists() && !(file.permissions() & anyWrite))
        why = "the file is read-only";
    else if (code == SQLITE_READONLY_DIRECTORY || (folder.exists() && !(folder.permissions() & anyWrite)))
        why = "its folder is read-only (" + QDir::toNativeSeparators(folder.absoluteFilePath())
              + "), so the changes cannot be written beside it";
    else if (file.exists() && !file.isWritable())
        why = "this user may not write to it";
    else
        why = "the file or its folder is read-only, or the disk is write-protected";
    return "The database file " + QDir::toNativeSeparators(path) + " cannot be written: " + why
           + ". Nothing was saved.";
}

// Whether a failed statement is a money column's sum past the range
// (MoneyAdd, MoneySub below): the program's own refusal, thrown as
// AmountTooLarge so that every caller can tell it from a failure of the file.
bool amountTooLarge(int code, const QString& engineText)
{
    return (code & 0xff) == SQLITE_TOOBIG && engineText == amountTooLargeText();
}

// The text a failure of the engine is reported with.
QString failureText(sqlite3* db, int code, const QString& engineText)
{
    if ((code & 0xff) == SQLITE_READONLY) return readOnlyText(db, code);
    if (numberFor(code, nullptr) == err::Locked) return fileBusyText();
    return engineText;
}

} // namespace

bool holdsCatalogueTable(const QStringList& tables)
{
    for (const QString& t : tables)
        if (Catalogue::instance().table(t)) return true;
    return false;
}

int damagedReads() { return damageMet.load(); }

QVariant toStorage(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    const int id = v.metaType().id();
    if (v.metaType() == QMetaType::fromType<Currency>()) return QVariant(qlonglong(v.value<Currency>().raw()));
    switch (id) {
    case QMetaType::Bool: return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case QMetaType::QDate: return QVariant(v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: return QVariant(v.toDateTime().toString("yyyy-MM-dd HH:mm:ss"));
    default: return v;
    }
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        const QString missing = missingColumnCause(msg, sql);
        if (!missing.isEmpty()) throw DbError(err::FieldNotFound, missing);
        // Reading the tables' layout waits for the file as a statement does.
        if (numberFor(rc, nullptr) == err::Locked) throw DbError(err::Locked, fileBusyText());
        throw DbError(numberFor(rc, msg.toUtf8().constData()), msg + " in: " + sql);
    }
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(const QVariantList& params)
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    const int n = sqlite3_bind_parameter_count(stmt_);
    if (params.size() != n)
        throw DbError(err::SyntaxError, QString("Expected %1 parameters, got %2").arg(n).arg(params.size()));
    for (int i = 0; i < n; ++i) {
        const QVariant v = toStorage(params[i]);
        int rc;
        if (!v.isValid() || v.isNull()) rc = sqlite3_bind_null(stmt_, i + 1);
        else switch (v.metaType().id()) {
            case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
            case QMetaType::Short: case QMetaType::Long:
                rc = sqlite3_bind_int64(stmt_, i + 1, v.toLongLong()); break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, i + 1, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            }
        }
        if (rc != SQLITE_OK) throw DbError(numberFor(rc, sqlite3_errmsg(db_)), QString::fromUtf8(sqlite3_errmsg(db_)));
    }
}

namespace {
constexpr const char* kBoundValues = "data::BoundValues";

// BoundValue(values, key): the value bound for `key`, Null where there is none.
void boundValue(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* values = static_cast<const BoundValues*>(sqlite3_value_pointer(argv[0], kBoundValues));
    if (!values || sqlite3_value_type(argv[1]) != SQLITE_INTEGER) return sqlite3_result_null(ctx);
    const auto it = values->find(sqlite3_value_int64(argv[1]));
    if (it == values->end()) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, it->second);
}
} // namespace

void Statement::bindValues(int position, const BoundValues& values)
{
    const int rc = sqlite3_bind_pointer(stmt_, position, const_cast<BoundValues*>(&values), kBoundValues, nullptr);
    if (rc != SQLITE_OK) throw DbError(numberFor(rc, sqlite3_errmsg(db_)), QString::fromUtf8(sqlite3_errmsg(db_)));
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    const int ext = sqlite3_extended_errcode(db_);
    sqlite3_reset(stmt_);
    if ((ext & 0xff) == SQLITE_CORRUPT) dropReadPages(db_);
    if (amountTooLarge(ext, msg)) throw AmountTooLarge();
    throw DbError(numberFor(ext, msg.toUtf8().constData()), failureText(db_, ext, msg));
}

void Statement::reset() { sqlite3_reset(stmt_); }
int Statement::columnCount() const { return sqlite3_column_count(stmt_); }
QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
qint64 Statement::int64(int i) const { return sqlite3_column_int64(stmt_, i); }

bool Statement::isNull(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

QString Statement::text(int i) const
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return t ? QString::fromUtf8(t, sqlite3_column_bytes(stmt_, i)) : QString();
}

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                          sqlite3_column_bytes(stmt_, i)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)), sqlite3_column_bytes(stmt_, i)));
    default: return QVariant();
    }
}

namespace {
// A new file is built under a name of its own beside the place it is meant
// for, and put there whole: at that place there is never a file that holds
// nothing, so a file found there empty is damage (a copy cut short, a full
// disk), never a start of this program or another workstation's under way.
QString buildingName(const QString& path)
{
    return path
           + QString(".new-%1-%2").arg(QCoreApplication::applicationPid()).arg(quintptr(QThread::currentThreadId()));
}
} // namespace

std::shared_ptr<Database> Database::open(const QString& path, bool create, const std::function<bool()>& busyWaiting)
{
    QFileInfo fi(path);
    if (!fi.exists()) {
        // A link whose file is not there (a drive not connected) is never
        // replaced by a new, empty database.
        if (!create || fi.isSymLink()) throw DbError(err::FileNotFound, "File not found: " + path);
        if (!QFileInfo(fi.absolutePath()).isWritable())
            throw DbError(err::PermissionDenied, "Permission denied: " + fi.absolutePath());
        const QString building = buildingName(path);
        QFile::remove(building);
        try {
            openFile(building, true);
        } catch (...) {
            QFile::remove(building);
            QFile::remove(building + "-journal");
            throw;
        }
        // Never over a file that came meanwhile: another workstation that
        // found none either has built its own, and that one is used.
        if (!QFile::rename(building, path)) {
            QFile::remove(building);
            if (!QFileInfo::exists(path))
                throw DbError(err::PermissionDenied, "The database file could not be made: " + path);
        }
    } else if (!fi.isReadable()) {
        throw DbError(err::PermissionDenied, "Permission denied: " + path);
    }
    return openFile(path, false, busyWaiting);
}

std::shared_ptr<Database> Database::openFile(const QString& path, bool building,
                                             const std::function<bool()>& busyWaiting)
{
    // While upkeep has the file (a restore or compaction replacing it) no
    // handle may open it: it would write to a file about to be replaced.
    QString cannot;
    std::unique_ptr<FileUse> use = FileUse::take(path, FileUse::Mode::Shared, &cannot);
    if (!use && !cannot.isEmpty())
        throw DbError(err::MarkNotTaken,
                      "The file beside the database that tells every workstation and the upkeep that it is in use "
                      "cannot be taken:\n"
                          + cannot
                          + "\n\nEvery user of Dictalyne must be able to read and write the files beside the "
                            "database. Have that file made writable for every user (or removed, with Dictalyne "
                            "closed on every workstation), then try again.");
    if (!use)
        throw DbError(err::FileInUse, "The database file is being restored or compacted. Try again when that is done: "
                                          + path);
    sqlite3* db = nullptr;
    // One connection per thread: the program touches a handle only from the
    // thread that opened it, so the per-call mutexes are not needed.
    const int flags = SQLITE_OPEN_READWRITE | (building ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString("cannot open");
        sqlite3_close(db);
        throw DbError(numberFor(rc, nullptr), msg + ": " + path);
    }
    sqlite3_extended_result_codes(db, 1);
    std::shared_ptr<Database> d(new Database(db, path));
    d->use_ = std::move(use);
    // A file that is not a database fails on its first read: find that now.
    QStringList tables;
    try {
        if (busyWaiting) d->setBusyWaiting(busyWaiting);
        else d->setBusyWait(kBusyWaitMs);
        // Every page is checked as it is read: a page whose list of rows
        // points outside it fails its read, where the engine would otherwise
        // hand back rows made of whatever bytes lie there, with no error.
        d->execute("PRAGMA cell_size_check = ON");
        d->scalar("SELECT count(*) FROM sqlite_master");
        tables = d->tableNames();
    } catch (const DbError& e) {
        if (e.number() == err::NotADatabase || e.number() == err::SyntaxError)
            throw DbError(err::NotADatabase, "Unrecognized database format: " + path);
        throw;
    }
    if (tables.isEmpty() && !building)
        throw DbError(err::EmptyFile, "The database file holds nothing (no table, no record): " + path);
    // Another program's database in this file's place is never completed
    // with our tables: it is refused before anything is written to it (the
    // journal mode below would already change its header).
    if (!tables.isEmpty() && !holdsCatalogueTable(tables))
        throw DbError(err::OtherProgramsDatabase, "The file is the database of another program: it holds none of Dictalyne's "
                                         "tables (it holds " + tables.join(", ") + "): " + path);
    // Rollback journal, not WAL: WAL needs shared memory that network shares lack.
    d->scalar("PRAGMA journal_mode = DELETE");
    d->execute("PRAGMA foreign_keys = OFF");
    if (tables.isEmpty()) d->createMissingTables();
    d->setBusyWait(kBusyWaitMs);
    return d;
}

namespace {

// MoneyAdd(a, b) and MoneySub(a, b): a + b and a - b for the money columns,
// which hold ten-thousandths as integers. The engine would turn a sum past
// 64 bits into an inexact real and store it; here such a sum fails the
// statement with the program's "too large" text, so the caller's transaction
// is refused whole. Null in gives Null out, as + and - do; a value stored as
// a real (an older file) is added as the engine adds it.
template <bool Subtract>
void moneyArithmetic(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) return sqlite3_result_null(ctx);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const sqlite3_int64 a = sqlite3_value_int64(argv[0]), b = sqlite3_value_int64(argv[1]);
        sqlite3_int64 r = 0;
        const bool over = Subtract ? __builtin_sub_overflow(a, b, &r) : __builtin_add_overflow(a, b, &r);
        if (!over) return sqlite3_result_int64(ctx, r);
        const QByteArray text = amountTooLargeText().toUtf8();
        sqlite3_result_error(ctx, text.constData(), int(text.size()));
        // After the text, so the text stays; the error number is the general one.
        return sqlite3_result_error_code(ctx, SQLITE_TOOBIG);
    }
    const double a = sqlite3_value_double(argv[0]), b = sqlite3_value_double(argv[1]);
    sqlite3_result_double(ctx, Subtract ? a - b : a + b);
}

} // namespace

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path))
{
    for (const auto& [name, f] : {std::pair{"MoneyAdd", &moneyArithmetic<false>}, std::pair{"MoneySub", &moneyArithmetic<true>}})
        sqlite3_create_function_v2(db_, name, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, f, nullptr, nullptr,
                                   nullptr);
    defineDesktopOrder(db_);
    sqlite3_create_function_v2(db_, "BoundValue", 2, SQLITE_UTF8, nullptr, &boundValue, nullptr, nullptr, nullptr);
}

namespace {
std::shared_ptr<BusyWaiter>& registeredWaiter()
{
    static std::shared_ptr<BusyWaiter> waiter;
    return waiter;
}
int waitsUnderWay = 0;
thread_local int busyEnded = 0;

qint64 busyClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The waiter shows windows: only the thread that runs them hands it a wait.
bool onWindowsThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

std::shared_ptr<BusyWaiter> Database::setBusyWaiter(std::shared_ptr<BusyWaiter> waiter)
{
    return std::exchange(registeredWaiter(), std::move(waiter));
}

std::shared_ptr<BusyWaiter> Database::busyWaiter() { return registeredWaiter(); }

bool Database::waitUnderWay() { return waitsUnderWay > 0; }

int Database::busyFailures() { return busyEnded; }

void Database::setBusyWait(int ms)
{
    busyWait_ = ms;
    busyWaiting_ = nullptr;
    sqlite3_busy_handler(
        db_, [](void* self, int tries) { return static_cast<Database*>(self)->onBusy(tries); }, this);
}

int Database::onBusy(int tries)
{
    if (tries == 0) busySince_ = busyClockMs();
    const qint64 waited = busyClockMs() - busySince_;
    const bool windows = onWindowsThread();
    // A statement run by what a wait lets happen (a timer, a deferred
    // event) does not start a second wait inside the first: it fails as busy
    // at once, and the wait it came from goes on.
    if (windows && waitsUnderWay > 0) return ++busyEnded, 0;
    const std::shared_ptr<BusyWaiter> waiter = windows ? registeredWaiter() : nullptr;
    const int quiet = waiter ? waiter->quietMs() : busyWait_;
    if (!waiter || busyWait_ < quiet || waited < quiet) {
        // The engine's own rhythm: short sleeps first, for a write about to end.
        const int limit = waiter ? std::min(busyWait_, quiet) : busyWait_;
        if (waited >= limit) return ++busyEnded, 0;
        static constexpr int kSteps[] = {1, 2, 5, 10, 15, 20, 25};
        const int step = tries < int(std::size(kSteps)) ? kSteps[tries] : 25;
        sqlite3_sleep(int(std::min<qint64>(step, limit - waited)));
        return 1;
    }
    waiterAsked_ = true;
    ++waitsUnderWay;
    inWaiter_ = true;
    bool on = false;
    try {
        on = waiter->waitOn(int(waited));
    } catch (...) {
        // Safe: a waiter that fails ends the wait, and the statement is told as busy.
        on = false;
    }
    inWaiter_ = false;
    --waitsUnderWay;
    if (!on) {
        waiterAsked_ = false;
        waiter->waitOver();
        ++busyEnded;
        return 0;
    }
    sqlite3_sleep(50);
    return 1;
}

void Database::refuseWhileWaiting() const
{
    if (!inWaiter_) return;
    ++busyEnded;
    throw DbError(err::Locked, fileBusyText());
}

void Database::setBusyWaiting(std::function<bool()> waiting)
{
    busyWaiting_ = std::move(waiting);
    sqlite3_busy_handler(
        db_,
        [](void* self, int) {
            if (!static_cast<Database*>(self)->busyWaiting_()) return 0;
            sqlite3_sleep(50);
            return 1;
        },
        this);
}

Database::~Database()
{
    cache_.clear();
    sqlite3_close_v2(db_);
}

void Database::throwLastError(int code, const QString& sql) const
{
    const QString msg = QString::fromUtf8(sqlite3_errmsg(db_));
    if ((code & 0xff) == SQLITE_CORRUPT) dropReadPages(db_);
    if ((code & 0xff) == SQLITE_READONLY || numberFor(code, nullptr) == err::Locked)
        throw DbError(numberFor(code, nullptr), failureText(db_, code, msg));
    if (amountTooLarge(code, msg)) throw AmountTooLarge();
    throw DbError(numberFor(code, sqlite3_errmsg(db_)), sql.isEmpty() ? msg : msg + " in: " + sql);
}

namespace {
// Texts a program runs over and over stay prepared; past this many the cache
// starts again, so query texts built once (a list's search) do not pile up.
constexpr size_t kCachedStatements = 256;
} // namespace

Database::Cached& Database::cached(const QString& sql)
{
    std::string key = sql.toStdString();
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    auto fresh = std::make_unique<Statement>(db_, sql);
    if (cache_.size() >= kCachedStatements)
        for (auto i = cache_.begin(); i != cache_.end();) i = i->second.inUse ? std::next(i) : cache_.erase(i);
    Cached& c = cache_[std::move(key)];
    c.statement = std::move(fresh);
    return c;
}

Statement& Database::prepared(const QString& sql)
{
    refuseWhileWaiting();
    Statement& st = *cached(sql).statement;
    st.reset();
    return st;
}

class Database::Lease {
public:
    Lease(Database& db, const QString& sql) : db_(db)
    {
        db.refuseWhileWaiting();
        Cached& c = db.cached(sql);
        if (c.inUse) {
            own_ = std::make_unique<Statement>(db.db_, sql);
            st_ = own_.get();
        } else {
            c.inUse = true;
            flag_ = &c.inUse;
            st_ = c.statement.get();
        }
    }
    ~Lease()
    {
        st_->reset();
        if (flag_) *flag_ = false;
        // A wait the waiter took part in ended with the file: its notice goes.
        if (db_.waiterAsked_ && !db_.inWaiter_) {
            db_.waiterAsked_ = false;
            if (const auto waiter = registeredWaiter()) waiter->waitOver();
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Statement& operator*() const { return *st_; }
    Statement* operator->() const { return st_; }

private:
    Database& db_;
    std::unique_ptr<Statement> own_;
    Statement* st_ = nullptr;
    bool* flag_ = nullptr;
};

int Database::execute(const QString& sql, const QVariantList& params)
{
    Lease st(*this, sql);
    st->bind(params);
    while (st->step()) {}
    return sqlite3_changes(db_);
}

std::vector<Row> Database::rows(const QString& sql, const QVariantList& params, QStringList* columns)
{
    Lease st(*this, sql);
    st->bind(params);
    std::vector<Row> out;
    const int n = st->columnCount();
    if (columns) {
        columns->clear();
        for (int i = 0; i < n; ++i) *columns << st->columnName(i);
    }
    while (st->step()) {
        Row r;
        r.reserve(n);
        for (int i = 0; i < n; ++i) r.push_back(st->value(i));
        out.push_back(std::move(r));
    }
    return out;
}

QVariant Database::scalar(const QString& sql, const QVariantList& params)
{
    Lease st(*this, sql);
    st->bind(params);
    if (!st->step()) return {};
    return st->value(0);
}

namespace {
QVariant argumentValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return QVariant();
    }
}

void callFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const auto& f = *static_cast<Database::Function*>(sqlite3_user_data(ctx));
    std::vector<QVariant> args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i) args.push_back(argumentValue(argv[i]));
    const QVariant r = toStorage(f(args));
    if (!r.isValid() || r.isNull()) return sqlite3_result_null(ctx);
    switch (r.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
        return sqlite3_result_int64(ctx, r.toLongLong());
    case QMetaType::Double: case QMetaType::Float: return sqlite3_result_double(ctx, r.toDouble());
    default: {
        const QByteArray s = r.toString().toUtf8();
        sqlite3_result_text(ctx, s.constData(), int(s.size()), SQLITE_TRANSIENT);
    }
    }
}
} // namespace

void Database::defineFunction(const QString& name, int arguments, Function f)
{
    const std::string key = name.toStdString() + "/" + std::to_string(arguments);
    if (functions_.count(key)) return;
    auto held = std::make_unique<Function>(std::move(f));
    const int rc = sqlite3_create_function_v2(db_, name.toUtf8().constData(), arguments,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, held.get(), &callFunction, nullptr,
                                              nullptr, nullptr);
    if (rc != SQLITE_OK) throwLastError(rc);
    functions_[key] = std::move(held);
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

bool Database::tableExists(const QString& name) const
{
    return const_cast<Database*>(this)->tableNames().contains(name);
}

QStringList Database::tableNames() const
{
    refuseWhileWaiting();
    QStringList out;
    Statement st(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    st.bind({});
    while (st.step()) out << st.value(0).toString();
    return out;
}

QStringList Database::columnNames(const QString& table) const
{
    refuseWhileWaiting();
    QStringList out;
    Statement st(db_, "SELECT name FROM pragma_table_info(?)");
    st.bind({table});
    while (st.step()) out << st.value(0).toString();
    return out;
}

QStringList Database::createMissingTables()
{
    QStringList built;
    for (const TableDef& t : Catalogue::instance().tables()) {
        // Two workstations may find the same table missing at once: the check
        // and the build share one write transaction, so only one builds it.
        Transaction tx(*this);
        bool exists = false;
        for (const QString& n : tableNames())
            if (n.compare(t.name, Qt::CaseInsensitive) == 0) exists = true;
        if (exists) continue;
        for (const QString& sql : Catalogue::createStatements(t)) execute(sql);
        tx.commit();
        built << t.name;
    }
    return built;
}

QStringList Database::createMissingColumns()
{
    QStringList added;
    for (const TableDef& t : Catalogue::instance().tables()) {
        for (const ColumnDef& c : t.columns) {
            if (!c.addedLater) continue;
            const auto lacking = [&] {
                QString table;
                for (const QString& n : tableNames())
                    if (n.compare(t.name, Qt::CaseInsensitive) == 0) table = n;
                return table.isEmpty() || columnNames(table).contains(c.name, Qt::CaseInsensitive) ? QString() : table;
            };
            // Looked for first without a transaction: a file that has the
            // column needs no write, nor the wait for another's write to end.
            if (lacking().isEmpty()) continue;
            // As with a missing table: of two workstations starting at once, one adds it.
            Transaction tx(*this);
            const QString table = lacking();
            if (table.isEmpty()) continue;
            execute(QString("ALTER TABLE %1 ADD COLUMN %2").arg(quoteName(table), Catalogue::columnDefinition(c)));
            tx.commit();
            added << t.name + ": " + c.name;
        }
    }
    return added;
}

QStringList Database::createMissingIndexes()
{
    QStringList built;
    const QStringList present = tableNames();
    for (const TableDef& t : Catalogue::instance().tables()) {
        bool exists = false;
        for (const QString& n : present)
            if (n.compare(t.name, Qt::CaseInsensitive) == 0) exists = true;
        if (!exists) continue;
        for (const auto& c : t.columns) {
            if (!c.lookup) continue;
            const auto present = [&](const QString& index) {
                return scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = ?", {index}).toInt() > 0;
            };
            const QString name = Catalogue::lookupIndexName(t, c);
            // The one-column index an ordered one takes the place of: every
            // change of the table would keep both up to date for nothing.
            const QString replaced = c.lookupThen.isEmpty() ? QString() : t.name + " " + c.name;
            const bool build = !present(name);
            if (!build && (replaced.isEmpty() || !present(replaced))) continue;
            Transaction tx(*this);
            if (build)
                // Only this column's index: each one built is named once.
                for (const QString& sql : Catalogue::lookupIndexStatements(t))
                    if (sql.contains(" " + quoteName(name) + " ")) execute(sql);
            if (!replaced.isEmpty()) execute("DROP INDEX IF EXISTS " + quoteName(replaced));
            tx.commit();
            if (build) built << name;
        }
    }
    return built;
}

namespace {
// 16 MB, as the engine counts it (negative: kibibytes): the pages that moving
// 10,000 invoices with their items changes, and the indexes it walks.
constexpr int kBulkChangeCacheKiB = -16384;
} // namespace

// Gives `pragma` the value `wanted` makes of the one it has, and returns the
// one it had; nothing when it stays (no change wanted, or it could not be
// read or set: the change goes ahead with the handle's own setting).
QVariant Database::setForAWhile(const char* pragma, const std::function<QString(qint64)>& wanted)
{
    try {
        const QVariant before = scalar(QString("PRAGMA %1").arg(pragma));
        if (!before.isValid()) return {};
        const QString value = wanted(before.toLongLong());
        if (value.isEmpty()) return {};
        execute(QString("PRAGMA %1 = %2").arg(pragma, value));
        return before;
    } catch (const DbError&) {
        return {};
    }
}

void Database::restoreAfterAWhile(const char* pragma, const QString& value)
{
    try {
        execute(QString("PRAGMA %1 = %2").arg(pragma, value));
    } catch (const DbError&) {
        // Safe: the handle keeps a setting of speed or memory, which never changes what is stored.
    }
}

Database::RoomForBulkChange::RoomForBulkChange(Database& db) : db_(db)
{
    before_ = db_.setForAWhile("cache_size", [](qint64 own) {
        return own > kBulkChangeCacheKiB && own <= 0 ? QString::number(kBulkChangeCacheKiB) : QString();
    });
    // 2: memory. A savepoint per row otherwise writes and reads back a
    // scratch file for every row it changes.
    tempBefore_ = db_.setForAWhile("temp_store", [](qint64 own) { return own != 2 ? QStringLiteral("2") : QString(); });
}

Database::RoomForBulkChange::~RoomForBulkChange()
{
    if (tempBefore_.isValid()) db_.restoreAfterAWhile("temp_store", QString::number(tempBefore_.toLongLong()));
    if (before_.isValid()) db_.restoreAfterAWhile("cache_size", QString::number(before_.toLongLong()));
}

Database::MoveWithinFile::MoveWithinFile(Database& db) : db_(db)
{
    // Only a handle that clears everything is changed, and back to that.
    before_ = db_.setForAWhile("secure_delete", [](qint64 own) { return own == 1 ? QStringLiteral("FAST") : QString(); });
}

Database::MoveWithinFile::~MoveWithinFile()
{
    if (before_.isValid()) db_.restoreAfterAWhile("secure_delete", QString::number(before_.toLongLong()));
}

Database::Transaction::Transaction(Database& db) : db_(db), depth_(db.depth_)
{
    if (depth_ == 0) db_.execute("BEGIN IMMEDIATE");
    else {
        // Some failures (a full disk, an I/O error) make the engine roll back
        // the whole transaction, not only the failed statement. A savepoint
        // opened then would start a transaction of its own and its release
        // would write at once, outside the outer change, which can no longer
        // commit: refuse, so nothing after such a failure is written.
        if (sqlite3_get_autocommit(db_.db_))
            throw DbError(err::Generic, "The change was abandoned: an earlier failure rolled it back.");
        db_.execute(QString("SAVEPOINT sp%1").arg(depth_));
    }
    ++db_.depth_;
}

Database::Transaction::~Transaction()
{
    if (done_) return;
    try {
        if (depth_ == 0) db_.execute("ROLLBACK");
        else {
            db_.execute(QString("ROLLBACK TO sp%1").arg(depth_));
            db_.execute(QString("RELEASE sp%1").arg(depth_));
        }
    } catch (...) {
        // Safe: nothing uncommitted is ever committed after this; a BEGIN while it stays open is refused.
    }
    --db_.depth_;
}

void Database::Transaction::commit()
{
    if (done_) return;
    if (depth_ == 0) db_.execute("COMMIT");
    else db_.execute(QString("RELEASE sp%1").arg(depth_));
    done_ = true;
    --db_.depth_;
}

} // namespace data
