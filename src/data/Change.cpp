/*
 * Flattens a caught database error into values that outlive the exception.
 */
#include "data/Change.h"

#include "data/AmountLimit.h"

namespace data {

ChangeFailure changeFailure(const DbError& e)
{
    return ChangeFailure{e.number(), e.text(), isAmountTooLarge(e)};
}

} // namespace data
