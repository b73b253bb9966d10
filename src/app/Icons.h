#pragma once
// The program's icon and the pictures of the Selection Menu's buttons, drawn
// at run time. The command buttons' pictures are drawings in the resources
// (ui/Pictures.h).
#include <QIcon>
#include <QPixmap>

namespace app::icons {

QIcon program();
QPixmap mainScreen(int size = 32);   // a window
QPixmap paidStamp(int size = 40);    // a PAID stamp
QPixmap currency(int size = 40);     // currency signs
QPixmap clients(int size = 32);      // figures
QPixmap calendar(int size = 32);     // a calendar page with a clock
QPixmap cards(int size = 32);        // payment cards
QPixmap help(int size = 32);         // a question mark
QPixmap exitSign(int w = 72, int h = 36);   // an EXIT sign, the X underlined
QPixmap entryForm(int size = 16);    // a record form
QPixmap grid(int size = 16);         // a grid

} // namespace app::icons
