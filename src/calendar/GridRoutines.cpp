#include "calendar/GridRoutines.h"

#include "app/ScreenServices.h"
#include "app/SharedRoutines.h"
#include "app/ScreenNames.h"
#include "calendar/RoutineRecord.h"
#include "calendar/Routines.h"
#include "data/Currency.h"
#include "calendar/ScheduleText.h"
#include "grids/ProgramListServices.h"
#include "platform/help/Help.h"

#include <QApplication>
#include <QPushButton>

namespace calendar {

const grids::ListDefinition& routinesDefinition()
{
    static const grids::ListDefinition d = [] {
        grids::ListDefinition r;
        r.word = "Routines";
        r.caption = "Routines";
        r.table = "Routines";
        r.builtInLayout = {{"Select", 600},  {"Index", 0},     {"Time", 1000},       {"Event", 4000},
                           {"Duration", 1000}, {"Days", 2000}, {"Exclusions", 2000}, {"ToNumber", 0}};
        // The Time column keeps "hh:mm AM" text, whose text order is not the
        // day's: "01:00 PM" would come before "09:00 AM", and "12:15 AM" (a
        // quarter past midnight) after "11:00 AM". So the list sorts and
        // searches it as the time it names: the routines read in the order of
        // the day, and "> 09:00 AM" finds the afternoon's too.
        r.timeColumns = {"Time"};
        // The row keeps its fixed forms; the list reads in the user's region.
        r.shownAs.insert("Time", [](const QVariant& v) { return shownTimeText(v.toString()); });
        r.shownAs.insert("Duration", [](const QVariant& v) { return shownDurationText(v.toString()); });
        r.searchedAs.insert("Duration", [](const QString& typed, bool part) {
            // A piece of a duration differs from the kept form only by its decimal mark.
            return part ? QString(typed).replace(data::userLocale().decimalPoint(), QStringLiteral(".")) : storedDurationText(typed);
        });
        r.shownAs.insert("Exclusions",
                         [](const QVariant& v) { return routineFields({}, {}, {}, {}, v).exclusions; });
        r.openingOrderColumn = "Time";
        r.dropOnLastColumnRereads = true;
        r.layout = {"Reports", "Routine Grid", "GridRoutines"};
        r.window = {"GridRoutinesWindow", 7400, 11800, 0, 0};
        r.helpContext = platform::help::kListScreens;
        r.sheetName = "Routines";
        r.firstExportColumn = 2;
        return r;
    }();
    return d;
}

GridRoutines::GridRoutines(app::AppState& state, grids::ListServices* services, QWidget* parent)
    : ListBrowser(routinesDefinition(), state, services, parent)
{
    setObjectName("GridRoutines");
    // The list of routines prints only itself.
    cmdPrint->hide();
    cmdPrintPopup->hide();
}

void GridRoutines::cmdGoTo_Click()
{
    const int row = currentRow();
    const QString index = row >= 1 && row < gridRows() ? gridText(row, 1).trimmed() : QString();
    if (index.isEmpty() || index == "Index") {
        state().prompt->info("You must highlight a record to view it on the Entry Screen");
        return;
    }
    if (tellGoToRowGone(engine(), index.toLongLong())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (state().services) state().services->openScreen(app::screens::frmRoutines, app::GoToRoutine{index.toLongLong()});
    QApplication::restoreOverrideCursor();
}

void GridRoutines::cmdEntryForm_Click() { entryFormFor(app::screens::frmRoutines); }

bool GridRoutines::altKey(QChar letter)
{
    if (letter.toUpper() == QChar('I')) return false;   // no report to print
    return ListBrowser::altKey(letter);
}

QString GridRoutines::altLetters() const { return ListBrowser::altLetters().remove(QChar('I')); }

GridRoutines* createGridRoutines(app::AppState& state, output::OutputServices* output)
{
    auto* g = new GridRoutines(state, nullptr);
    g->adoptServices(std::make_unique<grids::ProgramListServices>(state, output));
    return g;
}

} // namespace calendar
