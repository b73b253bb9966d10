#include "grids/GridClients.h"
#include "app/ScreenNames.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableWidget>

namespace grids {

GridClients::GridClients(app::AppState& state, ListServices* services, QWidget* parent)
    : ListBrowser(clientsDefinition(), state, services, parent)
{
    setObjectName("GridClients");
    cmdEmail = ownCommand("cmdEmail", "email", "E-mail", "E-mail Selected Records");
    cmdEmail->setToolTip("E-mail the ticked clients");
    goesTo("Go &To Client Record", "Show the highlighted client on the Main Screen");
    onCommand(cmdEmail, [this] { cmdEmail_Click(); });
}

void GridClients::cmdDelete_Click()
{
    ListBrowser::cmdDelete_Click();
    tellOpenScreens(app::Change::Clients, engine().deletedCount());
}

void GridClients::cmdEmail_Click()
{
    if (!services()) return;
    // Ticks made here and cleared since by another workstation's Unlock All Records.
    if (engine().marksSet() && !engine().anyTickLeft() && tellTicksClearedSince(engine())) return;
    // Ordered by address, so a group message names a shared address once;
    // individual messages go in the order the list shows.
    services()->mailClients("SELECT * FROM [Clients] WHERE [Select] = ? ORDER BY [e-mail]", {engine().rowMark()},
                            engine().indexes());
}

void GridClients::cmdGoTo_Click()
{
    const int row = currentRow();
    const QString index = row >= 1 ? gridText(row, 1).trimmed() : QString();
    // Only a whole highlighted row names a client.
    const bool highlighted = row >= 1 && MSFlexGrid1->selectionModel()->isRowSelected(row - 1, {});
    if (row < 1 || row >= gridRows() || !highlighted || index.isEmpty() || index == "Index") {
        state().prompt->info("You must highlight a record to view it on the Entry Screen");
        return;
    }
    if (tellGoToRowGone(engine(), index.toLongLong())) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    showClientEntry(index, true);
    QApplication::restoreOverrideCursor();
}

void GridClients::cmdEntryForm_Click() { entryFormFor(app::screens::frmMainScreen, app::MainScreenTab{2}); }

} // namespace grids
