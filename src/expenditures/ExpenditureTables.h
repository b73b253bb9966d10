#pragma once
// The table one expenditure screen or list works on. The entry screen and
// its archive twin (and the two lists) are the same classes; this
// configuration is all that tells them apart.
#include <QString>

namespace expenditures {

struct ExpenditureTables {
    QString table;          // the expenditure rows
    QString archiveTable;   // where the archive move puts a row ("" when there is no archive move)
    bool movesBalances = true;   // saves and deletes keep the account balances

    bool hasArchiveMove() const { return !archiveTable.isEmpty(); }

    static ExpenditureTables current() { return {"Expenditures", "ExpendituresArchive", true}; }
    // Archived expenditures: edited and deleted in place; no balance moves, nothing moves further.
    static ExpenditureTables archive() { return {"ExpendituresArchive", "", false}; }
};

} // namespace expenditures
