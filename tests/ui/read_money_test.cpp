// The one reader of typed money: what it takes, what it refuses rather than
// change, and the words of the refusal, in every region the money screens serve.
#include "data/Currency.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"

#include <gtest/gtest.h>

using data::Currency;
using testing_support::inEveryRegion;
using testing_support::Region;
using testing_support::typedAmount;

TEST(ReadMoney, TakesWhatWasTypedOrRefusesIt)
{
    struct Case {
        const char* typed;   // plain digits; the region's decimal sign is put in
        const char* value;   // nullptr: refused
    };
    const Case cases[] = {
        {"25", "25"},
        {"0", "0"},
        {"-50", "-50"},
        {"0.0125", "0.0125"},
        {"12.3456", "12.3456"},
        {"12.34560", "12.3456"},        // a zero past the fourth decimal changes nothing
        {"12.34567", nullptr},          // a fifth decimal would be rounded away unseen
        {"0.00005", nullptr},
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5807", "-922337203685477.5807"},
        {"922337203685477.5808", nullptr},
        {"99999999999999999", nullptr},
        {"abc", nullptr},
        {"", nullptr},
        {"1.2.3", nullptr},
    };
    inEveryRegion([&](const Region& region) {
        for (const Case& c : cases) {
            const QString typed = typedAmount(c.typed, region.locale);
            SCOPED_TRACE(typed.toStdString());
            const auto v = ui::readMoney(typed);
            if (c.value) {
                ASSERT_TRUE(v.has_value());
                EXPECT_EQ(*v, *Currency::parse(c.value));
            } else {
                EXPECT_FALSE(v.has_value());
            }
        }
    });
}

TEST(ReadMoney, ReadsBackEveryAmountAsTheProgramWritesIt)
{
    // A stored four-decimal rate, shown with every decimal it keeps, can be typed back as it stands.
    inEveryRegion([&](const Region&) {
        for (const char* plain : {"0.0125", "1.25", "-3.5", "1234567.8901", "922337203685477.5807", "0"}) {
            const Currency c = *Currency::parse(plain);
            SCOPED_TRACE(c.formatAsKept().toStdString());
            EXPECT_EQ(ui::readMoney(c.formatAsKept()), c);
            EXPECT_EQ(ui::readMoney(c.format()), c.rounded(2));
        }
    });
}

TEST(ReadMoney, RefusalNamesTheFifthDecimal)
{
    inEveryRegion([&](const Region& region) {
        const QString typed = typedAmount("12.34567", region.locale);
        const QString words = "The value of '" + typed + "' has more than four decimals. Enter at most four decimals.";
        EXPECT_EQ(ui::currencyRefusal(typed), words);
        EXPECT_EQ(ui::numericRefusal(typed), words);
        EXPECT_EQ(ui::currencyRefusal(typedAmount("12.34560", region.locale)),
                  "The value of '" + typedAmount("12.34560", region.locale) + "' is not a valid currency format.");
    });
}

// Whether a typed amount starts an edit: it differs when its box would show
// it otherwise than the stored amount, to the cent or to every decimal kept.
TEST(ReadMoney, ATypedAmountDiffersFromTheStoredOneByWhatItsBoxShows)
{
    using ui::AmountShown;
    struct Case {
        const char* typed;    // plain digits; the region's decimal sign is put in
        const char* stored;   // nullptr: the box shows nothing for it
        AmountShown shown;
        bool differs;
    };
    const Case cases[] = {
        {"12", "12", AmountShown::Cents, false},
        {"12.00", "12", AmountShown::Cents, false},
        {"12.001", "12", AmountShown::Cents, false},     // shown as $12.00 either way
        {"12.01", "12", AmountShown::Cents, true},
        {"12.3456", "12.35", AmountShown::Cents, false},
        {"12.001", "12", AmountShown::AsKept, false},    // typed, it is kept as $12.00
        {"12.125", "12.12", AmountShown::Cents, true},   // $12.13: half away from zero
        {"12.12495", "12.12", AmountShown::Cents, false},
        {"12.3456", "12.3456", AmountShown::AsKept, false},   // the very amount stored, in any form
        {"12.34560", "12.3456", AmountShown::AsKept, false},
        {"12.345", "12.3456", AmountShown::AsKept, true},     // typed, it is kept as $12.35
        {"12.351", "12.35", AmountShown::AsKept, false},
        {"0", "0", AmountShown::AsKept, false},
        {"", "12", AmountShown::Cents, true},
        {"", "0", AmountShown::AsKept, true},            // an emptied box is no amount
        {"abc", "12", AmountShown::Cents, true},
        {"12.34567", "12.3457", AmountShown::AsKept, true},   // kept as $12.35
        {"12.34567", "12.35", AmountShown::AsKept, false},
        {"", nullptr, AmountShown::Cents, false},
        {"0", nullptr, AmountShown::Cents, true},
        {"abc", nullptr, AmountShown::AsKept, true},
    };
    inEveryRegion([&](const Region& region) {
        for (const Case& c : cases) {
            const QString typed = typedAmount(c.typed, region.locale);
            SCOPED_TRACE(typed.toStdString() + " against " + (c.stored ? c.stored : "nothing"));
            const std::optional<Currency> stored = c.stored ? Currency::parse(c.stored) : std::nullopt;
            EXPECT_EQ(ui::typedAmountDiffers(typed, stored, c.shown), c.differs);
        }
    });
}

// A money box or cell that keeps what is typed to the cent its currency text
// shows: every digit typed counts, an exact half goes away from zero, and a
// fifth decimal is no reason to refuse; only a number no amount holds even to
// the cent is. The amount a box was filled with stays while the text reads as it.
TEST(ReadMoney, ToTheCentItReadsEveryDigitAndRoundsHalfAwayFromZero)
{
    using ui::AmountTyped;
    struct Case {
        const char* typed;   // plain digits; the region's decimal sign is put in
        const char* cents;   // nullptr: refused
    };
    const Case cases[] = {
        {"12.3456", "12.35"},
        {"12.125", "12.13"},
        {"-12.125", "-12.13"},
        {"12.135", "12.14"},
        {"12.12495", "12.12"},    // not 12.1250 first and then 12.13
        {"12.34567", "12.35"},
        {"0.005", "0.01"},
        {"-0.005", "-0.01"},
        {"0.00499", "0"},
        {"922337203685477.5807", "922337203685477.58"},
        {"922337203685477.5849", "922337203685477.58"},
        {"-922337203685477.5849", "-922337203685477.58"},
        {"922337203685477.585", nullptr},
        {"-922337203685477.585", nullptr},
        {"abc", nullptr},
        {"", nullptr},
    };
    inEveryRegion([&](const Region& region) {
        for (const Case& c : cases) {
            const QString typed = typedAmount(c.typed, region.locale);
            SCOPED_TRACE(typed.toStdString());
            const auto v = ui::readMoney(typed, AmountTyped::ToTheCent);
            if (c.cents) {
                ASSERT_TRUE(v.has_value());
                EXPECT_EQ(*v, *Currency::parse(c.cents));
                EXPECT_EQ(ui::typedOver(typed, std::nullopt), v);
            } else {
                EXPECT_FALSE(v.has_value());
            }
        }
        // Refused only where no amount holds it, in the amount's words.
        const QString tooLarge = typedAmount("922337203685477.585", region.locale);
        EXPECT_EQ(ui::currencyRefusal(tooLarge), "The amount '" + tooLarge + "' is too large. The largest amount is " +
                                                    ui::moneyText(Currency::largest()) + ".");
        // A box filled with 12.3456 keeps it while its text reads as that very amount.
        const Currency stored = *Currency::parse("12.3456");
        EXPECT_EQ(ui::typedOver(stored.formatAsKept(), stored), stored);
        EXPECT_EQ(ui::typedOver(typedAmount("12.3456", region.locale), stored), stored);
        EXPECT_EQ(ui::typedOver(typedAmount("12.345", region.locale), stored), Currency::parse("12.35"));
        EXPECT_EQ(ui::typedOver(stored.format(), stored), Currency::parse("12.35"));
    });
}
