#pragma once
// The program's small dialogs (settings, pop-ups, the column chooser, e-mail,
// labels, print options, upkeep, About, the print-progress box) open in the
// middle of the screen, not over the middle of the window they come from.
#include <QDialog>

namespace ui {

class Dialog : public QDialog {
public:
    explicit Dialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
};

} // namespace ui
