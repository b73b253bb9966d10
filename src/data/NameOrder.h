#pragma once
// The one order of names and other texts the user reads in a list: the
// desktop's, as its region sorts them ("Ärztekammer" beside "Arnold", not
// after "Zander"), letter case aside. The engine's own orders (BINARY, and
// NOCASE, which folds only A to Z) put every letter outside A to Z after Z.
// Every query that orders texts for the user orders them through this, so a
// drop-down, Previous/Next, a list and a report agree. Plain names (letters
// A to Z, digits, spaces) are compared by their bytes, case aside, in regions
// whose alphabet orders them so; every other pair goes to the collator.
#include <QString>

struct sqlite3;

namespace data {

// The engine's name of the order, known on every handle data::Database opens.
inline constexpr const char* kDesktopOrder = "DESKTOP";

// `expression` ordered the desktop's way, for an ORDER BY ("[Client Name] COLLATE DESKTOP").
inline QString inDesktopOrder(const QString& expression) { return expression + " COLLATE " + kDesktopOrder; }

// Makes the order known on a handle; the region is the one data::userLocale() names when it is made.
void defineDesktopOrder(sqlite3* db);

} // namespace data
