// The one reader of typed dates, under a month-first and a day-first region,
// and the date forms every screen shows.
#include "ui/DisplayText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The regional settings for one test, put back afterwards.
struct Region {
    // QLocale::setDefault acts on the whole process, so one Region at a time: the destructor puts
    // back US English, not the region that stood before it. Each test here ends one Region, by a
    // loop turn or a closing brace, before it makes the next.
    explicit Region(const QLocale& l) { QLocale::setDefault(l); }
    ~Region() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
};

// Named outright, so neither follows the default that Region changes. The case tables below hold
// pointers to these two.
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);

} // namespace

TEST(ReadDate, ReadsWhatUsersTypeInTheirRegion)
{
    struct Case {
        const QLocale* region;
        const char* text;
        QDate expected;   // null: not a date there
    };
    // A month over twelve is refused, not swapped with the day: "13/1/2024" is no date under us.
    // The two-digit years lean on the clock: 99 is 1999 only while the window of a hundred years
    // reaches back to it, which it does until the current year is 2080.
    const Case cases[] = {
        {&us, "5/1/24", QDate(2024, 5, 1)},
        {&us, "05/01/2024", QDate(2024, 5, 1)},
        {&us, "12/31/99", QDate(1999, 12, 31)},
        {&us, "1/2/05", QDate(2005, 1, 2)},
        {&us, "2024-05-01", QDate(2024, 5, 1)},
        {&us, "2024-05-01T10:30:00", QDate(2024, 5, 1)},
        {&us, "Saturday, December 25, 2004", QDate(2004, 12, 25)},
        {&us, "Jan 31, 2005", QDate(2005, 1, 31)},
        {&us, "31 January 2005", QDate(2005, 1, 31)},
        {&us, "31-Jan-05", QDate(2005, 1, 31)},
        {&us, "5-1-2024", QDate(2024, 5, 1)},
        {&us, "5/1/2024 9:15:00 AM", QDate(2024, 5, 1)},
        {&us, "13/1/2024", {}},
        {&us, "hello", {}},
        {&us, "", {}},
        {&de, "1.5.24", QDate(2024, 5, 1)},
        {&de, "01.05.2024", QDate(2024, 5, 1)},
        {&de, "2024-05-01", QDate(2024, 5, 1)},
        {&de, "Mittwoch, 1. Mai 2024", QDate(2024, 5, 1)},
        // The month-first forms are not read where the day comes first.
        {&de, "5/1/2024", {}},
        {&de, "Jan 31, 2005", {}},
    };
    for (const Case& c : cases) {
        // Set before the reading, since readDate is handed the text alone and takes the region
        // from the default locale.
        Region r(*c.region);
        const auto d = ui::readDate(c.text);
        // Where a date is expected, value_or turns a refusal into a null QDate, which equals no
        // expected date, so the case fails with its text and region named.
        if (c.expected.isNull()) EXPECT_FALSE(d.has_value()) << c.text << " " << c.region->name().toStdString();
        else EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text << " " << c.region->name().toStdString();
    }
}

TEST(ReadDate, TwoDigitYearsFallBetweenEightyYearsAgoAndNineteenAhead)
{
    const int year = QDate::currentDate().year();
    Region r(us);
    // Both edges and the years just past them. With 2025 as the current year, 20 ahead is 2045,
    // typed "3/4/45", and must come back as 1945; 19 ahead is 2044 and stays as it is.
    for (int ahead : {0, 1, 19, 20, 50, -80, -79}) {
        const int y = year + ahead;
        // Padded to two digits, so that 2005 is typed as "05" and not "5".
        const QString text = QString("3/4/%1").arg(y % 100, 2, 10, QChar('0'));
        const auto d = ui::readDate(text);
        ASSERT_TRUE(d.has_value()) << text.toStdString();
        // The last two digits and the bounds below settle the year between them: the window holds
        // exactly a hundred years, so each pair of digits occurs in it once.
        EXPECT_EQ(d->year() % 100, y % 100) << text.toStdString();
        EXPECT_GE(d->year(), year - 80);
        EXPECT_LE(d->year(), year + 19);
    }
}

// Every day of every leap year the two-digit window reaches, typed with a two-
// and a four-digit year in the regional short form, and in the month-first
// forms with a two-digit year.
TEST(ReadDate, EveryDayOfTheLeapYearsInTheTwoDigitWindow)
{
    const int year = QDate::currentDate().year();
    struct Form {
        const QLocale* region;
        const QLocale* writer;   // the language the text is written in
        const char* form;
    };
    // The C locale writes English month names and the form as given. It is a local because forms
    // keeps its address.
    const QLocale c = QLocale::c();
    const Form forms[] = {
        {&us, &us, "M/d/yy"},   {&us, &us, "MM/dd/yy"}, {&us, &us, "M/d/yyyy"}, {&us, &c, "M-d-yy"},
        {&us, &c, "d-MMM-yy"},  {&de, &de, "d.M.yy"},   {&de, &de, "dd.MM.yy"}, {&de, &de, "dd.MM.yyyy"},
    };
    int leapYears = 0;
    for (int y = year - 80; y <= year + 19; ++y) {
        if (!QDate::isLeapYear(y)) continue;
        ++leapYears;
        for (const Form& f : forms) {
            Region r(*f.region);
            // Starts from 1 January and runs until the year turns, so 29 February is among the 366
            // days.
            for (QDate d(y, 1, 1); d.year() == y; d = d.addDays(1)) {
                const QString text = f.writer->toString(d, f.form);
                // ASSERT, not EXPECT: the loops make over 70,000 readings, and one broken form
                // would otherwise report every day. Leaving the test here still runs Region's
                // destructor.
                ASSERT_EQ(ui::readDate(text).value_or(QDate()), d) << text.toStdString() << " " << f.form;
            }
        }
    }
    // Any hundred years in a row hold 25 multiples of four and one century year, which is a leap
    // year only if 400 divides it. So the count is 25 with 2000 in the window and 24 otherwise; a
    // lower one means years were skipped.
    EXPECT_GE(leapYears, 24);
}

TEST(ReadDate, TheTwentyNinthOfFebruaryOnlyInALeapYear)
{
    struct Case {
        const QLocale* region;
        const char* text;
        QDate expected;   // null: not a date
    };
    // Year 00 has its 29 February because 400 divides 2000. A day the month lacks is refused, not
    // carried over: "2/30/00" doesn't become 1 March.
    const Case cases[] = {
        {&us, "2/29/00", QDate(2000, 2, 29)},   {&us, "02/29/00", QDate(2000, 2, 29)},
        {&us, "2/29/2000", QDate(2000, 2, 29)}, {&us, "29-Feb-00", QDate(2000, 2, 29)},
        {&us, "2-29-00", QDate(2000, 2, 29)},   {&us, "2/29/04", QDate(2004, 2, 29)},
        {&us, "2/29/96", QDate(1996, 2, 29)},   {&de, "29.2.00", QDate(2000, 2, 29)},
        {&de, "29.02.00", QDate(2000, 2, 29)},  {&us, "2/29/01", {}},
        {&us, "2/29/99", {}},                   {&us, "2/30/00", {}},
        {&us, "29-Feb-01", {}},                 {&de, "29.2.01", {}},
    };
    for (const Case& c : cases) {
        Region r(*c.region);
        const auto d = ui::readDate(c.text);
        if (c.expected.isNull()) EXPECT_FALSE(d.has_value()) << c.text;
        else EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text;
    }
    // The loop's last Region has put its locale back by now. The other two readers must agree with
    // readDate on the same leap day.
    Region r(us);
    EXPECT_EQ(ui::readDateEntry("2/29/00 9:15 AM").date, QDate(2000, 2, 29));
    EXPECT_EQ(ui::readStoredDate("2/29/00").value_or(QDate()), QDate(2000, 2, 29));
}

TEST(ReadDateEntry, ADateATimeOrBoth)
{
    Region r(us);
    // A part not typed is expected null, and a null QTime differs from midnight, so "1/2/04" must
    // not come back with the time 00:00.
    struct Case { const char* text; bool ok; QDate date; QTime time; };
    const Case cases[] = {
        {"12/25/2004", true, QDate(2004, 12, 25), {}},
        {"1/2/04", true, QDate(2004, 1, 2), {}},
        {"10:30 AM", true, {}, QTime(10, 30)},
        {"14:05", true, {}, QTime(14, 5)},
        {"12/25/2004 9:15 AM", true, QDate(2004, 12, 25), QTime(9, 15)},
        {"12/25/2004 17:45", true, QDate(2004, 12, 25), QTime(17, 45)},
        {"13/45/2004", false, {}, {}},
        {"12/25", true, QDate(QDate::currentDate().year(), 12, 25), {}},   // the desktop takes this year
        {"12/25 9:15 AM", true, QDate(QDate::currentDate().year(), 12, 25), QTime(9, 15)},
        {"", false, {}, {}},
    };
    // Date and time are compared for refused texts too: "13/45/2004" must leave both null, not
    // half filled.
    for (const Case& c : cases) {
        const ui::DateEntry e = ui::readDateEntry(c.text);
        EXPECT_EQ(e.ok, c.ok) << c.text;
        EXPECT_EQ(e.date, c.date) << c.text;
        EXPECT_EQ(e.time, c.time) << c.text;
    }
}

TEST(ReadStoredDate, IsoOrTheMonthFirstFormsWhateverTheRegion)
{
    // A day-first region on purpose: readDate refuses "5/1/2024" under it, while readStoredDate
    // must take it as 1 May, not 5 January.
    Region r(de);
    EXPECT_EQ(ui::readStoredDate("2024-05-01").value_or(QDate()), QDate(2024, 5, 1));
    EXPECT_EQ(ui::readStoredDate("5/1/2024").value_or(QDate()), QDate(2024, 5, 1));
    EXPECT_FALSE(ui::readStoredDate("garbage").has_value());
}

TEST(DateText, TheRegionalShortFormWithAFourDigitYear)
{
    {
        Region r(us);
        EXPECT_EQ(ui::dateText(QDate(2024, 5, 1)), "5/1/2024");
    }
    Region r(de);
    EXPECT_EQ(ui::dateText(QDate(2024, 5, 1)), "01.05.2024");
}

// A day and a month typed without a year are read as the desktop reads them:
// in the region's order and with its separator, in the current year.
TEST(ReadDate, ADayAndAMonthWithoutAYearAreInTheCurrentYear)
{
    // British English shares its language with us but puts the day first, so the order has to come
    // from the country.
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    const QLocale fr(QLocale::French, QLocale::France);
    const struct {
        const QLocale* region;
        const char* text;
        QDate expected;   // null: not a date there
    } cases[] = {
        {&de, "15.12.", QDate(2031, 12, 15)},
        {&de, "15.12", QDate(2031, 12, 15)},
        {&de, "1.5.", QDate(2031, 5, 1)},
        {&de, "31.02.", {}},
        {&de, "12/15", {}},
        {&us, "12/15", QDate(2031, 12, 15)},
        {&us, "5/1", QDate(2031, 5, 1)},
        {&us, "15/12", {}},
        {&us, "15.12.", {}},
        {&uk, "15/12", QDate(2031, 12, 15)},
        {&uk, "12/15", {}},
        {&fr, "15/12", QDate(2031, 12, 15)},
        {&fr, "29/02", {}},
        {&de, "15", {}},
        {&de, "15.12.24", QDate(2024, 12, 15)},
    };
    // A fixed day keeps the expected years from moving with the clock. 2031 is no leap year, which
    // is why the French "29/02" is refused, and a year that is typed wins over it: "15.12.24"
    // stays in 2024.
    const QDate today(2031, 3, 7);
    for (const auto& c : cases) {
        Region r(*c.region);
        const auto d = ui::readDate(c.text, today);
        if (c.expected.isNull()) EXPECT_FALSE(d.has_value()) << c.text << " " << c.region->name().toStdString();
        else EXPECT_EQ(d.value_or(QDate()), c.expected) << c.text << " " << c.region->name().toStdString();
    }
    // Without a clock given, the year is this one's.
    Region r(de);
    EXPECT_EQ(ui::readDate("15.12.").value_or(QDate()), QDate(QDate::currentDate().year(), 12, 15));
}
