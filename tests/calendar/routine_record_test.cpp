// The `Routines` row as the routine screen writes and reads it: weekdays,
// start time, duration, exclusion dates, and the checks of a save.
#include "calendar/RoutineRecord.h"
#include "calendar/Routines.h"

#include <gtest/gtest.h>

using namespace calendar;

// Each typed text is read into dates, written as columns, then turned back into both the screen's
// text and the date list, so a form that only survives one direction fails here.
TEST(RoutineRecord, ExclusionDatesSavedAndReadBack)
{
    // The stored text is year first, sorted by date, with a semi-colon after each entry. For
    // "4/5/03; 3/1/03;4/5/03;" the two-digit years become 2003, March moves ahead of April and the
    // second April 5 stays.
    struct Case {
        const char* name;
        QString typed;
        QVariant stored;        // invalid: Null
        QString shown;          // what the screen shows after the save
    } cases[] = {
        {"empty", "", QVariant(), ""},
        {"one", "4/5/03;", "2003-04-05;", "4/5/2003;"},
        {"many, sorted, a repeat kept", "4/5/03; 3/1/03;4/5/03;", "2003-03-01; 2003-04-05; 2003-04-05;",
         "3/1/2003; 4/5/2003; 4/5/2003;"},
        {"the last without its semi-colon", "4/5/03; 4/12/2003", "2003-04-05; 2003-04-12;", "4/5/2003; 4/12/2003;"},
        {"an empty entry between", "4/5/03;;4/6/03;", "2003-04-05; 2003-04-06;", "4/5/2003; 4/6/2003;"},
        {"other display forms", "2003-04-05; April 6, 2003;\n4/7/2003", "2003-04-05; 2003-04-06; 2003-04-07;",
         "4/5/2003; 4/6/2003; 4/7/2003;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExclusionList read = readTypedExclusions(c.typed);
        ASSERT_TRUE(read.ok()) << read.badEntry.toStdString();
        // Index 0 is Sunday, so this ticks Monday alone; the five days not given default to false.
        RoutineFields f{"Walk", "07:00 AM", "1.0 Hours", {false, true}, c.typed};
        const RoutineColumns cols = routineColumns(f, read.dates);
        EXPECT_EQ(cols.exclusions, c.stored);
        // With no dates the column must be Null, not an empty text.
        EXPECT_EQ(cols.exclusions.isNull(), !c.stored.isValid());
        EXPECT_EQ(routineFields(cols.event, cols.time, cols.duration, cols.days, cols.exclusions).exclusions, c.shown);
        EXPECT_EQ(readExclusions(cols.exclusions), read.dates);
    }
}

TEST(RoutineRecord, AnUnreadableExclusionDateIsRefusedByName)
{
    // April has 30 days, so 4/31 is no date; the last text lacks a semi-colon between its dates,
    // so it counts as one unreadable entry.
    for (const QString& typed : {QString("4/5/03; abc; 4/6/03;"), QString("4/31/2003;"), QString("4/5/03 4/6/03;")}) {
        const ExclusionList read = readTypedExclusions(typed);
        EXPECT_FALSE(read.ok()) << typed.toStdString();
        // One bad entry empties the whole result, even with good dates around it, so a caller
        // cannot store part of the list.
        EXPECT_TRUE(read.dates.isEmpty());
        EXPECT_TRUE(badExclusionMessage(read.badEntry).contains("\"" + read.badEntry + "\""));
    }
    // The name comes back without the space typed before it.
    EXPECT_EQ(readTypedExclusions("4/5/03; abc; 4/6/03;").badEntry, "abc");
    // A stored list with such an entry is shown as it stands, not trimmed of it.
    EXPECT_EQ(routineFields("x", {}, {}, {}, "2003-04-05; abc;").exclusions, "2003-04-05; abc;");
}

TEST(RoutineRecord, WeekdaysTimeDurationAndChecks)
{
    struct Case { std::array<bool, 7> ticked; QVariant days; } cases[] = {
        {{true, false, false, false, false, false, true}, "Su, Sa"},
        {{false, true}, "M"},
        {{true, true, true, true, true, true, true}, "Su, M, Tu, W, Th, F, Sa"},
        {{false, true, false, true, false, true}, "M, W, F"},
    };
    for (const Case& c : cases) {
        // 11:30 PM plus 1.0 hour passes midnight, which gives the 12:30 AM expected below.
        RoutineFields f{"Walk", "11:30 PM", "1.0 Hours", c.ticked, ""};
        EXPECT_EQ(checkFields(f), "");
        const RoutineColumns cols = routineColumns(f, {});
        EXPECT_EQ(cols.days, c.days);
        // Whole-record equality also needs the Null exclusions to read back as the empty text in
        // f.
        EXPECT_EQ(routineFields(cols.event, cols.time, cols.duration, cols.days, cols.exclusions), f);
        // Past midnight the end follows the calendar's time arithmetic.
        EXPECT_EQ(Routine::fromColumns(1, cols.event, cols.time, cols.duration, cols.days, {}).endText(), "12:30 AM");
    }
    const QString blank = "The Title, Time or Duration text box cannot be left blank. Enter the required "
                          "information or press Cancel";
    // Sunday is ticked in these three, so only the blank box can cause the message.
    EXPECT_EQ(checkFields({"", "07:00 AM", "1.0 Hours", {true}, ""}), blank);
    EXPECT_EQ(checkFields({"Walk", "", "1.0 Hours", {true}, ""}), blank);
    EXPECT_EQ(checkFields({"Walk", "07:00 AM", "", {true}, ""}), blank);
    EXPECT_EQ(checkFields({"Walk", "07:00 AM", "1.0 Hours", {}, ""}),
              "You must check one or more days of the week. Make a selection or press Cancel");
    // Building columns does not check the fields: blanks pass through and become Null.
    const RoutineColumns none = routineColumns({"", "", "", {}, ""}, {});
    EXPECT_TRUE(none.event.isNull() && none.time.isNull() && none.duration.isNull() && none.days.isNull());
}
