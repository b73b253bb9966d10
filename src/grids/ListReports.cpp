/*
 * Gathers the reports a list offers, resolves a chosen one to a path and builds its row filter.
 */
#include "grids/ListReports.h"

#include <QDir>
#include <QFileInfo>

namespace grids {

QStringList reportEntries(const ListDefinition& def, const QString& programFolder)
{
    QStringList out = def.reports.builtIns;
    const QDir dir(programFolder + "/" + def.reports.folder);
    // Without a folder name, dir would be the program folder itself, which exists.
    if (def.reports.folder.isEmpty() || !dir.exists()) return out;
    for (const QString& f : dir.entryList(QDir::Files, QDir::Unsorted))
        if (f.endsWith(".rpt") || f.endsWith(".txt")) out << f;
    return out;
}

QString reportPath(const ListDefinition& def, const QString& programFolder, const QString& choice)
{
    // A built-in name wins over a folder file of the same name.
    if (!def.reports.builtIns.contains(choice) && !def.reports.folder.isEmpty()) {
        const QString found = programFolder + "/" + def.reports.folder + "/" + choice;
        if (QFileInfo(found).isFile()) return found;
    }
    // Also the fallback, unchecked, when the folder holds no such file.
    return programFolder + "/" + choice;
}

QString markSelection(const QString& table, const QString& rowMark)
{
    QString mark = rowMark;
    // Doubled quotes stay inside the literal: a'b gives 'a''b'.
    mark.replace("'", "''");
    return "{" + table + ".Select} = '" + mark + "'";
}

} // namespace grids
