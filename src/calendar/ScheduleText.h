#pragma once
// The text form of one day's appointments, kept in `Calendar.Schedule Item`,
// and the half-hour time arithmetic the calendar shares with the routines.
//
// A day has 48 half-hour boxes in time order: the full hour of hour 0, its
// half hour, the full hour of hour 1, and so on to 11:30 PM. Each appointment
// box with text gives one entry:
//
//   start, " White Box " or " Shaded Box ", "- ", end, two blanks, the text,
//   the height in twips as five digits, "{%*%}", CR LF
//
// with end = start + (height \ 520) x 30 minutes. The slot key of an entry
// is its start and box word. A box whose text would collide with that form
// (an end mark, a box word, a carriage return) is written escaped: its text
// is preceded by " \" instead of the two blanks and carries backslash escapes
// for backslash, CR, LF, "%" and ":", so it can hold neither an end mark nor
// a slot key. Every entry the plain form produces still reads unchanged.
#include <QList>
#include <QString>
#include <array>

namespace calendar {

constexpr int SlotCount = 48;
constexpr int SlotTwips = 520;          // one half-hour step on the Day tab
constexpr int BoxHeight = 540;          // a box that covers one slot
constexpr int DayTwips = SlotCount * SlotTwips;
constexpr int MinutesPerDay = 24 * 60;

// Slot s: hour s / 2, shaded (the half hour) when s is odd.
inline int slotOf(int hour, bool shaded) { return hour * 2 + (shaded ? 1 : 0); }
inline int hourOf(int slot) { return slot / 2; }
inline bool isShaded(int slot) { return slot % 2 == 1; }
inline int slotMinutes(int slot) { return slot * 30; }

// "hh:mm AM": two-digit hour of the 12-hour clock, always eight characters.
// Minutes wrap past midnight.
QString timeText(int minutesAfterMidnight);
// Minutes after midnight of a "hh:mm AM" text; -1 when it is not one.
int minutesOfTimeText(const QString& text);
// A stored "hh:mm AM" text as the user's region writes a time of day; any
// other text as it stands.
QString shownTimeText(const QString& stored);
// A time as the user picks or types it, in the region's form or in the
// stored one, as stored ("hh:mm AM"); "" when it is no time.
QString storedTimeText(const QString& typed);
// Slot of a start text that is one of the 48 half-hour texts; -1 otherwise.
int slotOfTimeText(const QString& text);
// The boxes a box of this height covers: height \ 520.
inline int slotsCovered(int height) { return height / SlotTwips; }
// End of an appointment: start + (height \ 520) x 30 minutes, wrapping.
QString endTimeText(int slot, int height);

// " White Box " or " Shaded Box ".
QString boxWord(int slot);
// The slot key: start text and box word.
QString slotKey(int slot);

struct SlotBox {
    QString text;           // as the box shows it, line breaks as "\n"
    int height = BoxHeight; // twips
    bool operator==(const SlotBox&) const = default;
};
using DaySlots = std::array<SlotBox, SlotCount>;

// The `Schedule Item` text of a day; "" when no box has text.
QString SaveArray(const DaySlots& boxes);

// Reads a `Schedule Item` text. Entries are read one after another, so text
// inside one entry never fills another box; an entry whose slot key names no
// slot is passed over; the first entry of a slot wins. A box without an entry
// is empty and 540 high.
DaySlots ReadScheduleItem(const QString& text);

// One appointment as the Week and Month tabs show it.
struct ScheduleLine {
    int slot = 0;
    QString start, end;     // "hh:mm AM"
    QString text;           // the box text, line breaks as "\n"
};
// The entries of a day in slot order.
QList<ScheduleLine> scheduleLines(const DaySlots& boxes);

} // namespace calendar
