// The invoice screen inside the main window: the counting run's hand-off
// through the shared requests, and the window frame's activation.
#include "InvoiceWindowFixture.h"
#include "support/FailingStatements.h"
#include "support/Regions.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <algorithm>
#include <string>
#include <gtest/gtest.h>


using namespace invoice_test;

TEST(InvoiceWindow, CountedInvoiceOpensInAddModeAndSurvivesAnotherWindow)
{
    InvoiceWindowFixture w;
    data::Database& db = w.db();
    addClient(db, "Acme", m("10"));
    insertInvoice(db, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    db.execute("INSERT INTO Invoices ([Invoice Number], [Client Name], [Select], [Previous Balance], SubTotal, Tax, "
               "Payment, [Current Balance]) VALUES ('00002', 'Acme', 'ALPHA', ?, ?, ?, ?, ?)",
               {m("10"), m("40"), m("0"), m("0"), m("50")});
    const qint64 counted = db.lastInsertId();
    insertItem(db, counted, "doc.wpd", "40", "0");

    // What the counting run does: the request, then the screen shown.
    w.ws->state.goToInvoice = app::GoToInvoice{counted, true};
    w.open();
    invoices::frmInvoice* screen = w.s;
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->mode, app::Mode::Add);
    EXPECT_EQ(screen->shownIndex(), counted);
    EXPECT_FALSE(w.ws->state.goToInvoice);
    // The add keeps the run's lock: no other workstation edits or archives it meanwhile.
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).toString(), "ALPHA");

    // Another window comes to the front and the invoice screen back again.
    QMdiSubWindow* other = w.leaveAndComeBack();
    EXPECT_EQ(screen->mode, app::Mode::Add);
    EXPECT_EQ(screen->shownIndex(), counted);
    screen->cmdSave_Click();
    EXPECT_EQ(clientBalance(db, "Acme"), cur("50"));

    // An edit waits, its lock held, while the user is at another window.
    QTest::keyClicks(screen->txtCity, "z");
    ASSERT_EQ(screen->mode, app::Mode::Edit);
    w.mdi->mdiArea()->setActiveSubWindow(other);
    w.settle();
    EXPECT_EQ(screen->mode, app::Mode::Edit);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] IS NOT NULL").toInt(), 1);
}

namespace {

// The main window with the invoice screen open on invoices 00001 to 0000n.
struct InvoiceWindow : InvoiceWindowFixture {
    std::vector<qint64> invoices;

    explicit InvoiceWindow(int count)
    {
        data::Database& db = *ws->state.gDatabase;
        addClient(db, "Acme", m("0"));
        for (int i = 1; i <= count; ++i)
            invoices.push_back(insertInvoice(db, QString("0000%1").arg(i), "Acme", m("0"), m("0"), m("0"), m("0"),
                                             m("0")));
        open();
    }
    // Another workstation renames the table away, so every read of it fails.
    void breakInvoicesTable()
    {
        auto other = env.workstation("BETA", "2222");
        other->state.gDatabase->execute("ALTER TABLE Invoices RENAME TO InvoicesGone");
    }
};

} // namespace

TEST(InvoiceWindow, GridFollowsWhetherTheInvoicesListIsRegistered)
{
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    const QString list = app::screens::GridInvoice;
    if (w.mdi->screens().isRegistered(list)) GTEST_SKIP() << "the invoices list is part of the program now";
    EXPECT_FALSE(w.s->cmdGrid->isEnabled());
    QTest::keyClick(w.s->txtCity, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(w.mdi->screen(list), nullptr);

    int opened = 0;
    w.mdi->registerScreen(list, [&opened](app::MainMDI&) {
        ++opened;
        return new QWidget;
    });
    w.leaveAndComeBack();
    EXPECT_TRUE(w.s->cmdGrid->isEnabled());
    QTest::keyClick(w.s->txtCity, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(opened, 1);
}

TEST(InvoiceWindow, AltGDuringAnEditOpensTheInvoicesListAndKeepsTheEdit)
{
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    const QString list = app::screens::GridInvoice;
    if (!w.mdi->screens().isRegistered(list)) w.mdi->registerScreen(list, [](app::MainMDI&) { return new QWidget; });
    w.leaveAndComeBack();
    QTest::keyClicks(w.s->txtCity, "z");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    ASSERT_FALSE(w.s->cmdGrid->isEnabled());
    QTest::keyClick(w.s->txtCity, Qt::Key_G, Qt::AltModifier);
    w.settle();
    EXPECT_NE(w.mdi->screen(list), nullptr);
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] IS NOT NULL").toInt(), 1);
    EXPECT_TRUE(w.s->txtCity->text().endsWith("z"));
}

TEST(InvoiceWindow, ArchivingTheLastInvoiceShowsTheOneBeforeIt)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->shownIndex(), w.invoices[0]);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00003");
    w.ws->prompt->answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(w.s->cmdArchive, Qt::LeftButton);
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 1);
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    // An invoice in the middle: the one after it.
    QTest::mouseClick(w.s->cmdFindPrev, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00001");
    w.ws->prompt->answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(w.s->cmdArchive, Qt::LeftButton);
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
}

TEST(InvoiceWindow, ClientPickerOpensInViewAndItsButtonGivesTheFocusBackToTheClient)
{
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    for (int i = 0; i < 30; ++i) addClient(w.db(), QString("Client %1").arg(i, 2, 10, QChar('0')), m("0"));
    auto* area = w.s->findChild<QScrollArea*>("picScreen");
    ASSERT_TRUE(area);
    area->verticalScrollBar()->setValue(0);
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    const QRect inArea(w.s->gridDropDown2->mapTo(area->viewport(), QPoint(0, 0)), w.s->gridDropDown2->size());
    EXPECT_TRUE(area->viewport()->rect().contains(inArea))
        << inArea.top() << ".." << inArea.bottom() << " in 0.." << area->viewport()->height();

    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtClient);
}

// A list long enough for its bar stands on one blank box, 3375 twips high, at
// the open list's place; a short list, a closed list or the other list's
// opening leaves no box behind.
TEST(InvoiceWindow, ALongPickerStandsOnTheBlankBoxAndItsBarHasItsOwnHeight)
{
    InvoiceWindow w(20);
    ASSERT_TRUE(w.s);
    for (int i = 0; i < 30; ++i) addClient(w.db(), QString("Client %1").arg(i, 2, 10, QChar('0')), m("0"));
    const QList<QLineEdit*> backgrounds = w.s->findChildren<QLineEdit*>("txtBackground");
    ASSERT_EQ(backgrounds.size(), 1) << "one box serves both lists";
    QLineEdit* box = backgrounds.front();
    EXPECT_FALSE(box->isVisible());

    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown->isVisible());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), ui::twipRect(1320, 640, 3615, 3375));
    EXPECT_EQ(w.s->VScroll1->height(), ui::tw(3385));

    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), ui::twipRect(1200, 3880, 3555, 3375));
    EXPECT_EQ(w.s->VScroll2->height(), ui::tw(3375));

    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_FALSE(box->isVisible());

    // Fourteen clients or fewer: no bar and no box.
    w.db().execute("DELETE FROM Clients WHERE [Client Name] >= 'Client 10'");
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(w.s->VScroll2->isVisible());
}

TEST(InvoiceWindow, FailedMovesAndLookupsGiveTheirMessages)
{
    InvoiceWindow w(2);
    ASSERT_TRUE(w.s);
    w.breakInvoicesTable();
    w.ws->prompt->clear();
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(w.ws->prompt->lastText(), "Error Locating Record");
    w.ws->prompt->clear();
    QTest::mouseClick(w.s->cmdFindPrev, Qt::LeftButton);
    EXPECT_EQ(w.ws->prompt->lastText(), "Error Locating Record");

    w.ws->prompt->clear();
    w.s->txtInvoice->setText("00002");
    w.s->LoadInvoiceBox();
    EXPECT_EQ(w.ws->prompt->lastText(), "Unable to find the selected Invoice Number.");
}

TEST(InvoiceWindow, TypingANumberIntoAnEmptyTableStartsAnInvoiceWithTheFocusOnMyName)
{
    InvoiceWindow w(0);
    ASSERT_TRUE(w.s);
    w.s->txtInvoice->setFocus();
    QTest::keyClicks(w.s->txtInvoice, "7");
    EXPECT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtMyName);
}

TEST(InvoiceWindow, MoneyAndDatesFollowTheRegionalSettings)
{
    struct Back {
        const QLocale before;
        ~Back() { QLocale::setDefault(before); }
    } back;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    EXPECT_EQ(w.s->txtDate->text(), "01.03.2024");
    EXPECT_EQ(w.s->txtPayment->text(), QString::fromUtf8("0,00\u00A0\u20AC"));

    // "2.50" is no amount here and is refused; "2,50" is two and a half.
    w.s->txtPayment->setFocus();
    w.s->txtPayment->selectAll();
    QTest::keyClicks(w.s->txtPayment, "2.50");
    QTest::keyClick(w.s->txtPayment, Qt::Key_Return);
    EXPECT_EQ(w.ws->prompt->lastText(), "The value of '2.50' is not a valid numerical value.");
    w.s->txtPayment->setFocus();
    w.s->txtPayment->selectAll();
    QTest::keyClicks(w.s->txtPayment, "2,50");
    QTest::keyClick(w.s->txtPayment, Qt::Key_Return);
    EXPECT_EQ(w.s->txtPayment->text(), QString::fromUtf8("2,50\u00A0\u20AC"));

    // A month-first date is refused rather than read as another day.
    w.s->txtDate->setFocus();
    w.s->txtDate->selectAll();
    QTest::keyClicks(w.s->txtDate, "3/7/2026");
    QTest::keyClick(w.s->txtDate, Qt::Key_Return);
    EXPECT_EQ(w.ws->prompt->lastText(), "Date entry of '3/7/2026' is not a valid date format.");
    w.s->txtDate->selectAll();
    QTest::keyClicks(w.s->txtDate, "7.3.2026");
    QTest::keyClick(w.s->txtDate, Qt::Key_Return);
    w.s->cmdSave_Click();
    EXPECT_EQ(w.db().scalar("SELECT [Invoice Date] FROM Invoices").toString().left(10), "2026-03-07");
    EXPECT_EQ(invoiceMoney(w.db(), w.invoices[0], "Payment"), cur("2.5"));
}

// The date box passes a time of day alone when it is left, as every date box
// does; the save then refuses it, since a time names no day to bill on, and
// the stored date stays.
TEST(InvoiceWindow, ATimeAloneInTheDateBoxPassesTheBoxAndIsRefusedBySave)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    const QString stored = w.db().scalar("SELECT [Invoice Date] FROM Invoices").toString();
    w.s->txtDate->setFocus();
    w.s->txtDate->selectAll();
    QTest::keyClicks(w.s->txtDate, "10:30");
    w.ws->prompt->clear();
    QTest::keyClick(w.s->txtDate, Qt::Key_Tab);
    InvoiceWindowFixture::settle();
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(w.s->txtDate->text(), "10:30");
    EXPECT_FALSE(w.s->txtDate->hasFocus());

    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    InvoiceWindowFixture::settle();
    EXPECT_EQ(w.ws->prompt->texts(), QStringList{"Date entry of '10:30' is not a valid date format."});
    EXPECT_EQ(w.db().scalar("SELECT [Invoice Date] FROM Invoices").toString(), stored);
    EXPECT_TRUE(w.s->txtDate->hasFocus());
    EXPECT_NE(w.s->mode, app::Mode::Browse);
}

namespace {
QStringList pickerTexts(QTableWidget* grid)
{
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (auto* it = grid->item(r, 1); it && !it->text().trimmed().isEmpty()) out << it->text().trimmed();
    return out;
}
void clickPickerRow(QTableWidget* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 1)).center());
}
} // namespace

TEST(InvoiceWindow, NumberPickerShowsOnlyTheInvoicesThatStillExist)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->txtInvoice->text(), "00001");
    auto other = w.env.workstation("BETA", "2222");
    other->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {w.invoices[1]});
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(pickerTexts(w.s->gridDropDown), QStringList({"00001", "00003"}));
    clickPickerRow(w.s->gridDropDown, 1);
    EXPECT_EQ(w.s->txtInvoice->text(), "00003");
}

TEST(InvoiceWindow, PickingAnInvoiceDeletedSinceThePickerOpenedSaysSo)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_EQ(pickerTexts(w.s->gridDropDown), QStringList({"00001", "00002", "00003"}));
    auto other = w.env.workstation("BETA", "2222");
    other->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {w.invoices[2]});
    w.ws->prompt->clear();
    clickPickerRow(w.s->gridDropDown, 2);
    EXPECT_EQ(w.ws->prompt->lastText(), "Record has been deleted or archived by another user.");
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");
    // The list is read again: the next opening shows what is left.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    EXPECT_EQ(pickerTexts(w.s->gridDropDown), QStringList({"00001", "00002"}));
}

TEST(InvoiceWindow, PickersWithFewRowsShowEveryRowWholeAndEnterChoosesTheHighlightedOne)
{
    InvoiceWindow w(2);
    ASSERT_TRUE(w.s);
    addClient(w.db(), "Bravo", m("0"));
    struct {
        QPushButton* button;
        QTableWidget* grid;
    } pickers[] = {{w.s->cmdOpenGrid, w.s->gridDropDown}, {w.s->cmdOpenGrid2, w.s->gridDropDown2}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.grid->objectName().toStdString());
        QTest::mouseClick(p.button, Qt::LeftButton);
        ASSERT_TRUE(p.grid->isVisible());
        ASSERT_EQ(p.grid->rowCount(), 2);
        EXPECT_FALSE(p.grid->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(p.grid->verticalScrollBar()->isVisible());
        for (int r = 0; r < 2; ++r) {
            const QRect cell = p.grid->visualRect(p.grid->model()->index(r, 1));
            EXPECT_TRUE(p.grid->viewport()->rect().contains(cell)) << r;
            EXPECT_GE(cell.width(), p.grid->viewport()->width() - 1) << r;
        }
        QTest::mouseClick(p.button, Qt::LeftButton);
    }

    // Enter in the number picker takes the highlighted row.
    QTest::mouseClick(w.s->cmdOpenGrid, Qt::LeftButton);
    QTest::keyClick(w.s->gridDropDown, Qt::Key_Down);
    QTest::keyClick(w.s->gridDropDown, Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown->isVisible());
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    EXPECT_EQ(w.s->shownIndex(), w.invoices[1]);
    // And in the client picker, the highlighted client.
    QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Down);
    QTest::keyClick(w.s->gridDropDown2, Qt::Key_Return);
    EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    EXPECT_EQ(w.s->txtClient->text(), "Bravo");
}

// Both invoice screens keep their form's layout whatever the size of their
// window (the scroll box 9550 wide, the frames 8895 wide, the totals at 5640,
// the items' descriptions their width). A taller window, grown or maximised,
// gives its height to the scroll box, which shows more of the form (the whole
// of it, maximised) and scrolls the less; the command row keeps below it, at
// the window's bottom. Back at its size, everything is where it was.
TEST(InvoiceWindow, AnyWindowSizeKeepsTheFormsLayout)
{
    InvoiceWindow w(1);
    ASSERT_TRUE(w.s);
    if (!w.mdi->screens().isRegistered(app::screens::frmInvoiceArchive)) invoices::registerInvoiceScreens(*w.mdi);
    w.mdi->resize(1920, 1040);
    InvoiceWindow::settle();
    for (const QString name : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(name.toStdString());
        auto* s = qobject_cast<invoices::frmInvoice*>(w.mdi->openScreen(name));
        ASSERT_TRUE(s);
        InvoiceWindow::settle();
        auto* sub = qobject_cast<QMdiSubWindow*>(s->parentWidget());
        ASSERT_TRUE(sub);
        sub->showNormal();
        sub->resize(sub->size() - s->size() + QSize(ui::tw(9675), ui::tw(7400)));
        InvoiceWindow::settle();
        auto* area = s->findChild<QScrollArea*>("picScreen");
        ASSERT_TRUE(area);
        EXPECT_EQ(area->geometry(), QRect(0, 0, ui::tw(9550), ui::tw(6015)));
        EXPECT_EQ(s->cmdClose->y(), ui::tw(6240));
        EXPECT_EQ(s->findChild<QWidget*>("fmTotals")->geometry(), ui::twipRect(5640, 9280, 3375, 1815));
        for (const char* frame : {"fmInvoice", "fmMyInfo", "fmClientInfo", "fmGrid"})
            EXPECT_EQ(s->findChild<QWidget*>(frame)->width(), ui::tw(8895)) << frame;
        std::vector<std::pair<QWidget*, QRect>> places;
        for (QWidget* c : s->findChildren<QWidget*>())
            if (c->isVisibleTo(s)) places.emplace_back(c, c->geometry());
        const int description = s->MSFlexGrid1->columnWidth(invoices::kDescriptionColumn);
        EXPECT_EQ(description, ui::tw(5020));
        const int reach = area->verticalScrollBar()->maximum();
        EXPECT_GT(reach, 0);

        const int designedBox = area->height();
        const auto samePlaces = [&](const char* how) {
            SCOPED_TRACE(how);
            const int grown = area->height() - designedBox;
            EXPECT_GE(grown, 0);
            EXPECT_LE(area->height(), area->widget()->height() + 2 * area->frameWidth());
            for (const auto& [c, at] : places) {
                const std::string name = std::string(c->metaObject()->className()) + " " + c->objectName().toStdString();
                if (c == area || c->parentWidget() == area) {
                    // The box, its viewport and its bar: taller, in their places, as wide.
                    EXPECT_EQ(c->geometry().topLeft(), at.topLeft()) << name;
                    EXPECT_EQ(c->width(), at.width()) << name;
                    EXPECT_EQ(c->height(), at.height() + grown) << name;
                    continue;
                }
                const bool commandRow = c->parentWidget() == s && at.y() == ui::tw(6240);
                EXPECT_EQ(c->geometry(), commandRow ? at.translated(0, grown) : at) << name;
            }
            EXPECT_EQ(s->MSFlexGrid1->columnWidth(invoices::kDescriptionColumn), description);
            EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, reach - grown));
        };
        sub->resize(sub->width() + 400, sub->height() + 300);
        InvoiceWindow::settle();
        samePlaces("grown");
        EXPECT_EQ(area->height(), designedBox + 300);
        sub->showMaximized();
        InvoiceWindow::settle();
        ASSERT_GT(s->width(), ui::tw(9675) + 400);
        samePlaces("maximised");
        EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);   // the whole form shows
        sub->showNormal();
        InvoiceWindow::settle();
        samePlaces("normal again");
        w.mdi->screens().close(name);
        InvoiceWindow::settle();
    }
}

// The items grid shows its last column, Tx%, whole whenever the invoice has
// more items than the grid's height shows: the Unit Price column gives the
// vertical scroll bar its room, so no sideways scroll bar is needed. Fewer
// items keep the grid as it has always been laid out.
TEST(InvoiceWindow, TheItemsGridsLastColumnStandsClearOfItsScrollBar)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    const struct {
        int items;
        bool barShown;
        int unitPriceTwips;
    } cases[] = {{0, false, 1500}, {1, false, 1500}, {12, true, 1240}, {16, true, 1240}};
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    InvoiceWindow::settle();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        w.db().execute("DELETE FROM InvoiceItems");
        for (int i = 0; i < c.items; ++i) insertItem(w.db(), w.invoices[1], QString("A%1").arg(i), "10", "5");
        w.leaveAndComeBack();   // the invoice left, its items read again
        ASSERT_EQ(w.s->shownIndex(), w.invoices[1]);
        QTableView* g = w.grid();
        ASSERT_EQ(g->model()->rowCount(), c.items);
        EXPECT_EQ(g->verticalScrollBar()->isVisible(), c.barShown);
        EXPECT_FALSE(g->horizontalScrollBar()->isVisible());
        EXPECT_EQ(g->columnWidth(invoices::kUnitPriceColumn), ui::tw(c.unitPriceTwips));
        EXPECT_LE(g->columnViewportPosition(invoices::kTaxColumn) + g->columnWidth(invoices::kTaxColumn),
                  g->viewport()->width());
    }
}

// A statement that fails while invoices are stepped through, re-read or
// saved is told with its cause; the screen shows one whole invoice, never a
// header over an empty grid, and the file loses nothing.
TEST(InvoiceWindow, FailedReadsAndWritesAreToldAndLoseNothing)
{
    InvoiceWindow w(2);
    ASSERT_TRUE(w.s);
    data::Database& db = w.db();
    insertItem(db, w.invoices[0], "A1", "25", "0");
    insertItem(db, w.invoices[1], "B1", "15", "0");
    w.leaveAndComeBack();
    ASSERT_EQ(w.s->shownIndex(), w.invoices[0]);
    ASSERT_EQ(cellShown(w.s->MSFlexGrid1, 0, invoices::kItemIdColumn), "A1");
    auto other = w.env.workstation("BETA", "2222");
    data::Database& file = *other->state.gDatabase;
    const QString failure = "An error has been encountered, please try again";
    const auto told = [&] {
        const QString last = w.ws->prompt->lastText();
        w.ws->prompt->clear();
        return last;
    };
    const auto items = [&](qint64 invoice) {
        return db.scalar("SELECT group_concat([Item ID] || ':' || [Unit Price]) FROM InvoiceItems WHERE [Invoice Index] = ?",
                         {invoice})
            .toString();
    };
    const QString itemsBefore = items(w.invoices[0]);

    // Stepping on: the next invoice's items cannot be read, so the one shown stays, whole.
    file.execute("ALTER TABLE InvoiceItems RENAME TO ItemsAway");
    w.s->cmdFindNext_Click();
    EXPECT_TRUE(told().startsWith(failure));
    EXPECT_EQ(w.s->shownIndex(), w.invoices[0]);
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");
    EXPECT_EQ(cellShown(w.s->MSFlexGrid1, 0, invoices::kItemIdColumn), "A1");

    // The timed re-read finds the items gone: said, and a save of the edit
    // that follows writes nothing until they read again.
    w.s->TimerTick();
    EXPECT_TRUE(told().startsWith(failure));
    EXPECT_EQ(w.s->MSFlexGrid1->model()->rowCount(), 0);
    QTest::keyClicks(w.s->txtCity, "z");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    w.ws->prompt->clear();
    w.s->cmdSave_Click();
    EXPECT_TRUE(told().startsWith(failure));
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->txtCity->text(), "z");
    file.execute("ALTER TABLE ItemsAway RENAME TO InvoiceItems");
    w.s->cmdSave_Click();
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(items(w.invoices[0]), itemsBefore);
    EXPECT_EQ(db.scalar("SELECT City FROM Invoices WHERE [Index] = ?", {w.invoices[0]}).toString(), "z");
    EXPECT_EQ(cellShown(w.s->MSFlexGrid1, 0, invoices::kItemIdColumn), "A1");

    // A save the file refuses: said with the cause, nothing written, the typed values kept.
    file.execute("CREATE TRIGGER refuse_items BEFORE UPDATE ON InvoiceItems BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    QTest::keyClicks(w.s->txtCity, "y");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    const QString before = dump(db);
    w.ws->prompt->clear();
    w.s->cmdSave_Click();
    EXPECT_TRUE(told().contains("the disk refused"));
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(w.s->txtCity->text(), "zy");
    file.execute("DROP TRIGGER refuse_items");
    w.s->cmdCancel_Click();
    EXPECT_EQ(items(w.invoices[0]), itemsBefore);

    // Stepping works again once the file reads.
    w.s->cmdFindNext_Click();
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    EXPECT_EQ(cellShown(w.s->MSFlexGrid1, 0, invoices::kItemIdColumn), "B1");
}

TEST(InvoiceWindow, AddThenCancelGoesBackToTheInvoiceShownBefore)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00002");
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtInvoice->text(), "00004");
    EXPECT_EQ(w.s->txtCity->text(), "");
    EXPECT_TRUE(w.s->cmdCancel->isVisible());
    EXPECT_FALSE(w.s->cmdAdd->isVisible());
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 3);
}

TEST(InvoiceWindow, AddThenCancelAfterTheShownInvoiceWasDeletedElsewhere)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00002");
    // Another workstation deletes the invoice this one shows.
    w.env.workstation("BETA", "2222")->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?",
                                                                {w.invoices[1]});
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtInvoice->text(), "00004");
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");   // the one shown before is gone: the first
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 2);
}

TEST(InvoiceWindow, TypingIntoAnEmptyTableStartsAnInvoiceThatKeepsWhatWasTyped)
{
    InvoiceWindow w(0);
    ASSERT_TRUE(w.s);
    w.s->txtCity->setFocus();
    QTest::keyClicks(w.s->txtCity, "Oslo");
    w.settle();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtCity->text(), "Oslo");
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");
    EXPECT_EQ(w.s->txtDate->text(), ui::dateText(QDate::currentDate()));
    EXPECT_EQ(QApplication::focusWidget(), w.s->txtCity);
    EXPECT_TRUE(w.s->lblStatus()->isVisible());
    EXPECT_EQ(w.s->lblStatus()->text(), "Add Record");
    EXPECT_TRUE(w.s->cmdCancel->isVisible());
    EXPECT_FALSE(w.s->cmdAdd->isVisible());
    EXPECT_EQ(w.s->items().rowCount(), 1);
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 1);

    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtCity->text(), "");
    EXPECT_EQ(w.s->txtInvoice->text(), "");
    EXPECT_FALSE(w.s->lblStatus()->isVisible());
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 0);

    // Typed again and saved: the invoice is stored as typed and shown, browsing.
    w.s->txtCity->setFocus();
    QTest::keyClicks(w.s->txtCity, "Bergen");
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    w.settle();
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtCity->text(), "Bergen");
    EXPECT_FALSE(w.s->lblStatus()->isVisible());
    EXPECT_TRUE(w.s->cmdAdd->isVisible());
    EXPECT_EQ(w.db().scalar("SELECT City FROM Invoices").toString(), "Bergen");
}

TEST(InvoiceWindow, AnAddSavedIsTheInvoiceShown)
{
    InvoiceWindow w(2);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->lblStatus()->text(), "Add Record");
    QTest::keyClicks(w.s->txtCity, "Oslo");
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtInvoice->text(), "00003");
    EXPECT_EQ(w.s->txtCity->text(), "Oslo");
    EXPECT_FALSE(w.s->lblStatus()->isVisible());
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 3);
}

TEST(InvoiceWindow, AnAddTheFileRefusesIsToldAndTheInvoiceShownBeforeStays)
{
    InvoiceWindow w(3);
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(w.s->txtInvoice->text(), "00002");
    {
        auto refused = testing_support::FailingStatements::writes(w.env.dbPath(), "Invoices", "Invoice Number");
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
        w.settle();
        EXPECT_TRUE(w.ws->prompt->lastText().startsWith("An error has been encountered, please try again"));
        EXPECT_TRUE(w.ws->prompt->lastText().contains(testing_support::FailingStatements::kRefusal));
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        EXPECT_EQ(w.s->txtInvoice->text(), "00002");
        EXPECT_TRUE(w.s->cmdAdd->isVisible());
        EXPECT_FALSE(w.s->cmdCancel->isVisible());
        EXPECT_FALSE(w.s->lblStatus()->isVisible());
        EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 3);
    }
    // Once the file takes writes again the add goes through.
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtInvoice->text(), "00004");
}

TEST(InvoiceWindow, CancellingTheCountedInvoiceDiscardsItAndShowsTheFirst)
{
    InvoiceWindowFixture w;
    data::Database& db = w.db();
    addClient(db, "Acme", m("10"));
    insertInvoice(db, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    insertInvoice(db, "00002", "Acme", m("10"), m("5"), m("0"), m("0"), m("15"));
    const qint64 counted = countedInvoice(db, "00003", "Acme", "15", "40");
    w.ws->state.goToInvoice = app::GoToInvoice{counted, true};
    w.open();
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtInvoice->text(), "00003");
    EXPECT_EQ(w.s->lblStatus()->text(), "Add Record");
    EXPECT_TRUE(w.s->cmdCancel->isVisible());
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.s->txtInvoice->text(), "00001");
    EXPECT_FALSE(w.s->lblStatus()->isVisible());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {counted}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {counted}).toInt(), 0);
}

// Acme with invoice 00001 (one item) and the counting run's 00002, handed
// to the screen while the items cannot be read. Returns {00001, 00002}.
std::pair<qint64, qint64> countedHandedOverUnreadable(InvoiceWindowFixture& w)
{
    data::Database& db = w.db();
    addClient(db, "Acme", m("10"));
    const qint64 first = insertInvoice(db, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    insertItem(db, first, "A1", "10", "0");
    const qint64 counted = countedInvoice(db, "00002", "Acme", "10", "40");
    w.ws->state.goToInvoice = app::GoToInvoice{counted, true};
    auto unreadable = testing_support::FailingStatements::reads(w.env.dbPath(), "InvoiceItems");
    w.open();
    return {first, counted};
}

// The counting run hands over its invoice while the items cannot be read: the
// add is the counted invoice's, never the invoice shown before it.
TEST(InvoiceWindow, ACountedInvoiceWhoseItemsCannotBeReadIsStillTheOneAdded)
{
    InvoiceWindowFixture w;
    data::Database& db = w.db();
    const auto [first, counted] = countedHandedOverUnreadable(w);
    ASSERT_TRUE(w.s);
    EXPECT_TRUE(w.ws->prompt->lastText().startsWith("An error has been encountered, please try again"));
    EXPECT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->shownIndex(), counted);
    EXPECT_EQ(w.s->txtInvoice->text(), "00002");
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {first}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {first}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {counted}).toInt(), 0);
}

// The counting run hands over its invoice while the file is busy, so the add
// cannot read what the invoice holds until its save. The invoice moved to the
// archive meanwhile (by a program that knows no unsaved mark), its save adds
// no second copy of the work: every Save says why, and Cancel ends it.
TEST(InvoiceWindow, AnAddThatCouldNotReadItsInvoiceNeverAddsItAgainOnceItIsGone)
{
    InvoiceWindowFixture w;
    data::Database& db = w.db();
    const qint64 counted = countedHandedOverUnreadable(w).second;
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    ASSERT_EQ(w.s->shownIndex(), counted);
    archiveByHand(db, counted);
    const auto invoices = [&] { return db.scalar("SELECT group_concat([Invoice Number]) FROM Invoices").toString(); };

    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE("Save " + std::to_string(save));
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
        w.settle();
        const QString told = w.ws->prompt->texts().join("|");
        EXPECT_TRUE(told.startsWith("Record has been deleted or moved to the archive by another user.\n\nThe file was "
                                    "busy when your change began"))
            << told.toStdString();
        EXPECT_EQ(w.s->mode, app::Mode::Add);
        EXPECT_EQ(invoices(), "00001");
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 1);
        EXPECT_EQ(clientBalance(db, "Acme"), cur("10"));
    }
    QTest::mouseClick(w.s->cmdCancel, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(invoices(), "00001");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 1);
}

// An edit begun while the file could not give the invoice's items has no
// record of what it began from but what the screen showed: a change another
// workstation saves meanwhile (here after Unlock All Records) is named at
// the save, never written over unseen.
TEST(InvoiceWindow, AnEditBegunUnreadStillNamesAChangeSavedElsewhereSinceItWasShown)
{
    InvoiceWindowFixture w;
    data::Database& db = w.db();
    addClient(db, "Acme", m("10"));
    const qint64 invoice = insertInvoice(db, "00001", "Acme", m("0"), m("10"), m("0"), m("0"), m("10"));
    insertItem(db, invoice, "A1", "10", "0");
    db.execute("UPDATE Invoices SET Fax = '555-0100' WHERE [Index] = ?", {invoice});
    w.open();
    ASSERT_TRUE(w.s);
    ASSERT_EQ(w.s->txtFax->text(), "555-0100");
    {
        auto unreadable = testing_support::FailingStatements::reads(w.env.dbPath(), "InvoiceItems");
        QTest::keyClicks(w.s->txtFax, "9");
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
    }
    auto beta = w.env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("UPDATE Invoices SET Fax = '555-0177' WHERE [Index] = ?", {invoice});
    w.ws->prompt->clear();
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    w.settle();
    const QString told = w.ws->prompt->texts().join("|");
    EXPECT_TRUE(told.contains("555-0177")) << told.toStdString();
    EXPECT_EQ(w.s->mode, app::Mode::Edit);
    EXPECT_EQ(db.scalar("SELECT Fax FROM Invoices WHERE [Index] = ?", {invoice}).toString(), "555-0177");
}

// The addresses the screen writes into its boxes, the own business's when an
// invoice is added and the client's when one is picked, show their start: an
// e-mail address longer than its box reads from its first letter, not cut
// at the front.
TEST(InvoiceWindow, AnAddressLongerThanItsBoxShowsItsStart)
{
    InvoiceWindowFixture w;
    const QString mine = "accounts.and.billing@clearline-transcription.example.com";
    const QString theirs = "praxis.dr.weiss.abrechnung@kanzlei-example.de";
    w.db().execute("INSERT INTO Options ([Name], [e-mail]) VALUES ('Clearline', ?)", {mine});
    addClient(w.db(), "Acme", m("0"));
    w.db().execute("UPDATE Clients SET [e-mail] = ?", {theirs});
    w.open();
    ASSERT_TRUE(w.s);
    w.s->cmdAdd_Click();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    w.s->cmdOpenGrid2_Click();
    ASSERT_TRUE(w.s->gridDropDown2->isVisible());
    w.s->gridDropDown2_Click(0);
    InvoiceWindow::settle();
    ASSERT_EQ(w.s->txtClient->text(), "Acme");
    for (auto [box, text] : {std::pair{w.s->txtMyemail, mine}, std::pair{w.s->txtemail, theirs}}) {
        SCOPED_TRACE(box->objectName().toStdString());
        ASSERT_EQ(box->text(), text);
        ASSERT_GT(box->fontMetrics().horizontalAdvance(text), box->width()) << "the address fits its box";
        EXPECT_EQ(box->cursorPosition(), 0);
    }
    w.s->cmdCancel_Click();
}
