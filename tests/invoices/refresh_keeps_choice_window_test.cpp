// The item rows the user chose on either invoice screen (by the grey cell, or a
// block extended with Shift) are what "-" removes, however long the user takes:
// the timed re-read of the invoice keeps them chosen, and the cell stood on, on
// the items they name, also when another workstation changed, added or removed
// an item meanwhile; an item chosen and removed there is named by "-", which
// then removes nothing.
#include "InvoiceWindowFixture.h"
#include "invoices/ItemGridKeys.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

// One invoice of four items A1..A4 on the screen named, opened in the main window.
struct ChosenItemsWindow : InvoiceWindowFixture {
    bool archive = false;
    qint64 invoice = 0;

    explicit ChosenItemsWindow(const QString& screen) : archive(screen == app::screens::frmInvoiceArchive)
    {
        data::Database& d = db();
        addClient(d, "Acme", m("0"));
        if (archive) {
            d.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
                      "VALUES ('00001', '2024-03-01', 'Acme', ?)",
                      {m("10")});
            invoice = d.lastInsertId();
        } else {
            invoice = insertInvoice(d, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
        }
        for (const char* id : {"A1", "A2", "A3", "A4"}) addItem(id);
        open(screen);
    }
    QString items() const { return archive ? "InvoiceItemsArchive" : "InvoiceItems"; }
    void addItem(const QString& id)
    {
        if (archive) insertArchivedItem(db(), invoice, id, "2.50");
        else insertItem(db(), invoice, id, "2.50", "0");
    }
    // A click on the grey cell of item `row`, with Shift to extend the block chosen.
    void clickGreyCell(int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods,
                          grid()->visualRect(grid()->model()->index(row, invoices::kSelectorColumn)).center());
        settle();
    }
    // The Item IDs the grid shows, top to bottom.
    QString shownIds()
    {
        QStringList ids;
        for (int r = 0; r < grid()->model()->rowCount(); ++r) ids << cellShown(grid(), r, invoices::kItemIdColumn);
        return ids.join(",");
    }
    // The Item IDs the grid draws, top to bottom: the rows its view has laid
    // out, which a row the model holds and never announced is not among.
    QString drawnIds()
    {
        QStringList ids;
        for (int r = 0; r < grid()->verticalHeader()->count(); ++r) {
            if (grid()->visualRect(grid()->model()->index(r, invoices::kItemIdColumn)).isEmpty()) continue;
            ids << cellShown(grid(), r, invoices::kItemIdColumn);
        }
        return ids.join(",");
    }
    // The item rows chosen whole, top to bottom.
    QString chosenIds()
    {
        QStringList ids;
        for (int r = 0; r < grid()->model()->rowCount(); ++r)
            if (grid()->selectionModel()->isRowSelected(r, QModelIndex())) ids << cellShown(grid(), r, invoices::kItemIdColumn);
        return ids.join(",");
    }
};

} // namespace

TEST(ChosenItems, TheTimedReReadKeepsTheRowsChosenForMinusOnBothInvoiceScreens)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;   // grey cells clicked, in order
        // Another workstation's saved change to the items while the user waits (none: "").
        const char* elsewhere;
        const char* chosen;   // the rows chosen after the re-read
        const char* drawn;    // the items the grid draws after the re-read
        const char* left;     // the items "-" leaves
        const char* told;   // what "-" says (nothing: it removes the rows chosen)
    };
    const char* const goneA2 = "The item you chose, item A2 \"desc A2\", has been removed on another workstation since. "
                               "Nothing has been removed: choose the rows to remove again by clicking the Grey Cell to "
                               "the left of each.";
    const Case cases[] = {
        {"one row", {{1, {}}}, "", "A2", "A1,A2,A3,A4", "A1,A3,A4", ""},
        {"a block extended with Shift", {{1, {}}, {2, Qt::ShiftModifier}}, "", "A2,A3", "A1,A2,A3,A4", "A1,A4", ""},
        {"a block extended upwards", {{2, {}}, {0, Qt::ShiftModifier}}, "", "A1,A2,A3", "A1,A2,A3,A4", "A4", ""},
        {"a price changed elsewhere", {{1, {}}}, "UPDATE %1 SET [Unit Price] = 7 WHERE [Item ID] = 'A3'", "A2",
         "A1,A2,A3,A4", "A1,A3,A4", ""},
        {"an item added elsewhere", {{1, {}}, {2, Qt::ShiftModifier}}, "add A5", "A2,A3", "A1,A2,A3,A4,A5", "A1,A4,A5", ""},
        {"an item removed elsewhere", {{0, {}}}, "DELETE FROM %1 WHERE [Item ID] = 'A4'", "A1", "A1,A2,A3", "A2,A3", ""},
        // The rows around the choice move: the choice goes with its item, not its row number.
        {"an item above removed elsewhere", {{2, {}}}, "DELETE FROM %1 WHERE [Item ID] = 'A1'", "A3", "A2,A3,A4", "A2,A4", ""},
        {"a block with an item above removed elsewhere", {{1, {}}, {2, Qt::ShiftModifier}},
         "DELETE FROM %1 WHERE [Item ID] = 'A1'", "A2,A3", "A2,A3,A4", "A4", ""},
        {"an item above removed and one added elsewhere", {{2, {}}}, "DELETE FROM %1 WHERE [Item ID] = 'A1'; add A5", "A3",
         "A2,A3,A4,A5", "A2,A4,A5", ""},
        // The item chosen is gone: nothing is chosen in its place, and "-" names it and removes nothing.
        {"the item chosen removed elsewhere", {{1, {}}}, "DELETE FROM %1 WHERE [Item ID] = 'A2'", "", "A1,A3,A4",
         "A1,A3,A4", goneA2},
        {"one item of the block chosen removed elsewhere", {{1, {}}, {2, Qt::ShiftModifier}},
         "DELETE FROM %1 WHERE [Item ID] = 'A2'", "A3", "A1,A3,A4", "A1,A3,A4", goneA2},
    };
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(screen.toStdString() + ": " + c.what);
            ChosenItemsWindow w(screen);
            ASSERT_TRUE(w.s);
            for (const auto& [row, mods] : c.clicks) w.clickGreyCell(row, mods);
            const QModelIndex stoodOn = w.grid()->currentIndex();
            const QString stoodOnId = cellShown(w.grid(), stoodOn.row(), invoices::kItemIdColumn);

            QString elsewhere = c.elsewhere;
            if (elsewhere.endsWith("add A5")) {
                w.addItem("A5");
                elsewhere.chop(QString("add A5").size());
            }
            for (const QString& sql : elsewhere.split(';', Qt::SkipEmptyParts))
                if (!sql.trimmed().isEmpty()) w.db().execute(sql.arg(w.items()));
            // The wait past the refresh: two ticks of the screen's timer.
            w.s->TimerTick();
            w.s->TimerTick();
            ChosenItemsWindow::settle();
            EXPECT_EQ(w.s->mode, app::Mode::Browse);
            EXPECT_EQ(w.chosenIds(), c.chosen);
            // The re-read draws the items as the file now holds them, an item
            // added elsewhere too, without the invoice being shown again.
            EXPECT_EQ(w.drawnIds().toStdString(), c.drawn);
            // The cell stood on stays on its item, wherever that item now stands; gone, on none.
            if (w.drawnIds().split(',').contains(stoodOnId)) {
                ASSERT_TRUE(w.grid()->currentIndex().isValid());
                EXPECT_EQ(cellShown(w.grid(), w.grid()->currentIndex().row(), invoices::kItemIdColumn), stoodOnId);
                EXPECT_EQ(w.grid()->currentIndex().column(), stoodOn.column());
            } else {
                EXPECT_FALSE(w.grid()->currentIndex().isValid());
            }
            EXPECT_EQ(shownEditor(w.grid()), nullptr);   // the re-read opens no cell under the user

            w.ws->prompt->clear();
            QTest::mouseClick(w.s->cmdDeleteItem, Qt::LeftButton);
            ChosenItemsWindow::settle();
            EXPECT_EQ(w.ws->prompt->texts().join(" / ").toStdString(), c.told);
            EXPECT_EQ(w.s->mode, *c.told ? app::Mode::Browse : app::Mode::Edit);
            EXPECT_EQ(w.shownIds(), c.left);
            if (*c.told) {   // nothing removed from the file either
                EXPECT_EQ(w.db().scalar(QString("SELECT group_concat(id) FROM (SELECT [Item ID] AS id FROM %1 ORDER BY [Index])")
                                            .arg(w.items()))
                              .toString(),
                          c.left);
            }
            w.s->cmdCancel_Click();
        }
    }
}

// A block is extended from where the user began it, after the re-read as before.
TEST(ChosenItems, AShiftClickAfterTheReReadExtendsFromTheRowFirstChosen)
{
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(screen.toStdString());
        ChosenItemsWindow w(screen);
        ASSERT_TRUE(w.s);
        w.clickGreyCell(1);
        w.s->TimerTick();
        ChosenItemsWindow::settle();
        w.clickGreyCell(3, Qt::ShiftModifier);
        EXPECT_EQ(w.chosenIds(), "A2,A3,A4");
    }
}
