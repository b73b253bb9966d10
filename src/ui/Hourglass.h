#pragma once
// The hourglass pointer for the length of a scope: long work shows it, and it
// is put back however the scope is left.
#include <QApplication>

namespace ui {

struct Hourglass {
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace ui
