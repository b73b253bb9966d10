// Invoice numbers: digits, parts in front, and the uniqueness suffix.
#include "invoices/InvoiceNumbering.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>
#include <set>

using namespace invoices;

// Each row pairs two part names and a digit format with the exact text expected, parts first and
// digits last, joined by single spaces. A part that yields no text drops out together with its
// space, as the Web Site row shows with plain 0005. The digit count is a minimum and never cuts:
// 1234567890 keeps its ten digits under a minimum of 9, while 5 under a minimum of 8 becomes
// 00000005. A format that isn't recognised gives the bare digits.
TEST(InvoiceNumbering, Examples)
{
    // A fixed date keeps the Year rows at 2026 whatever day the test runs.
    const QDate today(2026, 12, 13);
    const NumberingClient acme{"Acme Ltd", "555 0100", "555 0199"};
    struct Case { const char* p1; const char* p2; const char* format; qint64 index; NumberingClient client; const char* expected; };
    const Case cases[] = {
        {"Client Name", "Phone", "Minimum of 5 Digits", 42, acme, "Acme Ltd 555 0100 00042"},
        {"Client Name", "Phone", "Minimum of 5 Digits", 42, {"Acme Ltd", "", ""}, "Acme Ltd 00042"},
        {"", "", "No leading Zeros", 42, acme, "42"},
        {"Year", "Year", "Minimum of 5 Digits", 42, acme, "2026 2026 00042"},
        {"Phone", "Client Name", "Minimum of 3 Digits", 7, acme, "555 0100 Acme Ltd 007"},
        {"Fax", "Phone", "", 42, {"Acme Ltd", "555 0100", ""}, "555 0100 42"},
        {"", "", "Minimum of 9 Digits", 1234567890, acme, "1234567890"},
        {"", "", "Minimum of 8 Digits", 5, acme, "00000005"},
        {"", "", "something else", 5, acme, "5"},
        {"Web Site", "", "Minimum of 4 Digits", 5, acme, "0005"},
    };
    for (const Case& c : cases) {
        const NumberSettings s{c.p1, c.p2, c.format};
        EXPECT_EQ(invoiceNumberBase(c.index, s, c.client, today), c.expected) << c.p1 << "/" << c.p2 << "/" << c.format;
    }
}

TEST(InvoiceNumbering, SuffixesMakeTheNumberUnique)
{
    std::set<QString> taken;
    // Captured by reference, so each number inserted below counts as taken at the next call.
    auto exists = [&taken](const QString& n) { return taken.count(n) > 0; };
    const QString base = "Acme [#1] Ltd 00042";   // a name holding " [#" keeps its text
    EXPECT_EQ(uniqueInvoiceNumber(base, exists), base);
    taken.insert(base);
    EXPECT_EQ(uniqueInvoiceNumber(base, exists), base + " [#2]");
    taken.insert(base + " [#2]");
    EXPECT_EQ(uniqueInvoiceNumber(base, exists), base + " [#3]");
    // With the base and [#2] already in the set, this fills every suffix up to 99, so the first
    // free one has three digits.
    for (int n = 3; n <= 99; ++n) taken.insert(base + " [#" + QString::number(n) + "]");
    EXPECT_EQ(uniqueInvoiceNumber(base, exists), base + " [#100]");
    // Past the hundredth it never hands out a number another invoice holds.
    taken.insert(base + " [#100]");
    EXPECT_EQ(uniqueInvoiceNumber(base, exists), base + " [#101]");
}

// Runs the same suffix search against a real database instead of a set.
TEST(InvoiceNumbering, LooksUpCurrentInvoicesOnly)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    auto& db = *ws->state.gDatabase;
    db.execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('acme ltd 00042')");
    // Were this archived row counted, the first expected number below would end in [#3].
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number]) VALUES ('Acme Ltd 00042 [#2]')");
    const NumberSettings s{"Client Name", "Phone", "Minimum of 5 Digits"};
    // Letter case is ignored, as the unique index ignores it; the archive is not consulted.
    EXPECT_EQ(makeInvoiceNumber(db, 42, s, {"Acme Ltd", "", ""}, QDate(2026, 1, 1)), "Acme Ltd 00042 [#2]");
    // A name with an apostrophe is looked up as it is.
    db.execute("INSERT INTO Invoices ([Invoice Number]) VALUES (?)", {QString("O'Brien 00043")});
    EXPECT_EQ(makeInvoiceNumber(db, 43, s, {"O'Brien", "", ""}, QDate(2026, 1, 1)), "O'Brien 00043 [#2]");
}

TEST(InvoiceNumbering, SettingsDefaults)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    NumberSettings s = NumberSettings::fromStore(*ws->settings);
    EXPECT_EQ(s.part1, "Client Name");
    EXPECT_EQ(s.part2, "Phone");
    EXPECT_EQ(s.format, "Minimum of 5 Digits");
    // A stored value has to win over the default, so part2 must stop reading Phone.
    ws->settings->write("Reports", "Dictalyne", "DefInvField2", "");
    // Settings are read afresh, since s was filled before the write.
    s = NumberSettings::fromStore(*ws->settings);
    EXPECT_EQ(s.part2, "");
}
