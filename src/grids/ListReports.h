#pragma once
// A list's report picker: its built-in entries, then the layouts found in its
// folder under "Data Reports", and where each chosen layout is run from.
#include "grids/ListDefinition.h"

#include <QString>
#include <QStringList>

namespace grids {

// Built-in entries first, then the folder's files ending in ".rpt" or ".txt"
// (compared as written), in the order the folder lists them.
QStringList reportEntries(const ListDefinition& def, const QString& programFolder);
// A layout found in the list's report folder runs from there; the built-in
// layouts from the program folder.
QString reportPath(const ListDefinition& def, const QString& programFolder, const QString& choice);
// The report selection of this workstation's ticked rows: {Clients.Select} = 'x1111'.
QString markSelection(const QString& table, const QString& rowMark);

} // namespace grids
