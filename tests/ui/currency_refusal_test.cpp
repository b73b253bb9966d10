// The one refusal of a money box in the currency form: its words, and the
// amount too large named instead, in every region the money screens serve.
#include "data/Currency.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using testing_support::inEveryRegion;
using testing_support::Region;

TEST(CurrencyRefusal, NamesTheTextOrTheLargestAmount)
{
    inEveryRegion([](const Region& region) {
        for (const char* typed : {"abc", "12abc", "", "O'Brien", "´"})
            EXPECT_EQ(ui::currencyRefusal(QString::fromUtf8(typed)),
                      "The value of '" + QString::fromUtf8(typed) + "' is not a valid currency format.")
                << typed;
        // One past the largest amount, in the region's own decimal form.
        const QString tooLarge = testing_support::typedAmount("922337203685477.5808", region.locale);
        EXPECT_EQ(ui::currencyRefusal(tooLarge), "The amount '" + tooLarge + "' is too large. The largest amount is "
                                                     + ui::moneyText(data::Currency::largest()) + ".");
    });
}
