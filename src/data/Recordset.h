#pragma once
// A dynaset over one table: it holds the keys (`Index`) of the rows its query
// chose, in order, and reads the current row fresh from the file each time it
// becomes current, so changes and deletions made by other workstations show.
// Queries over several tables or with computed columns open as a read-only
// snapshot instead.
#include "data/Catalogue.h"
#include "data/Database.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace data {

class Recordset {
public:
    enum class EditMode { None, Edit, Add };

    // `source` is a table name or a SELECT; `params` are bound to its `?`.
    Recordset(std::shared_ptr<Database> db, const QString& source, const QVariantList& params = {});

    bool isDynaset() const { return dynaset_; }
    const QString& table() const { return table_; }
    const std::shared_ptr<Database>& database() const { return db_; }

    bool bof() const { return pos_ < 0 || keysEmpty(); }
    bool eof() const { return pos_ >= count() || keysEmpty(); }
    int recordCount() const { return count(); }
    // 0-based position of the current row; -1 when there is none.
    int absolutePosition() const { return (bof() || eof()) ? -1 : pos_; }
    void setAbsolutePosition(int pos);

    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // Criteria are SQL conditions over the table's columns, e.g.
    // "[Client Name] = ?", with values bound from `params`. Return whether a
    // row was found; the position is unchanged when none was.
    bool findFirst(const QString& criteria, const QVariantList& params = {});
    bool findLast(const QString& criteria, const QVariantList& params = {});
    bool findNext(const QString& criteria, const QVariantList& params = {});
    bool findPrevious(const QString& criteria, const QVariantList& params = {});
    bool noMatch() const { return noMatch_; }

    // The current row's `Index`.
    qint64 bookmark() const;
    // Every row's bookmark in the set's order, without reading the rows.
    std::vector<qint64> bookmarks() const;
    // Makes the row with this `Index` current; throws 3021 when it is not in the set.
    void setBookmark(qint64 index);
    bool contains(qint64 index) const;
    // `Index` of the row last added or updated.
    qint64 lastModified() const { return lastModified_; }

    void addNew();
    // Opens the current row for writing from what the file holds now. A column
    // counts as changed only when it is set to a value different from the one
    // the caller last had of it: the row as read before this call, or the
    // file's value once the caller has read that column during the edit. A
    // value merely carried over from an older read is therefore never written
    // back over a newer one stored meanwhile by another workstation.
    void edit();
    void update();
    // Whether update() would write this column (set to a different value).
    bool isChanged(const QString& name) const;
    void cancelUpdate();
    void remove();           // deletes the current row
    EditMode editMode() const { return mode_; }

    void requery(const QVariantList& params);
    void requery() { requery(params_); }
    void refresh();          // reads the current row again

    int fieldCount() const { return int(columns_.size()); }
    QString fieldName(int i) const { return columns_.at(i).name; }
    Kind fieldKind(int i) const { return columns_.at(i).kind; }
    int fieldIndex(const QString& name) const;      // -1 when absent
    // Typed values: money as Currency, yes/no as bool, dates as QDate or
    // QDateTime, text as QString, Null as an invalid QVariant.
    QVariant field(const QString& name) const;
    QVariant field(int i) const;
    QString text(const QString& name) const { return field(name).toString(); }
    void setField(const QString& name, const QVariant& value);
    void setField(int i, const QVariant& value);

    // The current row as read, one stored value per column (empty when there is none).
    const Row& storedRow() const { return current_; }

    // Converts a stored value to its typed form for a column kind.
    static QVariant fromStorage(const QVariant& raw, Kind kind);

private:
    struct Column { QString name; QString origin; Kind kind; bool raw; };  // raw: not a catalogue column
    int count() const { return dynaset_ ? int(keys_.size()) : int(snapshot_.size()); }
    bool keysEmpty() const { return count() == 0; }
    void load();
    void readCurrent();
    void checkCurrent() const;
    [[noreturn]] void throwFieldNotFound(const QString& name) const;
    bool find(const QString& criteria, const QVariantList& params, int from, int step);
    // Whether two stored values of a column say the same thing as a screen shows it.
    bool sameValue(int i, const QVariant& a, const QVariant& b) const;

    std::shared_ptr<Database> db_;
    QString sql_;
    QVariantList params_;
    QString table_;
    bool dynaset_ = false;
    std::vector<Column> columns_;
    QHash<QString, int> byName_;
    std::vector<qint64> keys_;
    std::vector<Row> snapshot_;
    int pos_ = 0;
    bool onDeleted_ = false;     // the current row was deleted through this set
    bool currentGone_ = false;   // the current row was deleted elsewhere
    bool currentUnread_ = false; // reading the current row failed: it holds nothing to give
    Row current_;
    Row buffer_;
    std::vector<bool> dirty_;
    // Per column, the value the caller had when the edit began (or read since).
    mutable Row base_;
    EditMode mode_ = EditMode::None;
    qint64 lastModified_ = 0;
    bool noMatch_ = false;
    QString readSql_;
};

} // namespace data
