#pragma once
// The program's small dialogs (settings, pop-ups, the column chooser, e-mail,
// labels, print options, upkeep, About, the print-progress box) open in the
// middle of the screen, not over the middle of the window they come from.
// Each is a fixed dialog: a title bar with its close box and no minimise or
// maximise button, which a window manager draws only when asked (a dialog
// minimised on its own leaves the window under it blocked and out of reach).
#include <QDialog>

namespace ui {

// The window flags of a fixed dialog, as every window manager honours them.
inline constexpr Qt::WindowFlags kFixedDialog =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// A window manager may offer to minimise a dialog whatever its flags ask
// (openbox does): a modal dialog minimised on its own leaves the window under
// it blocked and, on some desktops, undrawn until the program is activated
// again. While it is modal the window comes straight back up instead.
void keepFromMinimising(QWidget& window);

class Dialog : public QDialog {
public:
    explicit Dialog(QWidget* parent = nullptr, Qt::WindowFlags flags = kFixedDialog);
    // Shown modally, the dialog is a place of work of its own: the command
    // that opened it is set aside while it is up (see CommandUnderWay.h).
    int exec() override;
};

} // namespace ui
