/*
 * Checks that settings survive from one store object to the next over the same file, that loosely
 * typed text still yields a number, and that window placements have their defaults. The tests
 * share no state; the first keeps its file in a temporary folder.
 */
#include "data/Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data;

TEST(Settings, RoundTripKeepsExactNames)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/s.ini";
    {
        // The inner scope ends the writing store before a second one opens the same path, so the
        // values must outlive the object that wrote them.
        SettingsStore s(path);
        s.write("Grid Settings", "Expentitures Grid", "GridExpenseField0Name", "Date");
        s.write("Grid Settings", "Clients Grid", "GridClientenseNumFields", "3");
        s.write("WindowSizing", "Dictalyne", "expendarchWindowTop", "150");
        s.write("Options", "Dictalyne", "TaxRate", "");
        s.write("Reports", "Dictalyne", "Odd/Name\\Key", "v");
    }
    SettingsStore s(path);
    EXPECT_EQ(s.read("Grid Settings", "Expentitures Grid", "GridExpenseField0Name"), "Date");
    EXPECT_EQ(s.read("Grid Settings", "Clients Grid", "GridClientenseNumFields", "0"), "3");
    // Only the key is passed: the helper itself supplies the "WindowSizing" and "Dictalyne" used
    // in the write above.
    EXPECT_EQ(GetWindowSetting(s, "expendarchWindowTop", "0"), "150");
    // An existing empty value is not the default.
    EXPECT_EQ(s.read("Options", "Dictalyne", "TaxRate", "0"), "");
    EXPECT_EQ(s.read("Options", "Dictalyne", "Missing", "dflt"), "dflt");
    EXPECT_EQ(s.read("Reports", "Dictalyne", "Odd/Name\\Key"), "v");
    s.deleteSection("Grid Settings", "Clients Grid");
    EXPECT_EQ(s.read("Grid Settings", "Clients Grid", "GridClientenseNumFields", "0"), "0");
    EXPECT_EQ(s.read("Grid Settings", "Expentitures Grid", "GridExpenseField0Name"), "Date");
}

TEST(Settings, TolerantNumberParse)
{
    struct Case { const char* text; double value; };
    // The leading number counts and the rest is dropped: "12abc" gives 12, and "1e", an exponent
    // without digits, gives 1. Blanks between digits are skipped.
    const Case cases[] = {
        {"1234.5", 1234.5}, {"7 400", 7400}, {"", 0}, {"abc", 0}, {"12abc", 12}, {"-15", -15},
        {" 3.25 ", 3.25}, {"&HFF", 255}, {"1e3", 1000}, {"1e", 1}, {".5", 0.5}, {"-", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(tolerantNumber(c.text), c.value) << c.text;
}

TEST(Settings, PlacementDefaults)
{
    ASSERT_EQ(placementDefaults().size(), 16u);
    const auto* m = placementDefault("ClientWindow");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->height, 7305);
    EXPECT_EQ(m->width, 7440);
    EXPECT_EQ(m->left, 3200);
}
