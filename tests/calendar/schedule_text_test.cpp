// The day's text in `Schedule Item`: the entries the plain form gives, the
// time arithmetic of end times, and box texts that collide with the form.
#include "calendar/ScheduleText.h"

#include <gtest/gtest.h>

using namespace calendar;

namespace {

// Fills one slot and leaves the others as a fresh DaySlots has them, so comparing the whole day
// also catches text that lands in a wrong slot.
DaySlots withBox(int slot, const QString& text, int height = BoxHeight)
{
    DaySlots d;
    d[slot] = {text, height};
    return d;
}

} // namespace

TEST(ScheduleTime, TimeTextsAndEndTimes)
{
    // Slots count half hours from midnight, and heights grow by 520 for each further slot: 540,
    // 1060 and 1580 add 30, 60 and 90 minutes. Slot 19 starts at 19 * 30 = 570 minutes, 09:30 AM,
    // and height 1580 ends it at 660, 11:00 AM. Slot 46 with the same height reaches 1470, which
    // wraps past 1440 to 30, 12:30 AM.
    struct Case { int slot; int height; const char* start; const char* end; } cases[] = {
        {0, 540, "12:00 AM", "12:30 AM"},
        {1, 540, "12:30 AM", "01:00 AM"},
        {18, 1060, "09:00 AM", "10:00 AM"},
        {19, 1580, "09:30 AM", "11:00 AM"},
        {24, 540, "12:00 PM", "12:30 PM"},
        {25, 1060, "12:30 PM", "01:30 PM"},
        {47, 540, "11:30 PM", "12:00 AM"},   // past midnight wraps
        {46, 1580, "11:00 PM", "12:30 AM"},
        {20, 519, "10:00 AM", "10:00 AM"},   // below one slot: the start again
        {20, 0, "10:00 AM", "10:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(timeText(slotMinutes(c.slot)), c.start);
        EXPECT_EQ(endTimeText(c.slot, c.height), c.end);
        EXPECT_EQ(slotOfTimeText(c.start), c.slot);
    }
    // Only the exact form that timeText writes is a key: two-digit hour from 01 to 12, a colon, a
    // full or half hour, capital AM or PM. Anything else, the empty text included, gives -1.
    for (const char* bad : {"9:00 AM", "09:15 AM", "13:00 PM", "00:00 AM", "09:00 am", "09-00 AM", ""})
        EXPECT_EQ(slotOfTimeText(bad), -1) << bad;
}

TEST(ScheduleText, PlainEntries)
{
    // An entry is the start time, the box word, the end time, two blanks, the text, the height
    // padded to five digits, the mark and CR LF. Even slots are White and odd ones Shaded, so slot
    // 47 is Shaded.
    struct Case { const char* name; DaySlots boxes; QString text; } cases[] = {
        {"white box with two boxes", withBox(18, "Dentist", 1060),
         "09:00 AM White Box - 10:00 AM  Dentist01060{%*%}\r\n"},
        {"shaded 11:30 PM", withBox(47, "Late", 540), "11:30 PM Shaded Box - 12:00 AM  Late00540{%*%}\r\n"},
        {"11:00 PM three boxes", withBox(46, "Night", 1580), "11:00 PM White Box - 12:30 AM  Night01580{%*%}\r\n"},
        {"blanks only give an entry", withBox(2, "  ", 540), "01:00 AM White Box - 01:30 AM    00540{%*%}\r\n"},
        {"line breaks as CR LF", withBox(3, "a\nb", 540), "01:30 AM Shaded Box - 02:00 AM  a\r\nb00540{%*%}\r\n"},
        {"all empty", DaySlots{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveArray(c.boxes), c.text);
        EXPECT_EQ(ReadScheduleItem(c.text), c.boxes);
    }

    DaySlots two;
    two[0] = {"First", 540};
    two[25] = {"Second", 1060};
    EXPECT_EQ(SaveArray(two), "12:00 AM White Box - 12:30 AM  First00540{%*%}\r\n"
                              "12:30 PM Shaded Box - 01:30 PM  Second01060{%*%}\r\n");
    // An empty box gives no entry, whatever its height.
    DaySlots emptyTall;
    emptyTall[5] = {"", 1590};
    // The height is lost here, as nothing is stored for the slot, so this case has no reading back
    // to compare.
    EXPECT_EQ(SaveArray(emptyTall), "");
}

TEST(ScheduleText, ReadingTheStoredForm)
{
    // Order does not matter; a key that names no slot fills nothing; the
    // first entry of a slot wins; leading and trailing blanks stay.
    const QString stored = "02:00 PM Shaded Box - 02:30 PM  wrong word00540{%*%}\r\n"
                           "03:00 PM White Box - 03:30 PM   spaced  00540{%*%}\r\n"
                           "09:15 AM White Box - 09:45 AM  off the half hour00540{%*%}\r\n"
                           "09:00 AM White Box - 10:00 AM  Dentist01060{%*%}\r\n"
                           "09:00 AM White Box - 09:30 AM  again00540{%*%}\r\n";
    const DaySlots d = ReadScheduleItem(stored);
    // Three blanks follow the end time: two belong to the form and the third is the text's own.
    EXPECT_EQ(d[30], (SlotBox{" spaced  ", 540}));
    EXPECT_EQ(d[18], (SlotBox{"Dentist", 1060}));
    // Slot 28 is even, so its key needs White; the entry with Shaded fills neither it nor its
    // neighbour.
    EXPECT_EQ(d[28].text, "");
    EXPECT_EQ(d[29].text, "");
    int filled = 0;
    // Counting over the whole day shows that the 09:15 entry was not rounded into some nearby
    // slot.
    for (const SlotBox& b : d) filled += b.text.isEmpty() ? 0 : 1;
    EXPECT_EQ(filled, 2);
    EXPECT_EQ(ReadScheduleItem(QString()), DaySlots{});
}

TEST(ScheduleText, PlainTextThatLooksLikeEscapesReadsUnchanged)
{
    // The stored text holds a real backslash followed by n, which must stay two characters, while
    // the real CR LF is read as a single line feed.
    const QString stored = "09:00 AM White Box - 09:30 AM  C:\\notes\\n 50% at 10:00\r\nnext line00540{%*%}\r\n";
    EXPECT_EQ(ReadScheduleItem(stored)[18].text, "C:\\notes\\n 50% at 10:00\nnext line");
}

TEST(ScheduleText, HostileBoxTextRoundTripsAndTouchesNoOtherBox)
{
    // These texts imitate the mark, a slot key, the height digits or an escape. The line break
    // cases must also keep a lone CR, a CR LF and a plain LF apart, although a plain LF is itself
    // stored as CR LF.
    const QString hostile[] = {
        "{%*%}",
        "ends with the mark{%*%}\r\n",
        "{%*%}\r\n03:00 PM White Box - 03:30 PM  planted00540{%*%}\r\n",
        "see 03:00 PM White Box - 03:30 PM  x",
        "11:30 PM Shaded Box ",
        "lone\rcarriage return",
        "\r\n",
        "mixed\r\n\n\r",
        "\\n is not a line break \\\\ nor \\%",
        "digits at the end 12345",
        "%%{%*%}%%",
        "  ",
        "Zürich, 東京 ✓",
    };
    for (const QString& text : hostile) {
        SCOPED_TRACE(text.toStdString());
        DaySlots d;
        d[18] = {text, 1060};
        d[19] = {"neighbour", 540};
        d[30] = {"later", 540};
        const QString stored = SaveArray(d);
        EXPECT_EQ(ReadScheduleItem(stored), d);
        // The entry keeps the shape the other readers count on.
        EXPECT_TRUE(stored.startsWith("09:00 AM White Box - 10:00 AM "));
        // One mark for each of the three filled boxes, so a mark typed into a text must not appear
        // literally in the stored form.
        EXPECT_EQ(stored.count("{%*%}"), 3);
        // The single match is slot 30's own key; a second would be one copied from the box text.
        EXPECT_EQ(stored.count("03:00 PM White Box "), 1);
    }
}

TEST(ScheduleText, ScheduleLinesInSlotOrder)
{
    DaySlots d;
    d[30] = {"later", 540};
    d[18] = {"Dentist", 1060};
    const auto lines = scheduleLines(d);
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].start, "09:00 AM");
    EXPECT_EQ(lines[0].end, "10:00 AM");
    EXPECT_EQ(lines[1].text, "later");
}
