/*
 * Counts ticks only while an edit runs; a due save restarts the count but leaves the edit open.
 */
#include "calendar/AutoSave.h"

namespace calendar {

void AutoSave::editBegan()
{
    editing_ = true;
    ticks_ = 0;
}

void AutoSave::editEnded()
{
    editing_ = false;
    ticks_ = 0;
}

bool AutoSave::tick()
{
    if (!editing_) {
        ticks_ = 0;
        return false;
    }
    if (++ticks_ < SaveTick) return false;
    ticks_ = 0;
    return true;
}

} // namespace calendar
