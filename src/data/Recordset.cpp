#include "data/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <sqlite3.h>

namespace data {

namespace {
// A source that is not a query is a table name, bracketed or not.
bool isTableName(const QString& s)
{
    static const QRegularExpression select("^\\s*(SELECT|WITH)\\b", QRegularExpression::CaseInsensitiveOption);
    return !select.match(s).hasMatch();
}
} // namespace

QVariant Recordset::fromStorage(const QVariant& raw, Kind kind)
{
    if (!raw.isValid() || raw.isNull()) return {};
    switch (kind) {
    case Kind::Money:
        if (raw.metaType().id() == QMetaType::LongLong) return Currency::fromRaw(raw.toLongLong()).toVariant();
        if (auto c = Currency::fromVariant(raw)) return c->toVariant();
        return {};
    case Kind::YesNo: return QVariant(raw.toLongLong() != 0);
    case Kind::Date: {
        const QString s = raw.toString();
        if (s.size() > 10) {
            QDateTime dt = QDateTime::fromString(s, "yyyy-MM-dd HH:mm:ss");
            if (dt.isValid()) return dt;
        }
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        return d.isValid() ? QVariant(d) : raw;
    }
    case Kind::AutoIndex: case Kind::Long: return QVariant(raw.toLongLong());
    case Kind::Double: return QVariant(raw.toDouble());
    case Kind::Text: case Kind::Memo: return QVariant(raw.toString());
    }
    return raw;
}

Recordset::Recordset(std::shared_ptr<Database> db, const QString& source, const QVariantList& params)
    : db_(std::move(db)), params_(params)
{
    const QString s = source.trimmed();
    sql_ = isTableName(s) ? "SELECT * FROM " + (s.startsWith('[') ? s : quoteName(s)) : s;

    // Find out from the prepared statement whether every column comes from one
    // table that has `Index`: then the set can be a dynaset.
    Statement st(db_->handle(), sql_);
    const int n = st.columnCount();
    QString table;
    bool oneTable = n > 0;
    for (int i = 0; i < n; ++i) {
        const char* t = sqlite3_column_table_name(st.handle(), i);
        const char* o = sqlite3_column_origin_name(st.handle(), i);
        Column c{st.columnName(i), o ? QString::fromUtf8(o) : QString(), Kind::Text, true};
        if (!t) oneTable = false;
        else if (table.isEmpty()) table = QString::fromUtf8(t);
        else if (table != QString::fromUtf8(t)) oneTable = false;
        columns_.push_back(c);
    }
    const TableDef* def = table.isEmpty() ? nullptr : Catalogue::instance().table(table);
    bool hasIndex = false;
    for (auto& c : columns_) {
        const ColumnDef* cd = def && !c.origin.isEmpty() ? def->column(c.origin) : nullptr;
        if (cd) { c.kind = cd->kind; c.raw = false; }
        if (cd && cd->kind == Kind::AutoIndex) hasIndex = true;
    }
    for (int i = 0; i < int(columns_.size()); ++i)
        if (!byName_.contains(columns_[i].name.toLower())) byName_.insert(columns_[i].name.toLower(), i);

    dynaset_ = oneTable && def && hasIndex;
    table_ = table;
    if (dynaset_) {
        QStringList cols;
        for (const auto& c : columns_) cols << quoteName(c.origin);
        readSql_ = QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(cols.join(", "), quoteName(table_));
    }
    load();
}

void Recordset::load()
{
    // Read whole before anything is replaced: a read that fails leaves the
    // rows, and the row shown, as they were last read.
    std::vector<qint64> keys;
    std::vector<Row> snapshot;
    if (dynaset_) {
        // Only the keys are needed: asking for [Index] alone lets SQLite answer
        // from an index without reading whole rows.
        QString keyColumn;
        for (const auto& c : columns_)
            if (c.origin.compare("Index", Qt::CaseInsensitive) == 0) { keyColumn = c.name; break; }
        Statement& st = db_->prepared(QString("SELECT %1 FROM (%2)").arg(quoteName(keyColumn), sql_));
        st.bind(params_);
        while (st.step()) keys.push_back(st.int64(0));
        st.reset();
    } else {
        Statement st(db_->handle(), sql_);
        st.bind(params_);
        const int n = st.columnCount();
        while (st.step()) {
            Row r;
            r.reserve(n);
            for (int i = 0; i < n; ++i) r.push_back(st.value(i));
            snapshot.push_back(std::move(r));
        }
    }
    keys_ = std::move(keys);
    snapshot_ = std::move(snapshot);
    pos_ = 0;
    onDeleted_ = false;
    mode_ = EditMode::None;
    readCurrent();
}

void Recordset::readCurrent()
{
    current_.clear();
    currentGone_ = false;
    currentUnread_ = false;
    onDeleted_ = false;
    if (bof() || eof()) return;
    if (!dynaset_) {
        current_ = snapshot_[pos_];
        return;
    }
    // Until the row is read whole, the set has no row to give: a read that
    // fails part way must not leave a short row for a later field() to index.
    currentUnread_ = true;
    Statement& st = db_->prepared(readSql_);
    st.bind({keys_[pos_]});
    if (st.step()) {
        Row row;
        row.reserve(columns_.size());
        for (int i = 0; i < int(columns_.size()); ++i) row.push_back(st.value(i));
        current_ = std::move(row);
    } else {
        currentGone_ = true;
    }
    currentUnread_ = false;
    st.reset();
}

void Recordset::checkCurrent() const
{
    if (bof() || eof()) throw DbError(err::NoCurrentRecord, "No current record.");
    if (onDeleted_) throw DbError(err::NoCurrentRecord, "No current record.");
    if (currentGone_) throw DbError(err::RecordDeleted, "Record is deleted.");
    if (currentUnread_) throw DbError(err::NoCurrentRecord, "No current record.");
}

void Recordset::setAbsolutePosition(int pos)
{
    if (pos < 0 || pos >= count()) throw DbError(err::NoCurrentRecord, "No current record.");
    pos_ = pos;
    readCurrent();
}

void Recordset::moveFirst() { pos_ = 0; readCurrent(); }
void Recordset::moveLast() { pos_ = count() - 1; if (pos_ < 0) pos_ = 0; readCurrent(); }

void Recordset::moveNext()
{
    if (eof()) throw DbError(err::NoCurrentRecord, "No current record.");
    // After a delete the next row has already slid into this position.
    if (!onDeleted_) ++pos_;
    readCurrent();
}

void Recordset::movePrevious()
{
    if (bof()) throw DbError(err::NoCurrentRecord, "No current record.");
    --pos_;
    readCurrent();
}

bool Recordset::find(const QString& criteria, const QVariantList& params, int from, int step)
{
    noMatch_ = true;
    if (count() == 0) return false;
    if (!dynaset_) {
        // Snapshots are searched by loading the matching rows' positions.
        throw DbError(err::Generic, "Find is only available on a table's rows.");
    }
    QSet<qint64> matches;
    Statement st(db_->handle(), QString("SELECT [Index] FROM %1 WHERE %2").arg(quoteName(table_), criteria));
    st.bind(params);
    while (st.step()) matches.insert(st.int64(0));
    for (int i = from; i >= 0 && i < count(); i += step) {
        if (matches.contains(keys_[i])) {
            pos_ = i;
            noMatch_ = false;
            readCurrent();
            return true;
        }
    }
    return false;
}

bool Recordset::findFirst(const QString& c, const QVariantList& p) { return find(c, p, 0, 1); }
bool Recordset::findLast(const QString& c, const QVariantList& p) { return find(c, p, count() - 1, -1); }
bool Recordset::findNext(const QString& c, const QVariantList& p)
{
    return find(c, p, onDeleted_ ? pos_ : pos_ + 1, 1);
}
bool Recordset::findPrevious(const QString& c, const QVariantList& p) { return find(c, p, pos_ - 1, -1); }

qint64 Recordset::bookmark() const
{
    if (bof() || eof() || onDeleted_) throw DbError(err::NoCurrentRecord, "No current record.");
    if (!dynaset_) return pos_;
    return keys_[pos_];
}

std::vector<qint64> Recordset::bookmarks() const
{
    if (dynaset_) return keys_;
    std::vector<qint64> out(snapshot_.size());
    for (size_t i = 0; i < out.size(); ++i) out[i] = qint64(i);
    return out;
}

bool Recordset::contains(qint64 index) const
{
    if (!dynaset_) return index >= 0 && index < count();
    return std::find(keys_.begin(), keys_.end(), index) != keys_.end();
}

void Recordset::setBookmark(qint64 index)
{
    if (!dynaset_) { setAbsolutePosition(int(index)); return; }
    auto it = std::find(keys_.begin(), keys_.end(), index);
    if (it == keys_.end()) throw DbError(err::NoCurrentRecord, "No current record.");
    pos_ = int(it - keys_.begin());
    readCurrent();
}

void Recordset::addNew()
{
    if (!dynaset_) throw DbError(err::Generic, "Cannot update. Database or object is read-only.");
    buffer_.assign(columns_.size(), QVariant());
    dirty_.assign(columns_.size(), false);
    base_.clear();
    mode_ = EditMode::Add;
}

void Recordset::edit()
{
    if (!dynaset_) throw DbError(err::Generic, "Cannot update. Database or object is read-only.");
    checkCurrent();
    // What the caller has of the row is the measure of what it changes; the
    // edit itself starts from what the file holds now.
    Row had = current_;
    readCurrent();
    checkCurrent();
    if (had.size() != columns_.size()) had = current_;
    base_ = std::move(had);
    buffer_ = current_;
    dirty_.assign(columns_.size(), false);
    mode_ = EditMode::Edit;
}

void Recordset::cancelUpdate()
{
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
    base_.clear();
}

void Recordset::update()
{
    if (mode_ == EditMode::None) throw DbError(err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    QStringList names;
    QVariantList values;
    for (int i = 0; i < int(columns_.size()); ++i) {
        if (!dirty_[i]) continue;
        names << quoteName(columns_[i].origin);
        values << buffer_[i];
    }
    if (mode_ == EditMode::Add) {
        QString sql;
        if (names.isEmpty()) sql = QString("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(table_));
        else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i) marks << "?";
            sql = QString("INSERT INTO %1 (%2) VALUES (%3)").arg(quoteName(table_), names.join(", "), marks.join(", "));
        }
        db_->execute(sql, values);
        lastModified_ = db_->lastInsertId();
        keys_.push_back(lastModified_);
    } else {
        const qint64 key = keys_[pos_];
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names) sets << n + " = ?";
            values << key;
            const int changed = db_->execute(
                QString("UPDATE %1 SET %2 WHERE [Index] = ?").arg(quoteName(table_), sets.join(", ")), values);
            if (changed == 0) {
                mode_ = EditMode::None;
                currentGone_ = true;
                throw DbError(err::RecordDeleted, "Record is deleted.");
            }
        } else if (!db_->scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ?").arg(quoteName(table_)), {key}).isValid()) {
            mode_ = EditMode::None;
            currentGone_ = true;
            throw DbError(err::RecordDeleted, "Record is deleted.");
        }
        lastModified_ = key;
    }
    mode_ = EditMode::None;
    buffer_.clear();
    dirty_.clear();
    base_.clear();
    const bool keepOnDeleted = onDeleted_;
    if (!keepOnDeleted) readCurrent();
}

void Recordset::remove()
{
    if (!dynaset_) throw DbError(err::Generic, "Cannot update. Database or object is read-only.");
    checkCurrent();
    const qint64 key = keys_[pos_];
    const int changed = db_->execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(quoteName(table_)), {key});
    keys_.erase(keys_.begin() + pos_);
    current_.clear();
    onDeleted_ = true;
    if (changed == 0) throw DbError(err::RecordDeleted, "Record is deleted.");
}

void Recordset::requery(const QVariantList& params)
{
    const QVariantList had = params_;
    params_ = params;
    try {
        load();
    } catch (const DbError&) {
        // The rows stay those of the last read, so the parameters do too.
        params_ = had;
        throw;
    }
}

void Recordset::refresh()
{
    if (!onDeleted_) readCurrent();
}

int Recordset::fieldIndex(const QString& name) const { return byName_.value(name.toLower(), -1); }

QVariant Recordset::field(int i) const
{
    if (i < 0 || i >= int(columns_.size())) throw DbError(3265, "Item not found in this collection.");
    const Column& c = columns_[i];
    if (mode_ != EditMode::None) {
        // A caller that reads a column during the edit has the file's value
        // of it: what it sets afterwards is measured against that.
        if (mode_ == EditMode::Edit && !dirty_[i]) base_[i] = buffer_[i];
        return c.raw ? buffer_[i] : fromStorage(buffer_[i], c.kind);
    }
    checkCurrent();
    return c.raw ? current_[i] : fromStorage(current_[i], c.kind);
}

void Recordset::throwFieldNotFound(const QString& name) const
{
    // A column the program's table should have but the file's lacks: say so,
    // since no retry will help.
    const TableDef* def = table_.isEmpty() ? nullptr : Catalogue::instance().table(table_);
    if (dynaset_ && def && def->has(name) && sql_.startsWith("SELECT * FROM", Qt::CaseInsensitive))
        throw DbError(err::FieldNotFound,
                      QString("The column \"%1\" is missing from the table %2 of the database file.")
                          .arg(def->column(name)->name, def->name));
    throw DbError(err::FieldNotFound, "Item not found in this collection: " + name);
}

QVariant Recordset::field(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throwFieldNotFound(name);
    return field(i);
}

void Recordset::setField(int i, const QVariant& value)
{
    if (mode_ == EditMode::None) throw DbError(err::UpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    if (i < 0 || i >= int(columns_.size())) throw DbError(3265, "Item not found in this collection.");
    if (columns_[i].kind == Kind::AutoIndex) throw DbError(3164, "Field cannot be updated.");
    // An empty entry is stored as Null, never as a zero-length text.
    QVariant v = value;
    if (v.metaType().id() == QMetaType::QString && v.toString().isEmpty()) v = QVariant();
    buffer_[i] = toStorage(v);
    if (mode_ == EditMode::Add) {
        dirty_[i] = true;
        return;
    }
    // Setting a column back to the value the caller had undoes the change.
    dirty_[i] = !sameValue(i, buffer_[i], base_[i]);
    // A column not dirty is never written, so when a refresh could not read
    // the row there is nothing to take back and the value set may stay.
    if (!dirty_[i] && i < int(current_.size())) buffer_[i] = current_[i];
}

bool Recordset::isChanged(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throwFieldNotFound(name);
    return mode_ != EditMode::None && dirty_[i];
}

bool Recordset::sameValue(int i, const QVariant& a, const QVariant& b) const
{
    const Column& c = columns_[i];
    auto blank = [](const QVariant& v) { return !v.isValid() || v.isNull(); };
    if (c.raw) {
        if (blank(a) || blank(b)) return blank(a) && blank(b);
        return a == b;
    }
    const QVariant x = fromStorage(a, c.kind), y = fromStorage(b, c.kind);
    switch (c.kind) {
    case Kind::Text: case Kind::Memo:
        // A box shows Null and an empty text alike.
        return x.toString() == y.toString();
    case Kind::YesNo:
        // An unticked box shows Null and No alike.
        return x.toBool() == y.toBool();
    case Kind::Money:
        if (blank(x) || blank(y)) return blank(x) && blank(y);
        return x.value<Currency>() == y.value<Currency>();
    case Kind::Date:
        if (blank(x) || blank(y)) return blank(x) && blank(y);
        // A box that shows only the day of a stored date and time carries the day over.
        if (x.metaType().id() == QMetaType::QDate || y.metaType().id() == QMetaType::QDate) {
            const QDate dx = x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().date() : x.toDate();
            const QDate dy = y.metaType().id() == QMetaType::QDateTime ? y.toDateTime().date() : y.toDate();
            if (dx.isValid() && dy.isValid()) return dx == dy;
        }
        return x == y;
    case Kind::AutoIndex: case Kind::Long: case Kind::Double:
        if (blank(x) || blank(y)) return blank(x) && blank(y);
        return x.toDouble() == y.toDouble();
    }
    return x == y;
}

void Recordset::setField(const QString& name, const QVariant& value)
{
    const int i = fieldIndex(name);
    if (i < 0) throwFieldNotFound(name);
    setField(i, value);
}

} // namespace data
