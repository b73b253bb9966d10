#include "calendar/AutoSave.h"

namespace calendar {

void AutoSave::editBegan()
{
    editing_ = true;
    quiet_ = 0;
    lastTyped_ = clock_();
}

void AutoSave::typed() { lastTyped_ = clock_(); }

void AutoSave::editEnded()
{
    editing_ = false;
    quiet_ = 0;
}

bool AutoSave::tick()
{
    if (!editing_) {
        quiet_ = 0;
        return false;
    }
    if (clock_() - lastTyped_ < TickMs) return false;
    if (++quiet_ < QuietTicks) return false;
    quiet_ = 0;
    return true;
}

} // namespace calendar
