/*
 * Computes, in twips, where the day and month boxes stand and how a stretched box grows. A stretch
 * runs begin, follow, release: begin fixes the growth limit from the boxes shown then, follow
 * stores the raw pointer height but returns the height to show, and release snaps the stored
 * height to half-hour steps.
 */
#include "calendar/DayGeometry.h"

#include "calendar/ScheduleText.h"

#include <algorithm>
#include <cmath>

namespace calendar {

namespace {
// Halves to the even neighbour, as the rest of the program rounds.
int roundEven(double v) { return int(std::nearbyint(v)); }

constexpr std::array<int, 16> MonthRowTops = {480,  800,  1100, 1410, 1730, 2040, 2360, 2670,
                                              2990, 3300, 3620, 3930, 4250, 4560, 4880, 5190};
constexpr std::array<int, 8> RaisedTops = {475, 785, 1095, 1415, 1725, 2045, 2355, 2675};   // rows 9 to 16
} // namespace

int slotTop(int slot) { return slot == 1 ? 510 : slot * SlotTwips; }

int growthLimit(int slot, const std::array<bool, 48>& occupied)
{
    // The search starts after the slot itself, so the box's own text never limits it: slot 4 with
    // slot 7 occupied gives 520 * 2 = 1040.
    for (int next = slot + 1; next < SlotCount; ++next)
        if (occupied[next]) return SlotTwips * (next - slot - 1);
    return NoLimit;
}

int followHeight(int current, int y, int limit)
{
    if (y <= BoxHeight) return BoxHeight;
    // Past the limit the box stays at its last shown height; releasedHeight closes the remaining
    // gap.
    if (y - BoxHeight > limit) return current;
    return y;
}

int releasedHeight(int slot, int dragHeight, int limit)
{
    int h;
    if (dragHeight <= BoxHeight) h = BoxHeight;
    else if (dragHeight - BoxHeight > limit) h = limit + 550 == 550 ? BoxHeight : limit + 550;
    else {
        // A drag to 1300 in slot 5 is 2.5 steps, rounded to the even 2, so the height becomes
        // 1070.
        const int n = roundEven(double(dragHeight) / SlotTwips);
        h = slot == 0 ? SlotTwips * n + 20 : SlotTwips * n + 30;
        if (h == 550) h = BoxHeight;
    }
    return std::min(h, DayTwips - slotTop(slot));
}

bool BoxStretch::onGrip(const QString& text, int height, int y) { return !text.isEmpty() && y > height - GripTwips; }

void BoxStretch::begin(int slot, const DaySlots& shown)
{
    // A box holding text, or stretched over the slots after its own, stops the growth.
    std::array<bool, SlotCount> occupied{};
    for (int s = 0; s < SlotCount; ++s) occupied[s] = !shown[s].text.isEmpty() || shown[s].height > BoxHeight;
    active_ = true;
    slot_ = slot;
    drag_ = shown[slot].height;
    limit_ = growthLimit(slot, occupied);
}

int BoxStretch::follow(int shownHeight, int y)
{
    drag_ = y;
    return followHeight(shownHeight, y, limit_);
}

int BoxStretch::release()
{
    active_ = false;
    return releasedHeight(slot_, drag_, limit_);
}

int rowsTopToShow(int rowsTop, int slot)
{
    const int y = rowsTop + slotTop(slot);
    // A box too low is moved up to 4880, where its 540 still fit the 5460 viewport.
    if (y > 5170) return 4880 - slotTop(slot);
    if (y < 0) return -slotTop(slot);
    return rowsTop;
}

// The rows' top runs from 0 down to -19560, hence the sign change.
int scrollValueOf(int rowsTop) { return roundEven(double(rowsTop) / -ScrollRange * ScrollBarMax); }

int rowsTopOf(int scrollValue) { return -roundEven(double(scrollValue) / ScrollBarMax * ScrollRange); }

BoxPlace monthBoxAtRest(int day)
{
    const int i = day - 1;
    return {i % 2 == 0 ? 470 : 3920, MonthRowTops[i / 2], 3340, 335};
}

BoxPlace monthBoxExpanded(int day)
{
    const int i = day - 1, row = i / 2;
    // Even days widen leftwards: 3920 + 3340 and 460 + 6800 both end at 7260.
    return {i % 2 == 0 ? 470 : 460, row >= 8 ? RaisedTops[row - 8] : MonthRowTops[row], 6800, 2850};
}

int monthButtonLeft(int day) { return day % 2 == 1 ? 100 : 7260; }

} // namespace calendar
