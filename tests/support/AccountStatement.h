#pragma once
// The client's statement (the Account History) as it prints: its rows by
// date, each with the Balance it says, and the client's Current Balance under them.
#include "data/Database.h"

#include <QtGlobal>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The printed statement's last row's Balance, and the Current Balance under
// the rows, as the region shows them (a statement with no row fails the test).
std::pair<std::string, std::string> statementEnd(const std::shared_ptr<data::Database>& db, qint64 client);

// Every printed row of the statement, in its order, as "Payment -> Balance"
// the way the region shows them; the Current Balance under them as the last entry.
std::vector<std::string> statementRows(const std::shared_ptr<data::Database>& db, qint64 client);

} // namespace testing_support
