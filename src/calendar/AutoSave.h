#pragma once
// When the calendar saves a day that is being edited here by itself: on the
// twelfth quiet tick of its 3000 ms timer after the edit began. A tick is
// quiet when no key has been typed for a whole tick interval, so the save
// never falls while the user is typing; ticks while typing do not count.
#include <QtGlobal>
#include <functional>

namespace calendar {

class AutoSave {
public:
    static constexpr int TickMs = 3000;
    static constexpr int QuietTicks = 12;
    using Clock = std::function<qint64()>;   // milliseconds, steady

    explicit AutoSave(Clock clock) : clock_(std::move(clock)) {}

    // The first change of an edit took the day's lock.
    void editBegan();
    // A key or change in a box of the day.
    void typed();
    // The edit was saved or dropped.
    void editEnded();
    bool editing() const { return editing_; }
    int quietTicks() const { return quiet_; }

    // One timer tick; true when the day is to be saved now.
    bool tick();

private:
    Clock clock_;
    bool editing_ = false;
    int quiet_ = 0;
    qint64 lastTyped_ = 0;
};

} // namespace calendar
