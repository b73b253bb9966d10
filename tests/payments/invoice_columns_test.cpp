// The payment pop-up's invoice columns: the number column widens into the
// list's spare room, then into what the other columns leave beside their
// widest text, never past either.
#include "payments/InvoiceColumns.h"

#include <gtest/gtest.h>

TEST(InvoiceColumns, TheNumberTakesTheRoomTheOtherColumnsLeave)
{
    struct Case {
        const char* name;
        std::vector<int> designed, needed;
        int room;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"fits as designed", {40, 0, 113, 70}, {30, 0, 100, 50}, 230, {40, 0, 113, 70}},
        {"the spare room first", {40, 0, 113, 70}, {30, 0, 120, 50}, 230, {40, 0, 120, 70}},
        {"then the last columns' slack", {40, 0, 113, 70}, {30, 0, 140, 50}, 230, {40, 0, 140, 50}},
        {"every slack taken, the rest cut", {40, 0, 113, 70}, {30, 0, 200, 50}, 230, {30, 0, 150, 50}},
        {"a hidden column gives nothing", {40, 0, 113, 70}, {30, 90, 200, 70}, 223, {30, 0, 123, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(payments::fittedWidths(c.designed, c.needed, 2, c.room), c.widths);
    }
}
