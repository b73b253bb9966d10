#pragma once
// Small services every screen shares: the date-entry check, the status-bar
// message line and the printing of a rich-text document inside margins.
#include "app/AppState.h"
#include "data/DbError.h"

#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;
class QPrinter;
class QTextDocument;

namespace app {

// Reads state.gDateEntry; sets state.gDateCheck to "Hold" when it is neither
// empty nor a date or time as ui::readDateEntry reads them. Never clears gDateCheck.
void CheckDateEntry(AppState& state);
// The check every typed date box runs when it is left, through CheckDateEntry:
// a text that is neither empty nor a date, a date and a time, or a time of day
// alone is refused in the box (ui::refuse) with dateEntryMessage. True when the
// refusal was told, for the caller to put its own value back into the box.
// A date typed alone that passes is shown whole in the regional short form
// (ui::wholeDateText), so what is saved and written from it is what the box shows.
bool refuseDateEntry(AppState& state, QLineEdit* box);
// "Date entry of '<text>' is not a valid date format."
QString dateEntryMessage(const QString& text);

// What the user calls a box: the caption to its left on its line, else its
// accessible name, else its name without the control prefix ("txtPhone": "Phone").
QString boxCaption(const QWidget* w);
// A box that cuts what is typed or pasted past its length tells the user so,
// naming the box and its length, on whichever screen or tab it stands: a
// shorter text kept without a word is lost typing the user never sees. It is
// a notice beside the box (ui::showNotice): the keys that follow stay the user's.
void tellWhatIsCut(AppState& state, QLineEdit* box);

// Writes the text into the first panel of the main window's status bar and
// redraws it at once; `shortenable`, a part of it (a file's path), gives way
// first where the panel is too narrow. Does nothing while there is no main window.
void ShowStatusMessage(AppState& state, const QString& text, const QString& shortenable = {});
// Shows a help page through the program's services, or tells the user it
// could not be shown. Returns whether it was shown.
bool ShowHelpPage(AppState& state, int context);

// A read of `table` that met a damaged page: the user is told the way to the
// records (restore, repair) once per table and session, whoever meets it
// first (the start's look at the file, a screen, a tab); trying again cannot
// mend a damaged page, so a later meeting says nothing. False, with nothing
// told, for any other failure, which the caller tells in its own words.
bool TellDamageOnce(AppState& state, const QString& table, const data::DbError& e);

// Prints the whole document on the printer, page by page, inside margins
// given in twips from the paper's edges. A document without text prints one
// blank page. Returns the number of pages printed (0 when the printer could
// not be started).
int PrintRichText(const QTextDocument& document, QPrinter& printer, int left, int top, int right, int bottom);

} // namespace app
