#pragma once
// A file an earlier version filled kept each item's Total Cost as its price
// plus its own tax to four decimals, so an invoice's lines did not add up to
// the SubTotal and Tax it bills. Each is written once as the invoice's lines
// are now worked out (data::lineTotals); the invoices' SubTotal, Tax and
// balances, what was billed, are left as they are. The file's own version
// number (SQLite's user_version) then says it is done.
#include "data/Database.h"

#include <functional>

namespace app {

// The file's version once its items' Total Cost add up to what their invoices bill.
constexpr int kLineTotalsVersion = 1;

// Whether the file has items still to restate (an older file that has any).
bool itemTotalsDue(data::Database& db);

// Restates every item of the file, invoices and archived invoices, in one
// transaction (all or nothing), and gives the file the version that says so;
// a file at that version already is left alone. `progress`, when given, is
// told the items looked at so far and of how many, from 0 to the end.
void restateItemTotals(data::Database& db, const std::function<void(qint64 done, qint64 total)>& progress = {});

} // namespace app
