#pragma once
// When the calendar saves a day that is being edited here by itself: on the
// twelfth tick of its 3000 ms timer after the edit began, whether the user is
// still typing or not. A day typed into steadily is so saved, and given back
// to the other workstations, at least every 36 seconds; the next key begins a
// new edit and takes the day again.
namespace calendar {

class AutoSave {
public:
    static constexpr int TickMs = 3000;
    static constexpr int SaveTick = 12;

    // The first change of an edit took the day's lock.
    void editBegan();
    // The edit was saved or dropped.
    void editEnded();
    bool editing() const { return editing_; }
    int ticks() const { return ticks_; }

    // One timer tick; true when the day is to be saved now.
    bool tick();

private:
    bool editing_ = false;
    int ticks_ = 0;
};

} // namespace calendar
