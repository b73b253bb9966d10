#pragma once
// What a screen asks of the program around it: report previews and
// printouts, its help page, other screens and dialogs (with what they should
// show), the status bar, the print-progress box and the printer. Every screen
// reaches the program through this one interface, found in AppState::services;
// the main window implements it, tests put a recording stand-in there
// (tests/support/RecordingServices.h). A feature's own neighbours (the label
// forms, e-mail, the billing pop-up) are dialogs registered by name and opened
// through openDialog with a typed request.
#include "app/GoTo.h"
#include "data/AmountLimit.h"
#include "data/DbError.h"

#include <QString>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace app {

// A report layout run for the rows a selection formula names.
struct ReportRequest {
    QString layoutPath;           // full path of the layout file ("…/Client_Details.rpt", "…/Invoices.dsr")
    QString selection;            // "{Clients.Select} = 'x1111'"
    bool maximised = true;        // the preview window's state
    bool toPrinter = false;       // straight to the printer instead of the preview
};

// What the progress box is shown for. A printout's box closed by its title
// bar only goes out of sight; a mailing's box closed by its title bar or Esc
// stops the mailing as its Cancel does, as a message sent cannot be called back.
enum class ProgressFor { Printing, Mailing };

// The print-progress box: shown without blocking, its Cancel sets the shared cancel flag.
class ProgressBox {
public:
    virtual ~ProgressBox() = default;
    virtual void setText(const QString& text) = 0;
};

// What one screen changed that other open screens may be showing.
enum class Change {
    Routines,       // a routine saved or deleted: the calendar redraws its routines
    Expenditures,   // expenditures deleted or archived on a list: an entry screen reads its rows again
    // Rows deleted or moved to the archive on a list; the entry screens that
    // show them (or figures they move) read their rows again.
    Invoices,
    ArchivedInvoices,
    Payments,
    Clients,
    Logo,           // the stored logo changed (a restore brought another): the Main Screen shows it
};

// An open screen that keeps in step with such changes.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    virtual void changed(Change what) = 0;
};

// An open screen that keeps the database open beyond its own rows (the Main
// Screen: the clients, the business details) and lets go of it while upkeep
// has the file to itself.
class DatabaseHolder {
public:
    virtual ~DatabaseHolder() = default;
    // Upkeep is about to close the other screens, which may change the row
    // shown: the one shown now is the one shown when the file comes back.
    virtual void keepShownRow() = 0;
    virtual void letGoOfDatabase() = 0;
    // Opens the database again and shows it; throws data::DbError.
    virtual void takeDatabaseBack() = 0;
};

// What a screen says when a report it ran failed for `error` (the reason
// previewReport gave): "Error Printing Report.", followed by the reason when
// it is the money range a total of the report passed, which the user can act on.
// A file another program or workstation held while the report read its
// records is said as such: the report is not in error and can be run again.
inline QString reportFailureText(const QString& error)
{
    const QString failed = QStringLiteral("Error Printing Report.");
    if (error.endsWith(data::fileBusyText())) return data::fileBusyText();
    return error == data::amountTooLargeText() ? failed + "\n\n" + error : failed;
}

class ScreenServices {
public:
    virtual ~ScreenServices() = default;

    // Runs the report; false with the reason in `error` when it cannot run.
    virtual bool previewReport(const ReportRequest& request, QString* error) = 0;
    // Shows the help page of a context; false when it could not be shown
    // (the screen tells the user in its own words).
    virtual bool showHelp(int context) = 0;

    // Whether a screen or dialog of that name exists in this program.
    virtual bool canOpen(const QString& name) const = 0;
    // Opens or raises a screen, handing it the request; nullptr when it does
    // not exist.
    virtual QWidget* openScreen(const QString& name, const GoTo& request = {}) = 0;
    // Shows a dialog modally with its request; its result, -1 when it does not exist.
    virtual int openDialog(const QString& name, const GoTo& request = {}) = 0;
    // The open screen of that name; nullptr when it is not open.
    virtual QWidget* screen(const QString& name) const = 0;
    // Closes the screen when it is open (its own close step runs); false when it refused.
    virtual bool closeScreen(const QString& name) = 0;

    // Tells every open screen that listens (app::ChangeListener) of a change.
    virtual void announce(Change) {}

    // Upkeep has the database file to itself: the open holders
    // (app::DatabaseHolder) keep their row, `closeOthers` closes the screens
    // that do not stay (false: one refused, and nothing was let go), then the
    // holders, the report runner and the program let the file go.
    virtual bool letGoOfDatabase(const std::function<bool()>& closeOthers) = 0;
    // ... and take it back: the file opened again and shown where it was. The
    // engine's words when it cannot be opened, else empty.
    virtual QString takeDatabaseBack() = 0;

    // Panel 1 to 3 of the status bar, redrawn at once. `shortenable`, a part
    // of `text` (a file's path), is shortened in its middle where the panel is
    // too narrow, its folder first, so that what follows it shows whole.
    virtual void setStatusText(int panel, const QString& text, const QString& shortenable = {}) = 0;
    virtual std::unique_ptr<ProgressBox> showProgress(ProgressFor what = ProgressFor::Printing) = 0;
    // The printer for a printout: the default printer, or where none is
    // installed a PDF file the user names. nullptr when the user declines.
    virtual std::unique_ptr<QPrinter> printer(bool landscape) = 0;
};

} // namespace app
