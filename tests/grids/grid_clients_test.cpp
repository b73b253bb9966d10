// The clients list driven as a user drives it, on the offscreen platform.
#include "GridFixtures.h"
#include "support/FailingStatements.h"
#include "grids/GridClients.h"
#include "grids/frmCustomize.h"
#include "support/TestEnv.h"
#include "support/Regions.h"
#include "data/AmountLimit.h"
#include "data/Currency.h"
#include "data/RecordLock.h"
#include "platform/spreadsheet/ExportGridToExcel.h"
#include "support/PdfText.h"
#include "support/ZipParts.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QComboBox>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QHeaderView>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QPainter>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QTest>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace grids;
using testing_support::TestEnv;

namespace {

struct ClientsList : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    gridtest::FakeServices services;
    testing_support::RecordingServices& program = *ws->services;
    std::unique_ptr<GridClients> list;

    void SetUp() override
    {
        gridtest::addClients(*ws->state.gDatabase, 40);
        program.available << app::screens::frmMainScreen;
    }
    std::vector<std::pair<QString, bool>> entries() const { return gridtest::clientEntries(program); }
    GridClients& open()
    {
        list = std::make_unique<GridClients>(ws->state, &services);
        list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return *list;
    }
    void clickCell(int gridRow, int col)
    {
        QTableWidget* g = list->MSFlexGrid1;
        const QRect r = g->visualRect(g->model()->index(gridRow - 1, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    void clickHeader(int col)
    {
        QHeaderView* h = list->MSFlexGrid1->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(col) + 5, 5));
    }
    QString select(qint64 index)
    {
        return ws->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Index] = ?", {index}).toString();
    }
    int marked()
    {
        return ws->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] = 'x1111'").toInt();
    }
};

} // namespace

TEST_F(ClientsList, OpensOnTheBuiltInLayoutWithTheFirstPage)
{
    auto& l = open();
    EXPECT_EQ(l.windowTitle(), "Clients");
    EXPECT_EQ(l.headerTexts(), (QStringList{"Select", "Index", "Client Name", "Billing Method", "Blank Lines",
                                            "Blank Spaces", "Gross Cost", "Character Cost", "Hourly Cost", "ToNumber"}));
    EXPECT_EQ(l.columnWidths(), (QList<int>{600, 0, 2000, 1500, 1100, 1300, 1100, 1450, 1500, 0}));
    EXPECT_EQ(l.Label8->text(), "40");
    EXPECT_FALSE(l.gridShowsHBar());
    EXPECT_EQ(l.gridRows(), 18);            // spacer, fifteen records, spacer
    EXPECT_EQ(l.topRow(), 2);
    EXPECT_EQ(l.currentRow(), 2);
    EXPECT_EQ(l.gridText(2, 2), "Client 00001");
    EXPECT_TRUE(l.VScroll1->isEnabled());
    EXPECT_EQ(l.VScroll1->maximum(), 26);
    EXPECT_EQ(l.cboOperator->count(), 7);
    EXPECT_EQ(l.Combo1->currentText(), "Select");
    EXPECT_TRUE(l.optPortrait->isChecked());
    const QStringList cramped = gridtest::sortOptionsCramped(l.optText, l.optNumeric);
    EXPECT_TRUE(cramped.isEmpty()) << cramped.join("; ").toStdString();
}

TEST_F(ClientsList, TicksInTheMarkColumnAndTheHeader)
{
    auto& l = open();
    clickCell(3, 2);                         // not the mark column: nothing
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(l.currentRow(), 3);
    clickCell(3, 0);
    EXPECT_EQ(select(2), "x1111");
    EXPECT_EQ(l.gridText(3, 0), "x");
    EXPECT_EQ(l.currentRow(), 3);
    clickCell(3, 0);                         // untick
    EXPECT_EQ(select(2), "");
    // Another workstation takes a row after the page was drawn: the click writes nothing.
    auto beta = env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x2222' WHERE [Index] = 4");
    clickCell(5, 0);
    EXPECT_EQ(select(4), "x2222");
    EXPECT_EQ(l.gridText(5, 0), "!");
    clickCell(5, 0);                         // a held row: nothing at all
    EXPECT_EQ(select(4), "x2222");
    clickHeader(0);
    EXPECT_EQ(marked(), 39);
    clickHeader(0);
    EXPECT_EQ(marked(), 0);
    EXPECT_EQ(select(4), "x2222");
    // Refresh after a tick clears this workstation's ticks everywhere.
    clickCell(2, 0);
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(marked(), 0);
}

// A header click while another workstation keeps the file busy (a long
// delete, a compaction) ticks nothing and says why; the next click, with the
// file free again, ticks every row rather than taking off ticks never made.
TEST_F(ClientsList, AHeaderClickOnABusyFileSaysSoAndTheNextOneTicksEveryRow)
{
    auto& l = open();
    auto beta = env.workstation("BETA", "2222");
    ws->state.gDatabase->execute("PRAGMA busy_timeout = 20");   // the engine's wait for the lock, shortened
    beta->state.gDatabase->execute("BEGIN EXCLUSIVE");
    ws->prompt->clear();
    clickHeader(0);
    beta->state.gDatabase->execute("ROLLBACK");
    ASSERT_EQ(ws->prompt->shown.size(), 1u);
    // The busy file in its own words, not as an error to try again at once.
    EXPECT_EQ(ws->prompt->lastText(), data::fileBusyText());
    EXPECT_EQ(marked(), 0);
    clickHeader(0);
    EXPECT_EQ(marked(), 40);
    EXPECT_EQ(l.gridText(2, 0), "x");
}

// A sum shown follows the rows: rows gone elsewhere (a client deleted on
// another screen) and the list read again, the sum is taken again; a value
// the user typed over it stays.
TEST_F(ClientsList, TheSumFollowsTheRowsWhenTheListIsReadAgain)
{
    auto& l = open();
    ws->state.gDatabase->execute("UPDATE Clients SET [Gross Cost] = [Index] * 10000");
    l.cboField->setCurrentIndex(l.cboField->findText("Gross Cost"));
    QTest::mouseClick(l.cmdSum, Qt::LeftButton);
    EXPECT_EQ(l.txtValue->text(), "Sum = $820.00");   // 1 + 2 + ... + 40
    ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = 40");
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "39");
    EXPECT_EQ(l.txtValue->text(), "Sum = $780.00");
    l.txtValue->setText("$5");
    ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = 39");
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.txtValue->text(), "$5");
}

TEST_F(ClientsList, SearchSortSumThroughTheControls)
{
    auto& l = open();
    l.cboField->setCurrentText("Gross Cost");
    ws->state.gDatabase->execute("UPDATE Clients SET [Gross Cost] = [Index] * 10000");
    l.cboField->setCurrentIndex(l.cboField->findText("Gross Cost"));
    l.cboOperator->setCurrentIndex(l.cboOperator->findText("[>] Greater than"));
    l.txtValue->setText("$30");
    QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "10");
    EXPECT_EQ(l.gridRows(), 11);             // no spacer rows for ten
    EXPECT_EQ(l.gridText(1, 6), "$31.00");
    EXPECT_EQ(l.cboField->currentText(), "Gross Cost");
    QTest::mouseClick(l.cmdSum, Qt::LeftButton);
    EXPECT_EQ(l.txtValue->text(), "Sum = $355.00");
    // A search that finds nothing: the message, the list as it was.
    l.txtValue->setText("$1000");
    QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "Unable to find the entered value.");
    EXPECT_EQ(l.Label8->text(), "10");
    // Sort descending by client name.
    l.Combo1->setCurrentIndex(l.Combo1->findText("Client Name"));
    l.Combo1_Click();
    QTest::mouseClick(l.cmdSort2, Qt::LeftButton);
    EXPECT_EQ(l.gridText(1, 2), "Client 00040");
    EXPECT_EQ(l.Combo1->currentText(), "Client Name");
    // Refresh: the search goes, the order stays.
    QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "40");
    EXPECT_EQ(l.gridText(2, 2), "Client 00040");
    // A value with an apostrophe is searched for as typed.
    ws->state.gDatabase->execute("UPDATE Clients SET [Client Name] = 'O''Brien' WHERE [Index] = 7");
    l.cboField->setCurrentIndex(l.cboField->findText("Client Name"));
    l.cboOperator->setCurrentIndex(0);
    l.txtValue->setText("O'Brien");
    QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "1") << ws->prompt->lastText().toStdString();
    EXPECT_EQ(l.txtValue->text(), "O'Brien");
}

TEST_F(ClientsList, EmptyResultDisablesRowCommandsButNotRefresh)
{
    ws->state.gDatabase->execute("DELETE FROM Clients");
    auto& l = open();
    EXPECT_EQ(l.Label8->text(), "0");
    EXPECT_EQ(l.gridRows(), 1);
    for (QWidget* w : std::initializer_list<QWidget*>{l.cmdSort1, l.cmdSearch, l.cmdSum, l.cmdDelete, l.cmdXLS})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(l.cmdRefGrid->isEnabled());
    EXPECT_FALSE(l.VScroll1->isEnabled());
}

TEST_F(ClientsList, DeletesTheTickedClientsAfterTheQuestion)
{
    auto& l = open();
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_D, Qt::AltModifier);   // nothing ticked
    EXPECT_TRUE(ws->prompt->lastText().startsWith("No Row has been selected for Deletion."));
    clickCell(2, 0);
    clickCell(4, 0);
    clickCell(6, 0);
    ws->prompt->answers = {ui::Answer::No};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(l.Label8->text(), "40");
    EXPECT_EQ(marked(), 3);
    ws->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "Are you sure you want to delete the selected record(s)?");
    EXPECT_EQ(l.Label8->text(), "37");
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients").toInt(), 37);
    EXPECT_EQ(l.gridText(2, 2), "Client 00002");
}

// Thousands of ticked rows: "Total Records:" is drawn for each of the first
// hundred rows gone and then at steps, not for every row (each drawing waits
// for the display: a hundred thousand of them made a delete of seconds last a
// minute); every ticked client still goes and the count ends right.
TEST_F(ClientsList, ThousandsOfTickedRowsCountDownInStepsAfterTheFirstHundred)
{
    gridtest::addClients(*ws->state.gDatabase, 2960, 41);
    auto& l = open();
    ASSERT_EQ(l.Label8->text(), "3000");
    clickHeader(0);
    ASSERT_EQ(marked(), 3000);
    ws->prompt->answers = {ui::Answer::Yes};
    gridtest::PaintedTexts painted(l.Label8);
    QTest::mouseClick(l.cmdDelete, Qt::LeftButton);
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients").toInt(), 0);
    EXPECT_EQ(l.Label8->text(), "0");
    QStringList firstHundred;
    for (int n = 3000; n >= 2900; --n) firstHundred << QString::number(n);
    EXPECT_EQ(painted.seen.mid(0, 101), firstHundred);
    EXPECT_LE(painted.seen.size(), 300) << painted.seen.size();
}

// The ticked clients' messages go in the order the list shows them: the list
// hands its order with the query (which orders by address for the group message).
TEST_F(ClientsList, EmailHandsTheListsOrder)
{
    auto& l = open();
    l.Combo1->setCurrentIndex(l.Combo1->findText("Client Name"));
    l.Combo1_Click();
    QTest::mouseClick(l.cmdSort2, Qt::LeftButton);   // descending: Client 00040 first
    clickCell(2, 0);
    clickCell(3, 0);
    QTest::mouseClick(l.cmdEmail, Qt::LeftButton);
    ASSERT_EQ(services.mailingOrders.size(), 1u);
    const std::vector<qint64>& order = services.mailingOrders[0];
    ASSERT_EQ(order.size(), 40u);
    EXPECT_EQ(order[0], 40);
    EXPECT_EQ(order[1], 39);
    EXPECT_EQ(order.back(), 1);
}

// Ticks cleared by another workstation's Unlock All Records since they were
// made: E-mail says so and the list shows them gone, rather than "No record
// has been selected" beside ticks still shown.
TEST_F(ClientsList, EmailAfterTheTicksWereClearedElsewhereSaysSoAndShowsThemGone)
{
    auto& l = open();
    clickCell(2, 0);
    clickCell(3, 0);
    ASSERT_EQ(marked(), 2);
    ASSERT_EQ(l.gridText(2, 0).trimmed(), "x");
    data::RecordLocks::unlockAll(*env.workstation("BETA", "2222")->state.gDatabase);
    ws->prompt->clear();
    QTest::mouseClick(l.cmdEmail, Qt::LeftButton);
    EXPECT_TRUE(services.mailings.empty());
    EXPECT_EQ(ws->prompt->texts(), QStringList{ListEngine::ticksClearedSinceText()});
    EXPECT_EQ(l.gridText(2, 0).trimmed(), "");
    EXPECT_EQ(l.gridText(3, 0).trimmed(), "");
}

TEST_F(ClientsList, GoToEntryFormEmailAndExport)
{
    auto& l = open();
    clickCell(4, 3);
    QTest::mouseClick(l.cmdGoTo, Qt::LeftButton);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0], std::make_pair(QString("3"), true));
    clickHeader(2);                               // the header row is no record
    QTest::mouseClick(l.cmdGoTo, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "You must highlight a record to view it on the Entry Screen");
    EXPECT_EQ(entries().size(), 1u);
    // A current row whose highlight the user took away (Ctrl+click) is no whole-row selection.
    clickCell(4, 3);
    {
        QTableWidget* g = l.MSFlexGrid1;
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier, g->visualRect(g->model()->index(3, 3)).center());
    }
    ASSERT_EQ(l.currentRow(), 4);
    ws->prompt->clear();
    QTest::mouseClick(l.cmdGoTo, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "You must highlight a record to view it on the Entry Screen");
    EXPECT_EQ(entries().size(), 1u);

    clickCell(2, 0);
    QTest::mouseClick(l.cmdEmail, Qt::LeftButton);
    ASSERT_EQ(services.mailings.size(), 1u);
    EXPECT_EQ(services.mailings[0].second, QVariantList{"x1111"});
    QTest::mouseClick(l.cmdXLS, Qt::LeftButton);
    ASSERT_EQ(services.exports.size(), 1u);
    EXPECT_EQ(services.exports[0].sheetName, "Clients");
    EXPECT_EQ(services.exports[0].firstColumn, 2);
    EXPECT_EQ(services.exports[0].query, l.engine().query());

    QTest::mouseClick(l.cmdEntryForm, Qt::LeftButton);
    EXPECT_EQ(entries().back(), std::make_pair(QString(), false));
    EXPECT_TRUE(l.unloaded());
    EXPECT_EQ(marked(), 0);                       // closing cleared the tick
}

TEST_F(ClientsList, KeysPageThroughTheList)
{
    auto& l = open();
    // The last record row in view is 16 without the horizontal bar.
    l.MSFlexGrid1->setCurrentCell(15, 1);
    clickCell(16, 2);
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(l.engine().top(), 1);
    EXPECT_EQ(l.currentRow(), 16);
    EXPECT_EQ(l.gridText(2, 2), "Client 00002");
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_PageDown);
    EXPECT_EQ(l.engine().top(), 15);
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_PageDown);
    EXPECT_EQ(l.engine().top(), 25);              // the last full page: 40 - 15
    EXPECT_EQ(l.gridText(16, 2), "Client 00040");
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_PageUp);
    EXPECT_EQ(l.engine().top(), 11);
    EXPECT_EQ(l.VScroll1->value(), 11);
    l.VScroll1->setValue(0);
    EXPECT_EQ(l.engine().top(), 0);
    EXPECT_EQ(l.gridText(2, 2), "Client 00001");
}

// A header dragged with the mouse and let go over another column takes that
// column's place, wherever over it the button is let go; the columns between
// shift one place towards where it came from.
TEST_F(ClientsList, AHeaderDroppedOnAColumnTakesItsPlace)
{
    auto& l = open();
    QHeaderView* h = l.MSFlexGrid1->horizontalHeader();
    const auto drag = [&](const QString& from, const QString& onto, double at) {
        const int source = int(l.headerTexts().indexOf(from)), target = int(l.headerTexts().indexOf(onto));
        const QPoint start(h->sectionViewportPosition(source) + h->sectionSize(source) / 2, 5);
        const QPoint end(h->sectionViewportPosition(target) + int(h->sectionSize(target) * at), 5);
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(h->viewport(), start + QPoint(start.x() < end.x() ? 10 : -10, 0));
        QTest::mouseMove(h->viewport(), end);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, end);
        QCoreApplication::processEvents();
    };
    const QStringList right = {"Client Name", "Blank Lines", "Blank Spaces", "Gross Cost", "Billing Method",
                               "Character Cost", "Hourly Cost"};
    const QStringList left = {"Client Name", "Gross Cost", "Billing Method", "Blank Lines", "Blank Spaces",
                              "Character Cost", "Hourly Cost"};
    const QStringList builtIn = {"Client Name", "Billing Method", "Blank Lines", "Blank Spaces", "Gross Cost",
                                 "Character Cost", "Hourly Cost"};
    const struct {
        const char* from;
        const char* onto;
        double at;   // where over the column the button is let go, from its left edge
        QStringList order;
    } cases[] = {
        {"Billing Method", "Gross Cost", 0.25, right},  // rightwards, over its left half
        {"Billing Method", "Blank Lines", 0.5, builtIn},
        {"Billing Method", "Gross Cost", 0.75, right},  // rightwards, over its right half
        {"Billing Method", "Blank Lines", 0.5, builtIn},
        {"Gross Cost", "Billing Method", 0.75, left},   // leftwards, over its right half
        {"Gross Cost", "Blank Spaces", 0.5, builtIn},
        {"Gross Cost", "Billing Method", 0.25, left},   // leftwards, over its left half
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " onto " + c.onto + " at " + std::to_string(c.at));
        drag(c.from, c.onto, c.at);
        EXPECT_EQ(l.headerTexts().mid(2, 7).join(", ").toStdString(), c.order.join(", ").toStdString());
        EXPECT_EQ(l.Combo1->itemText(1), c.order[0]);
    }
}

// The list's sideways bar moves it by whole columns: every click on the
// bar's arrow brings the next column whole to the left edge (the hidden
// Index column is no step of its own), and the bar's end shows the last
// columns with the leftmost one whole; the left arrow walks back the same way.
TEST_F(ClientsList, TheSidewaysBarMovesByWholeColumns)
{
    auto& l = open();
    for (int c = 2; c <= 8; ++c) l.setColumnWidth(c, 3000);
    QScrollBar* bar = l.HScroll1;
    // The grid lays its bars out over a few passes of the event loop.
    for (int i = 0; i < 5 && !bar->isVisible(); ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(bar->isVisible());
    // The poller's first tick after the bar came fills the page again for it;
    // it runs here, before the walk, not at a moment a busy machine picks.
    l.Timer1_Timer();
    QCoreApplication::processEvents();
    QHeaderView* h = l.MSFlexGrid1->horizontalHeader();
    const int room = l.MSFlexGrid1->viewport()->width();
    // The column at the list's left edge, "" when it is cut there.
    const auto leftmost = [&] {
        const int c = h->logicalIndexAt(0);
        return c >= 0 && h->sectionViewportPosition(c) == 0 ? l.headerTexts()[c] : QString();
    };
    const auto click = [&](QStyle::SubControl arrow) {
        QStyleOptionSlider o;
        o.initFrom(bar);
        o.orientation = bar->orientation();
        o.minimum = bar->minimum();
        o.maximum = bar->maximum();
        o.sliderPosition = o.sliderValue = bar->value();
        o.singleStep = bar->singleStep();
        o.pageStep = bar->pageStep();
        o.subControls = QStyle::SC_All;
        const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, arrow, bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    };
    QStringList walked = {leftmost()};
    for (int i = 0; i < 12 && bar->value() < bar->maximum(); ++i) {
        click(QStyle::SC_ScrollBarAddLine);
        walked << leftmost();
    }
    EXPECT_EQ(walked.mid(0, 4).join(", ").toStdString(), "Select, Client Name, Billing Method, Blank Lines");
    EXPECT_FALSE(walked.contains(QString())) << walked.join(", ").toStdString();
    EXPECT_EQ(QStringList(walked).removeDuplicates(), 0) << "a click that moved nothing: " << walked.join(", ").toStdString();
    EXPECT_EQ(bar->value(), bar->maximum());
    // At the end the last shown column ends inside the list, the one left of
    // the leftmost would not fit beside them.
    const int hourly = int(l.headerTexts().indexOf("Hourly Cost"));
    EXPECT_LE(h->sectionViewportPosition(hourly) + h->sectionSize(hourly), room);
    const int first = h->logicalIndexAt(0);
    ASSERT_GT(first, 2);
    EXPECT_GT(h->sectionViewportPosition(hourly) + h->sectionSize(hourly) + h->sectionSize(first - 1), room);

    QStringList back = {leftmost()};
    for (int i = 0; i < 12 && bar->value() > 0; ++i) {
        click(QStyle::SC_ScrollBarSubLine);
        back << leftmost();
    }
    EXPECT_EQ(back.last(), "Select");
    EXPECT_FALSE(back.contains(QString())) << back.join(", ").toStdString();
    EXPECT_EQ(QStringList(back).removeDuplicates(), 0) << "a click that moved nothing: " << back.join(", ").toStdString();
}

TEST_F(ClientsList, ColumnMovesChooserAndLayoutSurviveReopening)
{
    auto& l = open();
    // Drag Billing Method (column 3) onto Gross Cost (column 6).
    l.MSFlexGrid1->horizontalHeader()->moveSection(3, 6);
    EXPECT_EQ(l.headerTexts().mid(2, 7), (QStringList{"Client Name", "Blank Lines", "Blank Spaces", "Gross Cost",
                                                      "Billing Method", "Character Cost", "Hourly Cost"}));
    EXPECT_EQ(l.Combo1->itemText(5), "Billing Method");
    l.MSFlexGrid1->horizontalHeader()->moveSection(1, 4);   // Index stays where it is
    EXPECT_EQ(l.headerTexts()[1], "Index");

    {
        frmCustomize dlg(l, "Clients", &l);
        EXPECT_EQ(dlg.displayed(), l.headerTexts().mid(2, 7));
        EXPECT_EQ(dlg.available(), (QStringList{"Street", "City", "State", "Postal code", "Phone", "Fax", "e-mail",
                                                "Balance", "Last Payment Amount", "Last Payment Date"}));
        dlg.List2->setCurrentRow(1);                       // Blank Lines out
        dlg.Command2_Click();
        dlg.List1->setCurrentRow(1);                       // City in
        dlg.Command1_Click();
        dlg.cmdEnter_Click();
    }
    EXPECT_EQ(l.headerTexts(), (QStringList{"Select", "Index", "Client Name", "Blank Spaces", "Gross Cost",
                                            "Billing Method", "Character Cost", "Hourly Cost", "City", "ToNumber"}));
    EXPECT_EQ(l.columnWidths(), (QList<int>{600, 0, 2000, 1300, 1100, 1500, 1450, 1500, 1500, 0}));
    EXPECT_EQ(l.cboField->count(), 7);
    l.setColumnWidth(2, 2600);
    l.cmdClose_Click();
    EXPECT_EQ(ws->state.settings->read("Grid Settings", "Clients Grid", "GridClientenseNumFields"), "10");

    auto& again = open();
    EXPECT_EQ(again.headerTexts()[8], "City");
    EXPECT_EQ(again.columnWidths()[2], 2600);

    // A damaged layout opens on the built-in one.
    again.cmdClose_Click();
    ws->state.settings->write("Grid Settings", "Clients Grid", "GridClientenseField3Name", "");
    auto& third = open();
    EXPECT_EQ(third.headerTexts()[3], "Billing Method");
}

TEST_F(ClientsList, ChooserButtonsAndOtherLists)
{
    auto& l = open();
    frmCustomize dlg(l, "Clients", &l);
    dlg.Command4_Click();                                  // << : nothing displayed
    EXPECT_FALSE(dlg.cmdEnter->isEnabled());
    EXPECT_EQ(dlg.available().size(), 17);
    dlg.Command1_Click();
    EXPECT_TRUE(dlg.cmdEnter->isEnabled());
    EXPECT_EQ(dlg.displayed(), QStringList{"Client Name"});
    dlg.Command2_Click();
    EXPECT_FALSE(dlg.cmdEnter->isEnabled());
    dlg.cmdDefault_Click();
    EXPECT_EQ(dlg.displayed().size(), 8);
    EXPECT_TRUE(dlg.displayed().contains("Balance"));
    dlg.Command3_Click();
    EXPECT_EQ(dlg.displayed().size(), 17);
    dlg.cmdCancel_Click();
    EXPECT_EQ(l.headerTexts().size(), 10);                 // Cancel changes nothing

    frmCustomize payments(l, "Payments", &l);              // a word this grid does not serve reads its grid
    payments.cmdDefault_Click();
    EXPECT_TRUE(payments.available().isEmpty());
    EXPECT_EQ(payments.displayed().size(), 5);
    frmCustomize none(l, "Nonsense", &l);
    EXPECT_TRUE(none.available().isEmpty() && none.displayed().isEmpty());

    EXPECT_EQ(chosenWidths({{"Select", 600}, {"Index", 0}, {"Client Index", 0}, {"Date", 900}, {"ToNumber", 0}},
                           {"Payment", "Date"}, 3),
              (QList<int>{600, 0, 0, 1500, 900, 0}));
}

// Print while the ticks cannot be read: the print fails and says so, rather
// than telling the user to tick rows that may be ticked already.
TEST_F(ClientsList, PrintWhileTheTicksCannotBeReadSaysItFailed)
{
    auto& l = open();
    clickCell(2, 0);
    ws->prompt->clear();
    {
        const auto broken = testing_support::FailingStatements::reads(env.dbPath(), "Clients");
        QTest::mouseClick(l.cmdPrint, Qt::LeftButton);
    }
    EXPECT_EQ(ws->prompt->texts(), QStringList{"Error Printing Report."});
    EXPECT_TRUE(program.reports.empty());
}

TEST_F(ClientsList, ReportsForTheTickedRows)
{
    QDir().mkpath(env.folder() + "/Data Reports/Clients");
    QFile f(env.folder() + "/Data Reports/Clients/Overdue.rpt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QFile(env.folder() + "/Data Reports/Clients/notes.TXT").open(QIODevice::WriteOnly);
    auto& l = open();
    EXPECT_EQ(l.gridReports->count(), 5);                  // four built in and Overdue.rpt, not notes.TXT
    EXPECT_EQ(l.cmdPrint->toolTip(), "Print Client_Details.rpt");

    QTest::keyClick(l.MSFlexGrid1, Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(ws->prompt->lastText().startsWith("No Record has been selected for Printing."));
    clickCell(2, 0);
    QTest::mouseClick(l.cmdPrint, Qt::LeftButton);
    ASSERT_EQ(program.reports.size(), 1u);
    EXPECT_EQ(program.reports[0].layoutPath, env.folder() + "/Client_Details.rpt");
    EXPECT_EQ(program.reports[0].selection, "{Clients.Select} = 'x1111'");

    l.cmdPrintPopup_Click();
    EXPECT_TRUE(l.gridReports->isVisible());
    l.gridReports_Click(4);
    EXPECT_FALSE(l.gridReports->isVisible());
    QTest::mouseClick(l.cmdPrint, Qt::LeftButton);
    EXPECT_EQ(program.reports.back().layoutPath, env.folder() + "/Data Reports/Clients/Overdue.rpt");

    l.gridReports_Click(3);
    QTest::mouseClick(l.cmdPrint, Qt::LeftButton);
    ASSERT_EQ(services.labels.size(), 1u);
    EXPECT_EQ(services.labels[0].second, "+{Clients.Client Name}");

    program.reportFails = true;
    l.gridReports_Click(1);
    QTest::mouseClick(l.cmdPrint, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->lastText(), "Error Printing Report.");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");
}

TEST_F(ClientsList, ListPrintoutWithProgressAndCancel)
{
    gridtest::addClients(*ws->state.gDatabase, 20, 41);   // 60: two portrait pages
    program.pdfPath = env.folder() + "/list.pdf";
    auto& l = open();
    l.txtCaption->setText("All clients");
    QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
    EXPECT_EQ(program.progress.size(), 60u);
    EXPECT_EQ(program.progress.front(), "Printing Page 1 of 2 Pages.");
    EXPECT_EQ(program.progress.back(), "Printing Page 2 of 2 Pages.");
    EXPECT_GT(QFileInfo(program.pdfPath).size(), 0);

    program.progress.clear();
    program.cancelAfterFirst = true;
    program.cancelFlag = &ws->state.gPrintCancel;
    l.optLandscape->setChecked(true);
    QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
    EXPECT_EQ(program.progress.size(), 3u);
    EXPECT_FALSE(ws->state.gPrintCancel);                  // the next printout is not cancelled

    // No printer and Cancel on the file the printout would go to: the
    // user's word, so nothing is said.
    program.pdfPath.clear();
    ws->prompt->clear();
    QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
    EXPECT_EQ(program.printersAsked.size(), 3u);
    EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->texts().join("|").toStdString();
    // A printer that cannot print is a failure, told with its cause.
    program.pdfPath = "/proc/no-such-folder/list.pdf";
    QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
    EXPECT_EQ(ws->prompt->texts(), QStringList{"An Error has been encountered. The printer could not be started."});
}

// A saved layout naming a column the list does not have: the list shows its
// usual columns and says so as it opens; its close stores the usual ones, so
// the next opening says nothing.
TEST_F(ClientsList, ASavedLayoutNamingAColumnTheListLacksIsToldAndTheUsualColumnsShow)
{
    data::SettingsStore& store = *ws->state.settings;
    const QStringList names{"Select", "Index", "Client Name", "Shoe Size", "ToNumber"};
    store.write("Grid Settings", "Clients Grid", "GridClientenseNumFields", QString::number(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        store.write("Grid Settings", "Clients Grid", QString("GridClientenseField%1Name").arg(i), names[i]);
        store.write("Grid Settings", "Clients Grid", QString("GridClientenseField%1Width").arg(i), "1200");
    }
    ws->prompt->clear();
    auto& l = open();
    EXPECT_EQ(ws->prompt->texts(), QStringList{"The columns saved for this list name \"Shoe Size\", a column it does "
                                               "not have, so the list shows its usual columns. Customize chooses others."});
    QStringList usual;
    for (const ColumnWidth& c : clientsDefinition().builtInLayout) usual << c.name;
    EXPECT_EQ(l.headerTexts(), usual);
    l.cmdClose_Click();
    list.reset();
    ws->prompt->clear();
    auto& again = open();
    EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->texts().join("|").toStdString();
    EXPECT_EQ(again.headerTexts(), usual);
}

// The printed table looks like the list: a light grey header row in regular
// type, cells ruled in a mid grey; only the caption above it is bold.
TEST_F(ClientsList, ListPrintoutShadesItsHeaderAndBoldsOnlyTheCaption)
{
    auto& l = open();
    const auto fontsOf = [](const QString& pdf) {
        QProcess p;
        p.start("pdffonts", {pdf});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // Pixels of exactly this grey on the first page, drawn without smoothing.
    const auto pixelsOf = [this](const QString& pdf, QRgb grey) {
        const QString png = env.folder() + "/page";
        EXPECT_EQ(QProcess::execute("pdftoppm", {"-r", "72", "-aa", "no", "-aaVector", "no", "-png", "-singlefile", pdf, png}), 0);
        const QImage page(png + ".png");
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) n += (page.pixel(x, y) & 0xffffff) == (grey & 0xffffff);
        return n;
    };
    struct Case { QString caption; bool bold; };
    for (const Case& c : {Case{"", false}, Case{"All clients", true}}) {
        program.pdfPath = env.folder() + "/look.pdf";
        QFile::remove(program.pdfPath);
        l.txtCaption->setText(c.caption);
        QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
        ASSERT_GT(QFileInfo(program.pdfPath).size(), 0);
        EXPECT_EQ(fontsOf(program.pdfPath).contains("Bold"), c.bold) << c.caption.toStdString() << "\n"
                                                                  << fontsOf(program.pdfPath).toStdString();
        EXPECT_GT(pixelsOf(program.pdfPath, qRgb(224, 224, 224)), 2000) << "the header row is shaded";
        EXPECT_GT(pixelsOf(program.pdfPath, qRgb(192, 192, 192)), 1000) << "the cells are ruled in grey";
    }
    l.cmdClose_Click();
}

TEST_F(ClientsList, HorizontalBarMovesTheScrollThresholdAndThePollerKeepsToNumberHidden)
{
    ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] > 15");
    auto& l = open();
    EXPECT_FALSE(l.gridShowsHBar());
    EXPECT_EQ(l.gridRows(), 16);               // fifteen records fit: no spacers
    EXPECT_FALSE(l.VScroll1->isVisible() && l.VScroll1->isEnabled() && l.VScroll1->maximum() > 1);
    l.setColumnWidth(2, 20000);                // the grid now needs its own horizontal bar
    l.Timer1_Timer();
    EXPECT_TRUE(l.gridShowsHBar());
    EXPECT_EQ(l.gridRows(), 18);               // fourteen rows in view: the list scrolls
    EXPECT_TRUE(l.VScroll1->isVisible());
    EXPECT_EQ(l.VScroll1->maximum(), 1);
    l.setColumnWidth(2, 2000);
    l.Timer1_Timer();
    EXPECT_EQ(l.gridRows(), 16);

    // A width dragged onto ToNumber goes to the column before it.
    const int last = l.headerTexts().size() - 1;
    l.setColumnWidth(last, 700);
    l.Timer1_Timer();
    EXPECT_EQ(l.columnWidths()[last], 0);
    EXPECT_EQ(l.columnWidths()[last - 1], 2200);
}

// The grid's own horizontal bar covers the last record row of the page: the
// poller keeps the highlight out from under it, one row up, after first paging
// on by one record when it stood on the bottom spacer row.
TEST_F(ClientsList, ThePollerKeepsTheHighlightAboveTheHorizontalBar)
{
    struct Case { int row; int top; int rowAfter; QString shown; };
    for (const Case& c : {Case{16, 0, 15, "Client 00014"}, Case{17, 1, 15, "Client 00015"}}) {
        auto& l = open();
        ASSERT_FALSE(l.gridShowsHBar());
        ASSERT_EQ(l.gridRows(), 18);
        l.MSFlexGrid1->setCurrentCell(c.row - 1, 1);   // the highlight stands there as the bar appears
        l.setColumnWidth(2, 20000);
        l.Timer1_Timer();
        ASSERT_TRUE(l.gridShowsHBar());
        EXPECT_EQ(l.engine().top(), c.top) << c.row;
        l.Timer1_Timer();                              // a page move first, then the row
        EXPECT_EQ(l.engine().top(), c.top) << c.row;
        EXPECT_EQ(l.currentRow(), c.rowAfter) << c.row;
        EXPECT_EQ(l.gridText(l.currentRow(), 2), c.shown) << c.row;
        l.setColumnWidth(2, 2000);
        l.cmdClose_Click();
    }
}

// Every row under the header shows a box in the mark column, the spacer rows
// above and below a long page included (an empty one: they hold no record).
TEST_F(ClientsList, SpacerRowsShowAnEmptyBox)
{
    auto& l = open();
    ASSERT_EQ(l.gridRows(), 18);
    QTableWidget* g = l.MSFlexGrid1;
    const auto boxPixels = [g](int gridRow) {
        QStyleOptionViewItem o;
        o.rect = QRect(0, 0, g->columnWidth(0), g->rowHeight(gridRow - 1));
        o.widget = g;
        o.font = g->font();
        o.palette = g->palette();
        QImage cell(o.rect.size(), QImage::Format_RGB32);
        cell.fill(Qt::white);
        {
            QPainter p(&cell);
            g->itemDelegateForColumn(0)->paint(&p, o, g->model()->index(gridRow - 1, 0));
        }
        int n = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) n += cell.pixel(x, y) == QColor(Qt::darkGray).rgb();
        return n;
    };
    const int record = boxPixels(2);
    ASSERT_GT(record, 0);
    for (int spacer : {1, 17}) {
        EXPECT_EQ(l.gridText(spacer, 0), "") << spacer;
        EXPECT_EQ(boxPixels(spacer), record) << spacer;
    }
    l.cmdClose_Click();
}

// The list's own vertical bar lies over the grid's right edge only while the
// list is long enough to scroll; without it the columns and the grid's own
// sideways bar reach the grid's edge.
TEST_F(ClientsList, WithoutTheVerticalBarTheColumnsAndTheSidewaysBarReachTheEdge)
{
    struct Case { int clients; bool vBar; };
    for (const Case& c : {Case{5, false}, Case{40, true}}) {
        ws->state.gDatabase->execute("DELETE FROM Clients");
        gridtest::addClients(*ws->state.gDatabase, c.clients);
        auto& l = open();
        l.setColumnWidth(2, 20000);              // the grid needs its own sideways bar
        for (int tick = 0; tick < 2; ++tick) {
            l.Timer1_Timer();
            QCoreApplication::processEvents();
        }
        QTableWidget* g = l.MSFlexGrid1;
        ASSERT_EQ(l.VScroll1->isVisible(), c.vBar) << c.clients;
        ASSERT_TRUE(g->horizontalScrollBar()->isVisible()) << c.clients;
        const int edge = g->width() - g->frameWidth();   // the grid's inside ends here
        const int end = c.vBar ? l.VScroll1->x() : edge;
        EXPECT_EQ(g->viewport()->geometry().right() + 1, end) << c.clients;
        const QScrollBar* h = g->horizontalScrollBar();
        EXPECT_EQ(h->mapTo(g, QPoint(h->width(), 0)).x(), end) << c.clients;
        l.setColumnWidth(2, 2000);
        l.cmdClose_Click();
    }
}

TEST_F(ClientsList, ComesBackAtTheSamePlaceAndEscCloses)
{
    auto& l = open();
    l.VScroll1->setValue(20);
    EXPECT_EQ(l.engine().top(), 19);           // without the horizontal bar: 20 / 26 x 25
    l.Form_Deactivate();
    ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] > 30");   // the table shrank meanwhile
    l.Form_Activate();
    EXPECT_EQ(l.engine().top(), 16);           // the page ends at the last record
    EXPECT_EQ(l.Label8->text(), "30");
    // A stored report choice whose file is gone is replaced by the first entry.
    ws->state.settings->write("Reports", "Dictalyne", "DataReportsClientsGrid", "Gone.rpt");
    l.Form_Activate();
    EXPECT_EQ(ws->state.settings->read("Reports", "Dictalyne", "DataReportsClientsGrid"), "Client_Details.rpt");
    clickCell(2, 0);
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_Escape);
    EXPECT_TRUE(l.unloaded());
    EXPECT_EQ(marked(), 0);

    auto& again = open();
    QTest::keyClick(again.txtValue, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(again.unloaded());
}

TEST_F(ClientsList, GoToFollowsTheHighlightMovedByKeys)
{
    auto& l = open();
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_Down);
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_Down);
    EXPECT_EQ(l.currentRow(), 4);
    QTest::keyClick(l.MSFlexGrid1, Qt::Key_T, Qt::AltModifier);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(entries()[0].first, "3");
}

// The list printout never cuts an amount or a name so that it reads as
// another: an amount of $12,346,220.28 or the largest in a narrow column
// prints whole (its column widened into the page's spare width, else in a
// smaller type, "###" only where even that is too wide), and a long name in
// a narrow column prints whole in the room the page has left, in each region.
TEST_F(ClientsList, ListPrintoutFitsAmountsAndNames)
{
    data::Database& db = *ws->state.gDatabase;
    db.execute("DELETE FROM Clients WHERE [Index] > 3");
    db.execute("UPDATE Clients SET [Client Name] = 'Alpha Legal 555-0101 00001', [Gross Cost] = ? WHERE [Index] = 1",
               {qlonglong(123462202800)});
    db.execute("UPDATE Clients SET [Gross Cost] = ? WHERE [Index] = 2", {qlonglong(data::Currency::largest().raw())});
    db.execute("UPDATE Clients SET [Gross Cost] = ? WHERE [Index] = 3", {qlonglong(-123456789)});
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        program.pdfPath = env.folder() + "/fit.pdf";
        QFile::remove(program.pdfPath);
        auto& l = open();
        const QStringList h = l.headerTexts();
        const int name = int(h.indexOf("Client Name")), balance = int(h.indexOf("Gross Cost"));
        ASSERT_GE(balance, 0);
        l.setColumnWidth(name, 1500);
        l.setColumnWidth(balance, 1200);
        QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
        ASSERT_GT(QFileInfo(program.pdfPath).size(), 0);
        QProcess text;
        text.start("pdftotext", {"-raw", program.pdfPath, "-"});
        ASSERT_TRUE(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).replace(QChar(0xA0), ' ').replace(QChar(0x202F), ' ');
        auto plain = [](QString s) { return s.replace(QChar(0xA0), ' ').replace(QChar(0x202F), ' '); };
        const QString big = plain(data::Currency::fromRaw(123462202800).format(r.locale));
        EXPECT_TRUE(printed.contains(big)) << printed.toStdString();
        // A rate prints with every decimal it keeps.
        EXPECT_TRUE(printed.contains(plain(data::Currency::fromRaw(-123456789).formatAsKept(r.locale)))) << printed.toStdString();
        // The largest amount, a rate with every decimal it keeps, is whole:
        // its column takes the room the page leaves beside the table.
        const QString largest = plain(data::Currency::largest().formatAsKept(r.locale));
        EXPECT_TRUE(printed.contains(largest)) << printed.toStdString();
        EXPECT_FALSE(printed.contains("###")) << printed.toStdString();
        EXPECT_TRUE(printed.contains("Alpha Legal 555-0101 00001")) << printed.toStdString();
        EXPECT_FALSE(printed.contains(QChar(0x2026))) << printed.toStdString();
        list.reset();
    });
}

// A client's rates read as they bill: every decimal a rate keeps shows in the
// list ("$0.0125"), its Sum and its export, while the other amounts show the
// cent as before, in every region.
TEST_F(ClientsList, RatesShowEveryDecimalTheyKeep)
{
    data::Database& db = *ws->state.gDatabase;
    db.execute("UPDATE Clients SET [Gross Cost] = 125, [Hourly Cost] = 12500, [Balance] = 123456 WHERE [Index] = 1");
    db.execute("UPDATE Clients SET [Gross Cost] = 3, [Last Payment Amount] = 123456 WHERE [Index] = 2");
    testing_support::inEveryRegion([&](const testing_support::Region& r) {
        auto& l = open();
        const QStringList h = l.headerTexts();
        const int gross = int(h.indexOf("Gross Cost")), hourly = int(h.indexOf("Hourly Cost"));
        ASSERT_GE(gross, 0);
        ASSERT_GE(hourly, 0);
        const auto kept = [&](qint64 raw) { return data::Currency::fromRaw(raw).formatAsKept(r.locale); };
        const auto rowOf = [&](const QString& name) {
            for (int row = 1; row < l.gridRows(); ++row)
                if (l.gridText(row, int(h.indexOf("Client Name"))) == name) return row;
            return -1;
        };
        const int first = rowOf("Client 00001"), second = rowOf("Client 00002");
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        EXPECT_EQ(l.gridText(first, gross), kept(125));                 // $0.0125
        EXPECT_EQ(l.gridText(second, gross), kept(3));                  // $0.0003
        EXPECT_EQ(l.gridText(first, hourly), kept(12500));              // $1.25, as before
        EXPECT_EQ(l.gridText(first, hourly), data::Currency::fromRaw(12500).format(r.locale));
        EXPECT_EQ(l.engine().sumText("Gross Cost"), "Sum = " + kept(128));
        // The balances sum to the cent as before.
        EXPECT_EQ(l.engine().sumText("Balance"), "Sum = " + data::Currency::fromRaw(
                      db.scalar("SELECT SUM(Balance) FROM Clients").toLongLong()).format(r.locale));
        services.exports.clear();
        QTest::mouseClick(l.cmdXLS, Qt::LeftButton);
        ASSERT_EQ(services.exports.size(), 1u);
        EXPECT_EQ(services.exports[0].keptMoney, clientsDefinition().keptColumns);
        EXPECT_FALSE(services.exports[0].keptMoney.contains("Balance"));
        list.reset();
    });
}

namespace {

// The text cells of a workbook's first sheet by their reference ("C2"),
// whether kept in the cell itself or in the shared table.
QMap<QString, QString> sheetTexts(const QString& xlsx)
{
    QStringList shared;
    {
        QXmlStreamReader r(testing_support::zipPart(xlsx, "xl/sharedStrings.xml"));
        while (!r.atEnd())
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"si") {
                QString text;
                while (!(r.readNext() == QXmlStreamReader::EndElement && r.name() == u"si") && !r.atEnd())
                    if (r.isStartElement() && r.name() == u"t") text += r.readElementText();
                shared << text;
            }
    }
    QMap<QString, QString> cells;
    QXmlStreamReader r(testing_support::zipPart(xlsx, "xl/worksheets/sheet1.xml"));
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement || r.name() != u"c") continue;
        const QString ref = r.attributes().value("r").toString(), type = r.attributes().value("t").toString();
        QString text;
        while (!(r.readNext() == QXmlStreamReader::EndElement && r.name() == u"c") && !r.atEnd())
            if (r.isStartElement() && (r.name() == u"v" || r.name() == u"t")) text += r.readElementText();
        cells[ref] = type == "s" ? shared.value(text.toInt()) : text;
    }
    return cells;
}

} // namespace

// A yes/no column reads alike wherever the list goes, in every region: the
// words the list shows are the ones its search takes (in any case), its
// printout prints and its spreadsheet holds.
TEST_F(ClientsList, YesNoColumnsReadAlikeInTheListItsSearchPrintoutAndSpreadsheet)
{
    data::Database& db = *ws->state.gDatabase;
    db.execute("DELETE FROM Clients WHERE [Index] > 6");
    // Blank Lines: 3 and 6 yes; Blank Spaces: 1, 3 and 5 yes, 6 empty.
    db.execute("UPDATE Clients SET [Blank Spaces] = CASE WHEN [Index] = 6 THEN NULL ELSE [Index] % 2 END");
    const auto name = [](int i) { return QString("Client %1").arg(i, 5, 10, QChar('0')); };
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        auto& l = open();
        const QStringList h = l.headerTexts();
        const int names = int(h.indexOf("Client Name")), lines = int(h.indexOf("Blank Lines")),
                  spaces = int(h.indexOf("Blank Spaces"));
        ASSERT_GE(lines, 0);
        ASSERT_GE(spaces, 0);
        // What the list shows, by client: its Blank Lines and Blank Spaces cells.
        const auto shown = [&] {
            QMap<QString, QStringList> out;
            for (int row = 1; row < l.gridRows(); ++row)
                if (!l.gridText(row, names).trimmed().isEmpty())
                    out[l.gridText(row, names)] = {l.gridText(row, lines).trimmed(), l.gridText(row, spaces).trimmed()};
            return out;
        };
        const QMap<QString, QStringList> onScreen = shown();
        ASSERT_EQ(onScreen.size(), 6);
        EXPECT_EQ(onScreen[name(3)].join('|').toStdString(), "True|True");
        EXPECT_EQ(onScreen[name(2)].join('|').toStdString(), "False|False");
        EXPECT_EQ(onScreen[name(6)].join('|').toStdString(), "True|");

        // A search by the word a cell shows finds the rows that show it.
        struct Case {
            const char* column;
            int wordOf;          // the client whose cell gives the word
            bool otherCase;      // typed in lower case
            QList<int> found;
        };
        for (const Case& c : {Case{"Blank Lines", 3, false, {3, 6}}, Case{"Blank Lines", 1, true, {1, 2, 4, 5}},
                              Case{"Blank Spaces", 5, true, {1, 3, 5}}, Case{"Blank Spaces", 4, false, {2, 4}}}) {
            SCOPED_TRACE(std::string(c.column) + " as client " + std::to_string(c.wordOf) + " shows it");
            const int column = QString(c.column) == "Blank Lines" ? 0 : 1;
            const QString word = onScreen[name(c.wordOf)][column];
            QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);
            l.cboField->setCurrentIndex(l.cboField->findText(c.column));
            l.cboOperator->setCurrentIndex(l.cboOperator->findText("[=] Equals"));
            l.txtValue->setText(c.otherCase ? word.toLower() : word);
            ws->prompt->clear();
            QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
            EXPECT_TRUE(ws->prompt->lastText().isEmpty()) << ws->prompt->lastText().toStdString();
            const QMap<QString, QStringList> found = shown();
            QStringList expected;
            for (int i : c.found) expected << name(i);
            EXPECT_EQ(QStringList(found.keys()).join(", ").toStdString(), expected.join(", ").toStdString());
            for (const QStringList& cells : found) EXPECT_EQ(cells[column].toStdString(), word.toStdString());
        }
        QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton);

        // The printout prints each row's words as the list shows them.
        program.pdfPath = env.folder() + "/yesno.pdf";
        QFile::remove(program.pdfPath);
        QTest::mouseClick(l.cmdPrintScreen, Qt::LeftButton);
        // Its lines, each word of a row at the height of the row's name.
        const QList<testing_support::PdfWord> words = testing_support::pdfWords(program.pdfPath);
        for (auto it = onScreen.cbegin(); it != onScreen.cend(); ++it) {
            const QString number = it.key().section(' ', 1);
            const auto at = std::find_if(words.cbegin(), words.cend(), [&](const auto& w) { return w.text == number; });
            ASSERT_NE(at, words.cend()) << it.key().toStdString();
            QList<testing_support::PdfWord> row;
            for (const auto& w : words)
                if (w.page == at->page && std::abs(w.top - at->top) < 2 && w.left > at->left) row << w;
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.left < b.left; });
            QStringList line;
            for (const auto& w : row) line << w.text;
            // The row after its name: the billing method, then the two yes/no cells.
            QStringList expected{it.value()[0]};
            if (!it.value()[1].isEmpty()) expected << it.value()[1];
            EXPECT_EQ(line.mid(1, expected.size()).join(' ').toStdString(), expected.join(' ').toStdString())
                << line.join(' ').toStdString();
        }

        // The spreadsheet holds each row's words as the list shows them.
        services.exports.clear();
        QTest::mouseClick(l.cmdXLS, Qt::LeftButton);
        ASSERT_EQ(services.exports.size(), 1u);
        const ExportRequest& r = services.exports[0];
        QTemporaryDir out;
        platform::spreadsheet::ExportOptions options{out.path(), false};
        options.shownAs = r.shown;
        options.keptMoney = r.keptMoney;
        options.rowOrder = r.rowOrder;
        const auto done = platform::spreadsheet::ExportGridToExcel(ws->state.gDatabase.get(),
                                                                   ws->state.prompt, r.headers, r.sheetName,
                                                                   r.firstColumn, r.query, r.params, options);
        ASSERT_TRUE(done.ok) << done.error.toStdString();
        const QMap<QString, QString> sheet = sheetTexts(done.path);
        const auto columnOf = [&](const QString& header) {
            for (char c = 'A'; c <= 'Z'; ++c)
                if (sheet.value(QString(c) + "1") == header) return QString(c);
            return QString();
        };
        const QString nameColumn = columnOf("Client Name"), linesColumn = columnOf("Blank Lines"),
                      spacesColumn = columnOf("Blank Spaces");
        ASSERT_FALSE(linesColumn.isEmpty());
        ASSERT_FALSE(spacesColumn.isEmpty());
        QMap<QString, QStringList> exported;
        for (int row = 2; sheet.contains(nameColumn + QString::number(row)); ++row)
            exported[sheet[nameColumn + QString::number(row)]] = {sheet.value(linesColumn + QString::number(row)),
                                                                 sheet.value(spacesColumn + QString::number(row))};
        const auto text = [](const QMap<QString, QStringList>& rows) {
            QString out;
            for (auto it = rows.cbegin(); it != rows.cend(); ++it) out += it.key() + ": " + it.value().join(", ") + "\n";
            return out.toStdString();
        };
        EXPECT_EQ(text(exported), text(onScreen));
        list.reset();
    });
}

// A count that did not show whole in its place (in a face too large for it:
// "###" with the count in its tool tip) is no pattern for the next count of
// as many digits: that one shows itself, whole or as "###" with its own tool tip.
TEST_F(ClientsList, ACountThatDidNotFitLeavesTheNextOneItsOwnTextAndToolTip)
{
    const QFont plain = QApplication::font();
    QFont huge = plain;
    huge.setPointSizeF(60);
    QApplication::setFont(huge);
    auto& l = open();
    QApplication::setFont(plain);
    QLabel* count = l.Label8;
    ASSERT_EQ(count->toolTip(), "40") << count->text().toStdString();
    ASSERT_NE(count->text(), "40");
    const auto down = l.countDown();
    for (int gone : {1, 2}) {
        const QString now = QString::number(40 - gone);
        SCOPED_TRACE(now.toStdString());
        down(gone);
        if (count->toolTip().isEmpty()) {
            EXPECT_EQ(count->text(), now);
            EXPECT_LE(QFontMetrics(count->font()).horizontalAdvance(count->text()), count->contentsRect().width());
        } else {
            EXPECT_EQ(count->toolTip(), now);
            EXPECT_TRUE(QRegularExpression("^#+$").match(count->text()).hasMatch()) << count->text().toStdString();
        }
    }
}

namespace {

// The texts a style is asked to draw, with the room it draws each in.
struct DrawnTexts : QProxyStyle {
    mutable std::vector<std::pair<QString, QRect>> drawn;
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled, const QString& text,
                      QPalette::ColorRole role) const override
    {
        drawn.emplace_back(text, r);
        QProxyStyle::drawItemText(p, r, flags, pal, enabled, text, role);
    }
};

} // namespace

// Columns the chooser adds at its width for a new column, their captions too
// long for it: each header keeps its caption's start and ends in "…" within
// its column, as a cut text in a cell does.
TEST_F(ClientsList, ACutColumnCaptionKeepsItsStartAndEndsInAnEllipsis)
{
    auto& l = open();
    {
        frmCustomize dlg(l, "Clients", &l);
        for (const char* name : {"Last Payment Date", "Last Payment Amount"}) {
            const auto found = dlg.List1->findItems(name, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << name;
            dlg.List1->setCurrentItem(found.first());
            dlg.Command1_Click();
        }
        dlg.cmdEnter_Click();
    }
    QHeaderView* header = l.MSFlexGrid1->horizontalHeader();
    auto* style = new DrawnTexts;
    style->setParent(header);
    header->setStyle(style);
    const QFontMetrics fm(header->font());
    for (const QString caption : {"Last Payment Date", "Last Payment Amount"}) {
        SCOPED_TRACE(caption.toStdString());
        const int col = int(l.headerTexts().indexOf(caption));
        ASSERT_GT(col, 0);
        l.MSFlexGrid1->scrollTo(l.MSFlexGrid1->model()->index(1, col));
        style->drawn.clear();
        header->viewport()->grab();
        ASSERT_GT(fm.horizontalAdvance(caption), header->sectionSize(col)) << "the caption fits its column";
        const int left = header->sectionViewportPosition(col), right = left + header->sectionSize(col);
        QStringList shown;
        for (const auto& [text, room] : style->drawn) {
            if (room.left() < left || room.right() >= right || text.isEmpty()) continue;
            shown << text;
            EXPECT_LE(fm.horizontalAdvance(text), room.width()) << text.toStdString();
        }
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().startsWith(caption.left(8))) << shown.join(" | ").toStdString();
        EXPECT_TRUE(shown.last().endsWith(QChar(0x2026))) << shown.join(" | ").toStdString();
    }
}

// The Sum box shows the start of its text: a total too wide for "Sum = " and
// itself in the box's type shows whole in a smaller one, and past that as the
// amount alone, so neither its sign nor its first digits scroll out of view.
TEST_F(ClientsList, TheSumOfTheLargestAmountsShowsWholeWithItsSign)
{
    data::Database& db = *ws->state.gDatabase;
    const auto room = [](const QLineEdit* box) {
        const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
        return box->contentsRect().width() - 2 * frame - 2 * 2 - 1;
    };
    const qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        qint64 raw;
        bool everyRow;   // every client at `raw`, else the first alone
    };
    const std::vector<testing_support::Region> regions = {testing_support::moneyRegions()[1],
                                                         testing_support::moneyRegions()[2]};
    for (const auto& r : regions) {
        for (const Case c : {Case{largest, false}, Case{-largest, false}, Case{-12345, false}, Case{largest, true}}) {
            SCOPED_TRACE(std::string(r.name) + " " + std::to_string(c.raw) + (c.everyRow ? " every row" : ""));
            testing_support::RegionScope scope(r.locale);
            db.execute("UPDATE Clients SET [Gross Cost] = CASE WHEN [Index] = 1 OR ? THEN ? ELSE 0 END",
                       {c.everyRow ? 1 : 0, c.raw});
            auto& l = open();
            l.cboField->setCurrentIndex(l.cboField->findText("Gross Cost"));
            const QFont own = l.txtValue->font();
            QTest::mouseClick(l.cmdSum, Qt::LeftButton);
            const QString shown = l.txtValue->text();
            // The start shows: the caption and the amount's sign, or the
            // words that say the total is past the largest amount.
            EXPECT_EQ(l.txtValue->cursorPosition(), 0);
            if (c.everyRow) {
                // Words, no figure: shown as they stand, in the box's own type.
                EXPECT_EQ(shown, "Sum = " + data::amountTooLargeText());
                EXPECT_EQ(ui::shownText(l.txtValue), shown);
                EXPECT_EQ(l.txtValue->font(), own);
            } else {
                const QString amount = data::Currency::fromRaw(c.raw).formatAsKept(r.locale);
                EXPECT_TRUE(shown == "Sum = " + amount || shown == amount) << shown.toStdString();
                EXPECT_EQ(ui::shownText(l.txtValue), shown);
                EXPECT_LE(QFontMetricsF(l.txtValue->font()).horizontalAdvance(shown), room(l.txtValue))
                    << shown.toStdString();
                if (c.raw == -12345) {
                    // A total that fits is shown as it always was, in the box's own type.
                    EXPECT_EQ(shown, "Sum = " + amount);
                    EXPECT_EQ(l.txtValue->font(), own);
                }
            }
            // Summed again, untouched: the same total shows the same way,
            // fitted from the box's own type, not from the smaller one it shows in.
            const QFont fitted = l.txtValue->font();
            QTest::mouseClick(l.cmdSum, Qt::LeftButton);
            EXPECT_EQ(l.txtValue->text(), shown);
            EXPECT_EQ(ui::shownText(l.txtValue), shown);
            EXPECT_EQ(l.txtValue->font(), fitted);
            // Typing takes the box's own type back.
            l.txtValue->selectAll();
            QTest::keyClicks(l.txtValue, "12");
            EXPECT_EQ(l.txtValue->font(), own);
            list.reset();
        }
    }
}
