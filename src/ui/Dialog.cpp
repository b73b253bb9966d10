#include "ui/Dialog.h"

#include "ui/Controls.h"

namespace ui {

Dialog::Dialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) { centreOnScreen(this); }

} // namespace ui
