#include "grids/ListDefinition.h"
#include "grids/ListQuery.h"
#include "data/Catalogue.h"
#include "data/Currency.h"
#include "data/LikePattern.h"
#include "data/Database.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace grids;

namespace {
// The handle the searches' conditions are built for.
data::Database& searchDb()
{
    static testing_support::TestEnv env;
    static const auto db = data::Database::open(env.dbPath());
    return *db;
}
} // namespace

TEST(ListQuery, DefaultClientsQueryAndOrder)
{
    const auto& def = clientsDefinition();
    EXPECT_EQ(listQueryText(def, def.builtInShown(), {}, {}),
              "SELECT [Clients].[Select], [Clients].[Index], [Clients].[Client Name], [Clients].[Billing Method], "
              "[Clients].[Blank Lines], [Clients].[Blank Spaces], [Clients].[Gross Cost], [Clients].[Character Cost], "
              "[Clients].[Hourly Cost], [Clients].[ToNumber] FROM [Clients] ORDER BY [Clients].[Index]");
    SearchClause w;
    w.conditions << Condition{"[Clients].[Balance] > ?", {1}} << Condition{"[Clients].[City] = ?", {"Oslo"}};
    EXPECT_EQ(listQueryText(def, {"City"}, w, {"City", true, false}),
              "SELECT [Clients].[Select], [Clients].[Index], [Clients].[City], [Clients].[ToNumber] FROM [Clients] "
              "WHERE [Clients].[Balance] > ? AND [Clients].[City] = ? ORDER BY [Clients].[City] COLLATE DESKTOP DESC, [Clients].[Index]");
    EXPECT_EQ(w.params(), (QVariantList{1, "Oslo"}));
    // A numeric order: the number of the value's digits, else the number stored.
    EXPECT_EQ((SortOrder{"Phone", false, true}.sql("Clients")),
              QString(" ORDER BY coalesce(list_sort_number([Clients].[Phone], %1), [Clients].[ToNumber]), [Clients].[Index]")
                  .arg(int(data::Kind::Text)));
    EXPECT_EQ((SortOrder{"Index", true, false}.sql("Clients")), " ORDER BY [Clients].[Index] DESC");
}

// What a typed value becomes, by the kind of the searched column.
TEST(ListQuery, SearchTermsByColumnKind)
{
    const auto& def = clientsDefinition();
    struct Case {
        const char* column; const char* op; QString value;
        QString sql; QVariantList params; QString message; bool refused;
    };
    const Case cases[] = {
        {"Client Name", "[=] Equals", "Smith", "[Clients].[Client Name] = ?", {"Smith"}, {}, false},
        // Quotes are plain data in a bound value.
        {"Client Name", "[=] Equals", "O'Brien; DROP TABLE Clients", "[Clients].[Client Name] = ?",
         {"O'Brien; DROP TABLE Clients"}, {}, false},
        // The value is bound as typed, between two stars; the program's matcher reads it.
        {"Client Name", "[Like]", "sm*th_50%", data::likeCondition(searchDb(), "[Clients].[Client Name]"),
         {"*sm*th_50%*"}, {}, false},
        // An open list is no pattern: nothing to search with.
        {"Client Name", "[Like]", "[ab", {}, {}, "Search effort was unsuccessful", false},
        {"Last Payment Date", "[<] Less than", "1/31/2005", "[Clients].[Last Payment Date] < ?", {"2005-01-31"}, {}, false},
        {"Last Payment Date", "[=] Equals", "2005-02-03", "[Clients].[Last Payment Date] = ?", {"2005-02-03"}, {}, false},
        {"Last Payment Date", "[Like]", "3/4/05", "[Clients].[Last Payment Date] LIKE ?", {"2005-03-04"}, {}, false},
        {"Last Payment Date", "[=] Equals", "31/31/2005", {}, {},
         "A valid Date format must be entered to search this date column.", true},
        {"Balance", "[>] Greater than", "$1,234.50", "[Clients].[Balance] > ?", {qlonglong(12345000)}, {}, false},
        {"Balance", "[>] Greater than", "lots", {}, {}, "A valid currency value must be entered to search this column.", true},
        // Amounts to the ends of the money range and to the fourth decimal are searched for
        // exactly; one past the range or past the fourth decimal is refused in the money boxes' words.
        {"Balance", "[<] Less than", "($922,337,203,685,477.5807)", "[Clients].[Balance] < ?",
         {qlonglong(-9223372036854775807)}, {}, false},
        {"Balance", "[=] Equals", "-10.1234", "[Clients].[Balance] = ?", {qlonglong(-101234)}, {}, false},
        {"Balance", "[=] Equals", "0", "[Clients].[Balance] = ?", {qlonglong(0)}, {}, false},
        {"Balance", "[>] Greater than", "922337203685477.5808", {}, {},
         "The amount '922337203685477.5808' is too large. The largest amount is $922,337,203,685,477.58.", true},
        {"Balance", "[=] Equals", "10.12345", {}, {},
         "The value of '10.12345' has more than four decimals. Enter at most four decimals.", true},
        {"Balance", "[Like]", "12", {}, {}, "Search effort was unsuccessful", false},
        {"Blank Lines", "[=] Equals", "true", "[Clients].[Blank Lines] = ?", {1}, {}, false},
        {"Blank Lines", "[<>] Not Equal to", "FALSE", "[Clients].[Blank Lines] <> ?", {0}, {}, false},
        {"Blank Lines", "[<] Less than", "False", "(0 - [Clients].[Blank Lines]) < ?", {0}, {}, false},
        {"Blank Lines", "[=] Equals", "yes", {}, {}, "Enter 'True' or 'False' to search this column.", true},
        {"Blank Spaces", "[Like]", "true", {}, {}, "Search effort was unsuccessful", false},
        {"Phone", "[=] Equals", "", {}, {}, "Enter a Value or Expression to search", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 %3").arg(c.column, c.op, c.value).toStdString());
        const SearchTerm t = buildSearchTerm(searchDb(), def, c.column, c.op, c.value);
        EXPECT_EQ(t.message, c.message);
        EXPECT_EQ(t.refused, c.refused);
        ASSERT_EQ(t.condition.has_value(), !c.sql.isEmpty());
        if (t.condition) {
            EXPECT_EQ(t.condition->sql, c.sql);
            EXPECT_EQ(t.condition->params, c.params);
        }
    }
}

TEST(ListQuery, NumberKindAndOperatorsInOrder)
{
    ListDefinition items;
    items.table = "InvoiceItems";
    items.numberColumns = {"Tx%"};
    EXPECT_EQ(buildSearchTerm(searchDb(), items, "Tx%", "[=] Equals", "7.50").condition->params, (QVariantList{7.5}));
    EXPECT_EQ(buildSearchTerm(searchDb(), items, "Tx%", "[=] Equals", "x").message,
              "A number must be entered to search this column.");
    // A number typed in the currency form is read as every typed amount: a
    // fifth decimal is refused in the money boxes' words, never rounded away.
    EXPECT_EQ(buildSearchTerm(searchDb(), items, "Tx%", "[=] Equals", "$7.50").condition->params, (QVariantList{7.5}));
    const SearchTerm fifth = buildSearchTerm(searchDb(), items, "Tx%", "[=] Equals", "$7.12345");
    EXPECT_FALSE(fifth.condition);
    EXPECT_TRUE(fifth.refused);
    EXPECT_EQ(fifth.message, "The value of '$7.12345' has more than four decimals. Enter at most four decimals.");
    EXPECT_EQ(operatorEntries().size(), 7);
    EXPECT_EQ(operatorEntries().first(), "[=] Equals");
    EXPECT_EQ(operatorEntries().last(), "[Like]");
}

TEST(ListQuery, DigitsNumberAndCellText)
{
    EXPECT_EQ(*digitsNumber("A-12/3"), 123);
    EXPECT_EQ(*digitsNumber("12.5"), 125);
    EXPECT_EQ(*digitsNumber("$1,000"), 1000);
    EXPECT_EQ(*digitsNumber("none"), 0);
    EXPECT_FALSE(digitsNumber(QString(400, '9')).has_value());

    EXPECT_EQ(cellText(QVariant(), true), " ");
    EXPECT_EQ(cellText(data::Currency::parse("1234.5")->toVariant(), true), "$1,234.50");
    EXPECT_EQ(cellText(data::Currency::parse("1234.5")->toVariant(), false), "1234.5");
    EXPECT_EQ(cellText(QVariant(true), false), "True");
    EXPECT_EQ(cellText(QVariant(QDate(2005, 1, 31)), false), "1/31/2005");
}

TEST(ListDefinition, ClientsKindsAgreeWithTheTableAndTheChooserServesTenLists)
{
    const auto& def = clientsDefinition();
    EXPECT_EQ(def.builtInShown(), (QStringList{"Client Name", "Billing Method", "Blank Lines", "Blank Spaces",
                                               "Gross Cost", "Character Cost", "Hourly Cost"}));
    EXPECT_EQ(def.kindOf("Last Payment Date"), ColumnKind::Date);
    EXPECT_EQ(def.kindOf("Hourly Cost"), ColumnKind::Money);
    EXPECT_EQ(def.kindOf("Blank Spaces"), ColumnKind::YesNo);
    EXPECT_EQ(def.kindOf("Postal code"), ColumnKind::Text);
    QStringList words;
    for (const auto& c : chooserCatalogues()) words << c.word;
    EXPECT_EQ(words, (QStringList{"Clients", "Expenditures", "ExpendituresArchive", "Invoice", "InvoicesArchive",
                                  "InvoiceItems", "InvoiceItemsArchive", "Payments", "PaymentsArchive", "Routines"}));
    EXPECT_EQ(chooserCatalogue("Clients")->catalogue.size(), 17);
    EXPECT_EQ(chooserCatalogue("Payments")->leadingCount, 3);
    EXPECT_EQ(chooserCatalogue("clients"), nullptr);   // names compare exactly
}

// What a list shows of a percent, a distance or an amount, in its cells, on
// its printout (the same cells), as a sum and as the search it ran, is in the
// user's region; what it stores and binds stays the plain form.
TEST(ListQuery, NumbersAndAmountsShowInTheUsersRegion)
{
    testing_support::inEveryRegion([](const testing_support::Region& region) {
        const QLocale& l = region.locale;
        const QString point = l.decimalPoint();
        EXPECT_EQ(cellText(QVariant(8.25), false), "8" + point + "25");
        EXPECT_EQ(cellText(QVariant(-7.125), false), l.negativeSign() + "7" + point + "125");
        EXPECT_EQ(cellText(QVariant(1234567.5), false), "1234567" + point + "5");   // no grouping in a number
        EXPECT_EQ(cellText(QVariant(12.0), false), "12");
        EXPECT_EQ(cellText(data::Currency::parse("1234.5")->toVariant(), false), "1234" + point + "5");
        EXPECT_EQ(cellText(data::Currency::parse("-0.0002")->toVariant(), false), l.negativeSign() + "0" + point + "0002");
        EXPECT_EQ(cellText(QVariant(8.25), true), data::Currency::parse("8.25")->format(l));
        EXPECT_EQ(numberText(0.5), "0" + point + "5");

        // The search as it is shown back: an amount as a number in the region's
        // form with every decimal typed (the double it once went through lost
        // digits of the largest amounts); the bound value is the stored form.
        const auto& def = clientsDefinition();
        const QString typed = testing_support::typedAmount("1234.5678", l);
        const SearchTerm money = buildSearchTerm(searchDb(), def, "Balance", "[>] Greater than", typed);
        ASSERT_TRUE(money.condition) << money.message.toStdString();
        EXPECT_EQ(money.condition->display, "Balance > 1234" + point + "5678");
        EXPECT_EQ(money.condition->params, QVariantList{qlonglong(12345678)});
        const SearchTerm large = buildSearchTerm(searchDb(), def, "Balance", "[=] Equals", l.toString(922337203685477LL) + point + "58");
        ASSERT_TRUE(large.condition);
        EXPECT_EQ(large.condition->display, "Balance = 922337203685477" + point + "58");
    });
}
