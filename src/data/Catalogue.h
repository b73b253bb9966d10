#pragma once
// The fourteen tables and their columns, in the order the program relies on.
// Every screen, the list browser and the report engine read kinds from here.
#include <QList>
#include <QString>
#include <QStringList>

namespace data {

enum class Kind { AutoIndex, Text, Memo, Money, Date, YesNo, Long, Double };

struct ColumnDef {
    QString name;
    Kind kind = Kind::Text;
    int size = 255;                 // text width; 0 for other kinds
    bool zeroLengthAllowed = true;  // text columns only
    bool unique = false;            // case-insensitive unique index
    bool lookup = false;            // plain index: rows are looked up by this column
    QString lookupThen;             // and within one value, read in this column's order
    // Added to a table that files from before already hold: such a file gets
    // it when it is opened (it is no damage), empty in the rows it had.
    bool addedLater = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;

    const ColumnDef* column(const QString& name) const;   // case-insensitive
    int columnIndex(const QString& name) const;           // -1 if absent
    QStringList columnNames() const;
    bool has(const QString& name) const { return columnIndex(name) >= 0; }
};

class Catalogue {
public:
    static const Catalogue& instance();
    const QList<TableDef>& tables() const { return tables_; }
    const TableDef* table(const QString& name) const;    // case-insensitive
    // CREATE TABLE and CREATE INDEX statements for one table.
    static QStringList createStatements(const TableDef& t);
    // A column's definition in a CREATE TABLE or an ALTER TABLE ... ADD COLUMN.
    static QString columnDefinition(const ColumnDef& c);
    // The lookup indexes of one table (also run on older files that lack them).
    static QStringList lookupIndexStatements(const TableDef& t);
    // "Payments Client Name", or "Payments Client Name Date" for an index
    // that orders each client's rows by date.
    static QString lookupIndexName(const TableDef& t, const ColumnDef& c);

private:
    Catalogue();
    QList<TableDef> tables_;
};

// Brackets a table or column name for query text: Client Name -> [Client Name].
QString quoteName(const QString& name);

} // namespace data
