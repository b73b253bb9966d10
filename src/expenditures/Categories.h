#pragma once
// The expenditure categories: sixteen fixed ones, each an option on the
// entry screen with the text it stores in `Category`, and "Other Expenses:"
// whose free text is a category of the user's own. The vendor memory finds the
// category last used for a payee.
#include "data/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace expenditures {

struct CategoryOption {
    const char* name;      // the option's control name
    const char* caption;   // what the screen shows beside it
    const char* stored;    // what `Category` holds ("" for Other: its text)
};

// The seventeen options in the order the save tests them; Other is last.
const std::vector<CategoryOption>& categoryOptions();
constexpr const char* kInTownTravel = "In-Town Travel";
constexpr const char* kOtherStored = "Other";

// The option that shows a stored category: a fixed option whose stored text
// equals it exactly, else "optOther" for any other text, blanks included;
// nullopt for an empty or Null category.
std::optional<QString> optionForStored(const QString& category);
// What an option stores: its fixed text, or for Other the typed text or "Other".
QString storedForOption(const QString& option, const QString& otherText = {});

// A user category: not blank and none of the sixteen fixed texts nor "Other"
// (compared exactly: letter case and spaces count).
bool isUserCategory(const QString& category);
// The distinct user categories in the order the table returns them, untrimmed;
// spellings that differ only in letter case are one category.
QStringList userCategories(data::Database& db, const QString& table = "Expenditures");

// The vendor memory: the category of the payee's most recently entered
// expenditure (highest Index), or nullopt when the payee has none or its
// latest row has no category.
std::optional<QString> lastCategoryForVendor(data::Database& db, const QString& paidTo,
                                             const QString& table = "Expenditures");

// The distinct non-blank values of one text column (payees, destinations),
// untrimmed, in the order they were first entered; values that differ only in
// letter case are one, spelled as first entered. `listed`, when given, says
// which values may be listed at all.
QStringList distinctValues(data::Database& db, const QString& table, const QString& column,
                           const std::function<bool(const QString&)>& listed = {});

// The distance last travelled to a destination (lowest Index first), empty
// when no row has one.
QString distanceForDestination(data::Database& db, const QString& destination, const QString& table = "Expenditures");

} // namespace expenditures
