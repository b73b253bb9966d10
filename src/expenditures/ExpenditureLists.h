#pragma once
// The expenditures list and the archived expenditures list: one list
// description each, the same columns and kinds on their own table, layout
// keys, report list and window keys.
#include "grids/ListDefinition.h"

namespace expenditures {

const grids::ListDefinition& expendituresListDefinition();
const grids::ListDefinition& expendituresArchiveListDefinition();

} // namespace expenditures
