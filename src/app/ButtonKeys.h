#pragma once
// Enter on a focused button presses it, on every window of the program, as
// Space does. Qt presses a button on Enter only inside dialogs; users of a
// business program press Enter on the button they have tabbed to wherever
// it stands.
#include <QObject>

namespace app {

class ButtonKeys : public QObject {
public:
    // Installs the one filter on the application; later calls do nothing.
    static void install();
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    using QObject::QObject;
};

} // namespace app
