#pragma once
// For the length of a command that keeps the windows painting while it works
// (an export serving its progress box between rows): the keys and mouse
// presses the user gives `window` are dropped, not run. An Enter or a click on
// the button that started the command would otherwise start it a second time
// inside the first. Other windows (the progress box with its Cancel) take
// theirs. Input still waiting when the command ends was given while it ran,
// and is dropped as the hold ends.
class QObject;
class QWidget;

namespace ui {

class HeldInput {
public:
    explicit HeldInput(QWidget* window);
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

private:
    QObject* filter_;
};

} // namespace ui
