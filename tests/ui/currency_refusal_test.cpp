// The refusal of a money box, in the currency form and in the number form:
// its words, and the amount too large named instead, in every region the money screens serve.
#include "data/Currency.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using testing_support::inEveryRegion;
using testing_support::Region;

TEST(CurrencyRefusal, NamesTheTextOrTheLargestAmount)
{
    // The currency form's boxes and the number form's say the same but for their last words.
    const struct {
        QString (*refusal)(const QString&);
        const char* words;
    } forms[] = {{ui::currencyRefusal, "is not a valid currency format."},
                 {ui::numericRefusal, "is not a valid numerical value."}};
    inEveryRegion([&](const Region& region) {
        for (const auto& form : forms) {
            SCOPED_TRACE(form.words);
            for (const char* typed : {"abc", "12abc", "", "O'Brien", "´"})
                EXPECT_EQ(form.refusal(QString::fromUtf8(typed)),
                          "The value of '" + QString::fromUtf8(typed) + "' " + form.words)
                    << typed;
            // One past the largest amount, in the region's own decimal form.
            const QString tooLarge = testing_support::typedAmount("922337203685477.5808", region.locale);
            EXPECT_EQ(form.refusal(tooLarge), "The amount '" + tooLarge + "' is too large. The largest amount is "
                                                  + ui::moneyText(data::Currency::largest()) + ".");
        }
    });
}
