#pragma once
// The program's pictures, drawn at run time so the program needs no image
// files: its icon and the pictures of the Selection Menu's buttons.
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

// The command pictures of a record screen's buttons, `size` pixels square.
QPixmap previous(int size = 18);     // an arrow pointing left
QPixmap next(int size = 18);         // an arrow pointing right
QPixmap addRecord(int size = 18);    // a sheet with a green plus
QPixmap save(int size = 18);         // a disk
QPixmap wasteBin(int size = 18);     // delete
QPixmap archiveBox(int size = 18);   // a box the record goes into
QPixmap printer(int size = 18);
QPixmap upArrow(int size = 10);      // opens a list above its button
QPixmap closedBook(int size = 18);   // close
QPixmap cancel(int size = 18);       // a red cross: abandon the entry
QPixmap spreadsheet(int size = 20);  // the spreadsheet program's green X

} // namespace app::icons
