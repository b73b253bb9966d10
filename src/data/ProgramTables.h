#pragma once
// Whose database a file is, told by its tables.
#include <QStringList>

namespace data {

// Whether a file's tables include one of ours: a file with tables but none of
// them is some other program's database, however it came by our file's name.
bool holdsCatalogueTable(const QStringList& tables);

} // namespace data
