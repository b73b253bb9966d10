// What a change is called, made from values alone: a stored value and a
// value a box shows read alike, and a box is named as the user reads it.
#include "app/ChangeWords.h"
#include "data/Currency.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

using app::ChangeWords;

namespace {

// The words are the region's: these are the United States'.
struct ChangeNames : ::testing::Test {
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(was); }
    QLocale was;
};

} // namespace

TEST_F(ChangeNames, AStoredValueAndABoxsValueReadAlike)
{
    const QDateTime march(QDate(2024, 3, 1), QTime(0, 0));
    const struct { data::Kind kind; QVariant stored; QString text; } stored[] = {
        {data::Kind::Text, QString("Leeds"), "\"Leeds\""},
        {data::Kind::Money, qint64(20000), "$2.00"},   // stored in ten-thousandths
        {data::Kind::Money, QVariant(), "no amount"},
        {data::Kind::Date, QString("2024-03-01"), "3/1/2024"},
        {data::Kind::Date, QVariant(), "no date"},
        {data::Kind::YesNo, 1, "ticked"},
        {data::Kind::YesNo, 0, "not ticked"},
        {data::Kind::Long, 2, "2"},
        {data::Kind::Long, QVariant(), "nothing"},
        // An empty text is said as every other empty value, never as a pair of quotes.
        {data::Kind::Text, QString(), "nothing"},
        {data::Kind::Text, QVariant(), "nothing"},
        {data::Kind::Memo, QString(), "nothing"},
    };
    for (const auto& c : stored) EXPECT_EQ(ChangeWords::stored(c.kind, c.stored), c.text) << c.text.toStdString();
    const struct { QVariant shown; QString text; } boxes[] = {
        {QString("Leeds"), "\"Leeds\""},
        {QString(), "nothing"},
        {true, "ticked"},
        {false, "not ticked"},
        {march, "3/1/2024"},
    };
    for (const auto& c : boxes) EXPECT_EQ(ChangeWords::shown(c.shown), c.text) << c.text.toStdString();
    EXPECT_EQ(ChangeWords::chosen("Rent or Lease"), "\"Rent or Lease\"");
    EXPECT_EQ(ChangeWords::chosen({}), "nothing");
}

TEST_F(ChangeNames, ABoxIsNamedByItsColumnsCaptionElseByWhatStandsBesideIt)
{
    using Box = ChangeWords::Box;
    const struct { Box box; QString name; } cases[] = {
        {{.choice = true, .frame = "Expenditure Category", .column = "Category", .own = "Rent", .label = "x"},
         "Expenditure Category"},
        {{.column = "Bold Changes", .own = "Bold", .label = "Font:"}, "Bold Changes"},
        // A check box by its own caption: the label left of it names another box.
        {{.own = "Taxable", .label = "Phone:"}, "Taxable"},
        {{.label = "Phone"}, "Phone"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangeWords::nameOf(c.box), c.name);

    app::SnapshotOf writes;
    writes.table = "Clients";
    writes.labels = {{"FontBold", "Bold Changes"}};
    EXPECT_EQ(ChangeWords::columnOfBox(writes, "FontBold"), "Bold Changes");
    EXPECT_EQ(ChangeWords::columnOfBox(writes, "Phone"), QString());   // no caption given: named by its label
}

TEST_F(ChangeNames, AChangeABoxShowsAndTheQuestionAboutTypingQuoteBothValues)
{
    EXPECT_EQ(ChangeWords::nowShows("Phone", "\"7\""), "Phone is now \"7\"");
    EXPECT_EQ(ChangeWords::keepYoursQuestion("Phone", "\"7\"", "\"6\""),
              "Another workstation has changed Phone since this record was shown.\n\nThere: \"7\"\nYours: \"6\"\n\n"
              "Keep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.");
}
