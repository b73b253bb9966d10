#pragma once
// This program's own look over a database file in the background
// (data::BackgroundFileCheck), caught while it reads: from the first row of
// its check it goes on reading, holding the file as every reader does, until
// the program stops it (its stop interrupts the look's reads). A look over a
// large file, or on a loaded computer, met at that moment, without a wait
// for a time.
//
// Only a look that starts while the HeldLook stands is caught, and only the
// first one: handles opened on the windows' thread are left alone.
namespace testing_support {

class HeldLook {
public:
    HeldLook();
    ~HeldLook();
    HeldLook(const HeldLook&) = delete;
    HeldLook& operator=(const HeldLook&) = delete;
    // The look has been caught and still reads.
    bool holding() const;
    // The look was caught and has been stopped since.
    bool stopped() const;
};

} // namespace testing_support
