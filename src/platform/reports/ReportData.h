#pragma once
// The records of one run: the layout's tables joined, narrowed by the run's
// selection formulas and put in order (groups, then the run's sort field,
// then the layout's own order). Values are typed by the column kinds: money
// as data::Currency, dates as QDate, yes/no as bool.
#include "data/Catalogue.h"
#include "data/Database.h"
#include "platform/reports/Layout.h"
#include "platform/reports/ReportRequest.h"
#include "platform/reports/Selection.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace reports {

struct ReportRecords {
    QStringList fields;                 // "Alias.Column", as the catalogue spells them
    QList<data::Kind> kinds;
    std::vector<std::vector<QVariant>> rows;

    int fieldIndex(const QString& aliasDotColumn) const { return index_.value(aliasDotColumn.toLower(), -1); }
    void addField(const QString& name, data::Kind kind)
    {
        index_.insert(name.toLower(), int(fields.size()));
        fields << name;
        kinds << kind;
    }

private:
    QHash<QString, int> index_;
};

// The query a run makes (exposed so tests can see that values stay bound).
struct ReportQuery {
    QString sql;
    QVariantList params;
};

ReportQuery buildQuery(data::Database& db, const Layout& layout, const ReportRequest& request, ReportRecords* shape);
ReportRecords loadRecords(data::Database& db, const Layout& layout, const ReportRequest& request);

} // namespace reports
