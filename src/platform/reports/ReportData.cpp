#include "platform/reports/ReportData.h"

#include "data/Recordset.h"
#include "platform/reports/ReportError.h"

namespace reports {

namespace {

struct Source {
    QString alias;
    QString table;      // the table actually read
    const data::TableDef* def = nullptr;
    QStringList columns;
};

QString realTable(const QString& alias, const QString& table, const ReportRequest& r)
{
    for (auto it = r.tableLocations.begin(); it != r.tableLocations.end(); ++it)
        if (it.key().compare(alias, Qt::CaseInsensitive) == 0) return it.value();
    return table;
}

class Builder {
public:
    Builder(data::Database& db, const Layout& l, const ReportRequest& r) : db_(db), layout_(l), request_(r)
    {
        add(l.source.alias, l.source.table);
        for (const Join& j : l.source.joins) add(j.alias, j.table);
    }

    ReportQuery build(ReportRecords* shape)
    {
        QStringList select;
        for (const Source& s : sources_) {
            for (const QString& c : s.columns) {
                select << data::quoteName(s.alias) + "." + data::quoteName(c);
                const data::ColumnDef* cd = s.def ? s.def->column(c) : nullptr;
                shape->addField(s.alias + "." + (cd ? cd->name : c), cd ? cd->kind : data::Kind::Text);
            }
        }
        QString sql = "SELECT " + select.join(", ") + " FROM " + data::quoteName(sources_[0].table) + " AS "
                      + data::quoteName(sources_[0].alias);
        for (int i = 0; i < layout_.source.joins.size(); ++i) {
            const Join& j = layout_.source.joins[i];
            const Source& s = sources_[i + 1];
            if (j.type == Join::Type::Single) {
                sql += " LEFT JOIN (SELECT * FROM " + data::quoteName(s.table) + " LIMIT 1) AS " + data::quoteName(s.alias) + " ON 1";
                continue;
            }
            sql += (j.type == Join::Type::Inner ? " INNER JOIN " : " LEFT JOIN ") + data::quoteName(s.table) + " AS "
                   + data::quoteName(s.alias) + " ON " + data::quoteName(s.alias) + "." + data::quoteName(j.column) + " = "
                   + layoutField(j.to);
        }

        ReportQuery q;
        QStringList where;
        for (const QString& f : {request_.selectionFormula, request_.selectionFormula2}) {
            const SqlCondition c = translateSelection(f, [this](const QString& t, const QString& c, data::Kind* k) {
                return resolve(t, c, k, err::BadFormula, "selection formula");
            });
            if (c.sql.isEmpty()) continue;
            where << c.sql;
            q.params << c.params;
        }
        if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");

        QStringList order;
        for (const QString& g : layout_.groups) order << layoutField(g);
        const QString sf = request_.sortField.trimmed();
        if (!sf.isEmpty()) {
            QString body = sf;
            bool desc = false;
            if (body.startsWith('+') || body.startsWith('-')) { desc = body.startsWith('-'); body = body.mid(1).trimmed(); }
            QString t, c;
            if (!body.startsWith('{') || !splitFieldName(body, &t, &c))
                throw ReportError(err::BadSortField, QString("The sort field %1 is not a field such as +{Table.Column}.").arg(sf));
            order << resolve(t, c, nullptr, err::BadSortField, "sort field") + (desc ? " DESC" : "");
        }
        for (const SortKey& k : layout_.source.sort) order << layoutField(k.field) + (k.descending ? " DESC" : "");
        // Ties keep the order the rows were entered in.
        for (const Source& s : sources_)
            if (s.columns.contains("Index") && (&s == &sources_[0] || !isSingle(s.alias)))
                order << data::quoteName(s.alias) + "." + data::quoteName("Index");
        sql += " ORDER BY " + order.join(", ");
        q.sql = sql;
        return q;
    }

private:
    bool isSingle(const QString& alias) const
    {
        for (const Join& j : layout_.source.joins)
            if (j.alias == alias) return j.type == Join::Type::Single;
        return false;
    }

    void add(const QString& alias, const QString& table)
    {
        Source s;
        s.alias = alias;
        s.table = realTable(alias, table, request_);
        if (!db_.tableExists(s.table)) {
            // Table names are case-insensitive in the file; match the stored spelling.
            for (const QString& t : db_.tableNames())
                if (t.compare(s.table, Qt::CaseInsensitive) == 0) s.table = t;
        }
        if (!db_.tableExists(s.table))
            throw ReportError(err::DataFailure, QString("The report %1 reads the table %2, which the database does not hold.")
                                                    .arg(layout_.title, s.table));
        s.def = data::Catalogue::instance().table(s.table);
        s.columns = db_.columnNames(s.table);
        sources_ << s;
    }

    const Source* source(const QString& name) const
    {
        for (const Source& s : sources_)
            if (s.alias.compare(name, Qt::CaseInsensitive) == 0) return &s;
        // A formula may name the table actually read (InvoicesArchive for an archive run).
        for (const Source& s : sources_)
            if (s.table.compare(name, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }

    QString resolve(const QString& table, const QString& column, data::Kind* kind, int errNo, const char* what) const
    {
        const Source* s = source(table);
        if (!s)
            throw ReportError(errNo, QString("The %1 names the table %2, which the report %3 does not read.")
                                         .arg(what, table, layout_.title));
        for (const QString& c : s->columns) {
            if (c.compare(column, Qt::CaseInsensitive) != 0) continue;
            if (kind) {
                const data::ColumnDef* cd = s->def ? s->def->column(c) : nullptr;
                *kind = cd ? cd->kind : data::Kind::Text;
            }
            return data::quoteName(s->alias) + "." + data::quoteName(c);
        }
        throw ReportError(errNo, QString("The %1 names the field {%2.%3}, which the table %4 does not have.")
                                     .arg(what, table, column, s->table));
    }

    QString layoutField(const QString& f) const
    {
        QString t, c;
        splitFieldName(f, &t, &c);
        return resolve(t, c, nullptr, err::BadLayout, "report layout");
    }

    data::Database& db_;
    const Layout& layout_;
    const ReportRequest& request_;
    QList<Source> sources_;
};

} // namespace

ReportQuery buildQuery(data::Database& db, const Layout& layout, const ReportRequest& request, ReportRecords* shape)
{
    return Builder(db, layout, request).build(shape);
}

ReportRecords loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request)
{
    ReportRecords out;
    const ReportQuery q = buildQuery(db, layout, request, &out);
    std::vector<data::Row> raw;
    try {
        raw = db.rows(q.sql, q.params);
    } catch (const data::DbError& e) {
        throw ReportError(err::DataFailure, QString("The records of the report %1 cannot be read: %2").arg(layout.title, e.text()));
    }
    out.rows.reserve(raw.size());
    const int n = int(out.fields.size());
    for (const data::Row& r : raw) {
        std::vector<QVariant> typed(n);
        for (int i = 0; i < n && i < int(r.size()); ++i) typed[i] = data::Recordset::fromStorage(r[i], out.kinds[i]);
        out.rows.push_back(std::move(typed));
    }
    return out;
}

} // namespace reports
