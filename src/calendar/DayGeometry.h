#pragma once
// The Day tab's geometry in twips: where each slot's box stands, how far a
// stretched box may grow and what height it takes when the mouse lets go,
// and the scrolling of the 48 rows. The Month tab's day boxes at rest and
// expanded.
#include "calendar/ScheduleText.h"

#include <array>

namespace calendar {

constexpr int ViewportTwips = 5460;     // the visible part of the Day tab
constexpr int ScrollRange = 19560;      // how far the rows move
constexpr int ScrollBarMax = 32767;
constexpr int GripTwips = 110;          // the lowest part of a box that stretches it
constexpr int NoLimit = 12500;

// Top of a slot's box on the rows' panel (the first half hour stands at 510).
int slotTop(int slot);

// How far the box of `slot` may grow beyond one slot: 520 for every free
// slot before the next occupied box (a box with text or higher than 540);
// 12500 when none follows.
int growthLimit(int slot, const std::array<bool, 48>& occupied);
// The height a box shows while the pointer is `y` twips below its top.
int followHeight(int current, int y, int limit);
// The height a box takes when the mouse lets go at `dragHeight`: whole
// half-hour steps, up to the next occupied box, never past midnight.
int releasedHeight(int slot, int dragHeight, int limit);

// One stretch of an appointment box by its grip, followed by the mouse.
class BoxStretch {
public:
    // Whether a press `y` twips below the top of a box `height` high showing `text` takes its grip.
    static bool onGrip(const QString& text, int height, int y);
    // The box of `slot` is taken by its grip; `shown` is what the day's boxes show.
    void begin(int slot, const DaySlots& shown);
    bool active() const { return active_; }
    // The pointer `y` twips below the box's top: the height the box shows now.
    int follow(int shownHeight, int y);
    // The mouse lets go: the height the box keeps. The stretch ends.
    int release();

private:
    bool active_ = false;
    int slot_ = 0, drag_ = 0, limit_ = NoLimit;
};

// The rows' top after a box got the focus, so that the box is in view.
int rowsTopToShow(int rowsTop, int slot);
int scrollValueOf(int rowsTop);          // rows' top -> scroll bar value
int rowsTopOf(int scrollValue);          // scroll bar value -> rows' top

// The Month tab: box of day d (1 to 31) at rest and expanded.
struct BoxPlace { int left, top, width, height; };
BoxPlace monthBoxAtRest(int day);
BoxPlace monthBoxExpanded(int day);
int monthButtonLeft(int day);

} // namespace calendar
