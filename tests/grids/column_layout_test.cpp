/*
 * Saves a client list's column layout to a settings file, damages it in various ways and loads it
 * again. saveLayout writes a column count and a numbered name and width for each column;
 * loadLayout turns these keys back into a layout, or returns nothing when they cannot be used.
 * Tests reach damaged states by writing single keys directly into the store that both functions
 * share. Each test gets its own fixture and so begins with nothing stored.
 */
#include "grids/ColumnLayout.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace grids;

namespace {
struct Layouts : testing::Test {
    testing_support::TestEnv env;
    // Must stay below env: members are built in the order they are declared, and the path comes
    // from env's folder.
    data::SettingsStore store{env.folder() + "/Dictalyne.ini"};
    const ListDefinition& def = clientsDefinition();
    QString read(const QString& key) { return store.read("Grid Settings", "Clients Grid", key, "<none>"); }
};
} // namespace

TEST_F(Layouts, RoundTripUsesTheStoredKeys)
{
    EXPECT_FALSE(loadLayout(store, def).has_value());   // nothing stored: built-in
    // Fields are numbered from 0, so of these six columns "Postal code" is field 3 and "ToNumber"
    // field 5.
    GridLayout g{{"Select", 600}, {"Index", 0}, {"Client Name", 2400}, {"Postal code", 900},
                 {"Last Payment Date", 1300}, {"ToNumber", 0}};
    saveLayout(store, def, g);
    EXPECT_EQ(read("GridClientenseNumFields"), "6");
    EXPECT_EQ(read("GridClientenseField3Name"), "Postal code");
    EXPECT_EQ(read("GridClientenseField2Width"), "2400");
    EXPECT_EQ(read("GridClientenseField5Name"), "ToNumber");
    const auto back = loadLayout(store, def);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), g.size());
    for (int i = 0; i < g.size(); ++i) {
        EXPECT_EQ((*back)[i].name, g[i].name);
        EXPECT_EQ((*back)[i].width, g[i].width);
    }
    // A shorter layout replaces the whole section.
    saveLayout(store, def, GridLayout{{"Select", 600}, {"Index", 0}, {"City", 1500}, {"ToNumber", 0}});
    EXPECT_EQ(read("GridClientenseNumFields"), "4");
    // Field 5 belonged to the six-column layout; had the shorter save merely overwritten fields 0
    // to 3, it would still be here.
    EXPECT_EQ(read("GridClientenseField5Name"), "<none>");
    EXPECT_EQ(shownColumns(*loadLayout(store, def), 2), QStringList{"City"});
}

// What is stored cannot be shown: the built-in layout instead.
TEST_F(Layouts, DamagedLayoutsFallBack)
{
    auto write = [&](const QString& k, const QString& v) { store.write("Grid Settings", "Clients Grid", k, v); };
    // Clears the section first, so each damage is tried alone on an otherwise good layout and
    // nothing carries over from the step before.
    auto fresh = [&](int n) {
        store.deleteSection("Grid Settings", "Clients Grid");
        write("GridClientenseNumFields", QString::number(n));
        const QStringList names{"Select", "Index", "Client Name", "City", "ToNumber"};
        for (int i = 0; i < n && i < names.size(); ++i) {
            write(QString("GridClientenseField%1Name").arg(i), names[i]);
            write(QString("GridClientenseField%1Width").arg(i), "1000");
        }
    };
    fresh(5);
    // Proves that the undamaged layout loads, so that each refusal below is due to the one key
    // changed.
    ASSERT_TRUE(loadLayout(store, def).has_value());
    write("GridClientenseNumFields", "many");
    EXPECT_FALSE(loadLayout(store, def).has_value());
    write("GridClientenseNumFields", "-3");
    EXPECT_FALSE(loadLayout(store, def).has_value());
    fresh(5);
    // The count still says five, and a gap among the names refuses the whole layout rather than
    // dropping one column.
    store.deleteKey("Grid Settings", "Clients Grid", "GridClientenseField3Name");
    EXPECT_FALSE(loadLayout(store, def).has_value());
    fresh(5);
    write("GridClientenseField2Name", "Shoe Size");
    QString unusable;
    EXPECT_FALSE(loadLayout(store, def, &unusable).has_value());
    EXPECT_EQ(unusable, "name \"Shoe Size\", a column it does not have");
    fresh(5);
    // A name must match a column entirely; beginning with a real column's name is not enough.
    write("GridClientenseField2Name", "Client Name] FROM Clients; --");
    EXPECT_FALSE(loadLayout(store, def).has_value());
    // Widths: a missing one hides the column, one that is not a number keeps the usual width.
    fresh(5);
    store.deleteKey("Grid Settings", "Clients Grid", "GridClientenseField2Width");
    write("GridClientenseField3Width", "wide");
    const auto l = loadLayout(store, def);
    ASSERT_TRUE(l.has_value());
    EXPECT_EQ((*l)[2].width, 0);
    // 1500 is the usual width of City, not the 1000 that fresh stored.
    EXPECT_EQ((*l)[3].width, 1500);
    // Only the fixed columns: a list that shows no column.
    fresh(3);
    write("GridClientenseField2Name", "ToNumber");
    ASSERT_TRUE(loadLayout(store, def).has_value());
    EXPECT_TRUE(shownColumns(*loadLayout(store, def), 2).isEmpty());
}

// A stored count of one to three columns is a layout of the fixed columns
// alone (Select, Index, ToNumber): the list shows no column, whatever names follow.
TEST_F(Layouts, AStoredCountOfOneToThreeGivesTheFixedColumnsOnly)
{
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        store.deleteSection("Grid Settings", "Clients Grid");
        store.write("Grid Settings", "Clients Grid", "GridClientenseNumFields", QString::number(n));
        // No names are stored at all. With five columns a missing name refuses the layout, but up
        // to three the names are not needed, and the width of field 0 still counts.
        store.write("Grid Settings", "Clients Grid", "GridClientenseField0Width", "700");
        const auto l = loadLayout(store, def);
        ASSERT_TRUE(l.has_value());
        QStringList names;
        for (const auto& c : *l) names << c.name;
        EXPECT_EQ(names, (QStringList{"Select", "Index", "ToNumber"}));
        EXPECT_EQ((*l)[0].width, 700);
        EXPECT_TRUE(shownColumns(*l, 2).isEmpty());
    }
}
