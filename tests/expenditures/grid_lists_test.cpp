// The expenditures list and the archived expenditures list inside the main
// window: opened from the menu, the delete of ticked rows with the balance
// corrections, a row whose account another computer holds skipped and
// reported, the archive move, and the archived list's delete that moves no
// balance.
#include "ExpenditureFixture.h"
#include "../grids/GridFixtures.h"
#include "app/MainMDI.h"
#include "program/ScreenCatalogue.h"
#include "app/frmWelcome.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "support/Pictures.h"
#include "ui/AmountCells.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <functional>

using namespace expenditures;
using namespace expenditure_test;

namespace {

struct InTheMainWindow : TwoWorkstations {
    app::MainMDI mdi{one->state};
    ui::ScriptedPrompt& prompt = *one->prompt;

    void SetUp() override
    {
        app::registerProgramScreens(mdi);
        ASSERT_TRUE(mdi.Load());
        mdi.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdi));
    }
    data::Database& file() { return *one->state.gDatabase; }
    GridExpenditures* openFromMenu(const char* command)
    {
        mdi.action(command)->trigger();
        QTest::qWait(30);
        auto* list = mdi.findChild<GridExpenditures*>();
        return list;
    }
    // Ticks the row showing `index` as a user clicks its check box.
    void tick(GridExpenditures* list, qint64 index)
    {
        for (int r = 1; r < list->gridRows(); ++r)
            if (list->gridText(r, 1).trimmed() == QString::number(index)) {
                list->MSFlexGrid1_Click(r, 0);
                return;
            }
        ADD_FAILURE() << "row " << index << " is not on the page";
    }
    int rows(const QString& table) { return file().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
};

} // namespace

TEST_F(InTheMainWindow, BothCommandsAreEnabledOnTheMenuAndTheSelectionMenu)
{
    EXPECT_TRUE(mdi.action("mnuExpendituresGrid")->isEnabled());
    EXPECT_TRUE(mdi.action("mnuExpendituresArchiveGrid")->isEnabled());
    app::frmWelcome* w = mdi.selectionMenu();
    w->Option2->setChecked(true);
    w->Option5->setChecked(true);
    EXPECT_TRUE(w->cmdExpenditures->isEnabled());
    w->Option6->setChecked(true);
    EXPECT_TRUE(w->cmdExpenditures->isEnabled());
    w->cmdExpenditures->click();
    QTest::qWait(30);
    auto* list = mdi.findChild<GridExpenditures*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->archived());
    EXPECT_TRUE(list->cmdGoTo->isEnabled());
    EXPECT_TRUE(list->cmdEntryForm->isEnabled());
}

// The worked example: costs 10 and 5 on Checking 100 give 115, on a Credit
// account of 50 give 35; No to the balance question moves nothing.
TEST_F(InTheMainWindow, DeleteGivesEachCostBackToItsAccount)
{
    struct Case {
        bool correct;
        const char* checking;
        const char* credit;
    };
    for (const Case& c : {Case{true, "115", "35"}, Case{false, "100", "50"}}) {
        SCOPED_TRACE(c.correct ? "balances updated" : "balances left");
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        addAccount(file(), "Checking", "Checking", cur("100"));
        addAccount(file(), "Visa", "Credit", cur("50"));
        const qint64 rows4[] = {addRow(file(), "Checking", cur("10")), addRow(file(), "Checking", cur("5")),
                                addRow(file(), "Visa", cur("10")), addRow(file(), "Visa", cur("5"))};
        const qint64 kept = addRow(file(), "Checking", cur("7"));
        GridExpenditures* list = openFromMenu("mnuExpendituresGrid");
        ASSERT_NE(list, nullptr);
        ASSERT_FALSE(list->archived());
        list->cmdRefGrid_Click();
        EXPECT_EQ(list->Label8->text(), "5");
        for (qint64 i : rows4) tick(list, i);

        prompt.clear();
        prompt.answers = {ui::Answer::Yes, c.correct ? ui::Answer::Yes : ui::Answer::No};
        list->cmdDelete->click();
        EXPECT_EQ(prompt.texts(), QStringList({"Are you sure you want to delete the selected record(s)?",
                                               "Update Account Balances?"}));
        EXPECT_EQ(show(balance(file(), "Checking")), show(opt(c.checking)));
        EXPECT_EQ(show(balance(file(), "Visa")), show(opt(c.credit)));
        EXPECT_EQ(rows("Expenditures"), 1);
        EXPECT_EQ(file().scalar("SELECT [Index] FROM Expenditures").toLongLong(), kept);
        EXPECT_EQ(list->Label8->text(), "1");
        list->cmdClose_Click();
        QTest::qWait(30);
    }
}

// A delete made on the list is this program's own work: the open entry
// screen showing a deleted expenditure goes on to the first one left without
// calling it another screen's or user's, and a sum shown in the list is taken
// again over the rows that are left.
TEST_F(InTheMainWindow, ADeleteOnTheListIsFollowedByTheEntryScreenAndTheSum)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 apples = addRow(file(), "Checking", cur("10"), "Apples");
    const qint64 bread = addRow(file(), "Checking", cur("20"), "Bread");
    mdi.action("mnuExpenditures")->trigger();
    QTest::qWait(30);
    auto* entry = mdi.findChild<frmExpenditures*>("frmExpenditures");
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->shownIndex(), apples);

    GridExpenditures* list = openFromMenu("mnuExpendituresGrid");
    ASSERT_NE(list, nullptr);
    list->cmdRefGrid_Click();
    list->cboField->setCurrentText("Cost");
    list->cmdSum->click();
    ASSERT_EQ(list->txtValue->text(), "Sum = " + cur("30").format());
    tick(list, apples);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes, ui::Answer::No};
    list->cmdDelete->click();
    ASSERT_EQ(rows("Expenditures"), 1);
    EXPECT_EQ(list->txtValue->text(), "Sum = " + cur("20").format());

    entry->TimerTick();
    EXPECT_EQ(prompt.texts(), QStringList({"Are you sure you want to delete the selected record(s)?",
                                           "Update Account Balances?"}));
    EXPECT_EQ(entry->shownIndex(), bread);
    EXPECT_EQ(entry->txtDescription->text(), "Bread");
}

// A ticked row whose account another computer holds keeps its row and its
// tick and is named to the user; a row ticked on the other workstation is
// never deleted here; the rest go with their corrections.
TEST_F(InTheMainWindow, RowOnAHeldAccountIsSkippedAndReported)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    addAccount(file(), "Visa", "Credit", cur("50"));
    const qint64 held = addRow(file(), "Checking", cur("10"));
    const qint64 free = addRow(file(), "Visa", cur("5"));
    const qint64 theirs = addRow(file(), "Visa", cur("20"));
    GridExpenditures* list = openFromMenu("mnuExpendituresGrid");
    ASSERT_NE(list, nullptr);
    tick(list, held);
    tick(list, free);
    ASSERT_TRUE(two->state.locks().mark("Expenditures", theirs));
    file().execute("UPDATE Accounts SET [Select] = 'BETA' WHERE Designation = 'Checking'");

    prompt.clear();
    prompt.answers = {ui::Answer::Yes, ui::Answer::Yes};
    list->cmdDelete->click();
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_EQ(show(balance(file(), "Visa")), show(opt("45")));
    EXPECT_EQ(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {held}).toString(), "x1111");
    EXPECT_EQ(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {theirs}).toString(), "x2222");
    EXPECT_EQ(rows("Expenditures"), 2);
    // The row named as the list shows it, its date in the region's form.
    EXPECT_EQ(prompt.lastText().toStdString(), QString("These ticked records were not deleted:\nExpenditure \"Paper\" of %1: its "
                                         "account 'Checking' is currently locked by Computer: BETA.\nThese rows keep "
                                         "their tick; try again when they are free.")
                                     .arg(ui::dateText(QDate(2024, 5, 1))).toStdString());

    // Closing clears the tick this workstation kept.
    list->cmdClose_Click();
    QTest::qWait(30);
    EXPECT_TRUE(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {held}).toString().isEmpty());
}

// A row this computer is editing shows the grey "!" as a row held elsewhere
// does, and the legend beside the list explains both: a locked record, not
// only one another workstation has. Both expenditures lists alike.
TEST_F(InTheMainWindow, TheLegendExplainsTheMarkOfAnEditOnThisComputerToo)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 mine = addRow(file(), "Checking", cur("10"));
    const qint64 mineArchived = addRow(file(), "Checking", cur("12"), "Toner", "ExpendituresArchive");
    ASSERT_TRUE(one->state.locks().takeLock("Expenditures", mine));
    ASSERT_TRUE(one->state.locks().takeLock("ExpendituresArchive", mineArchived));
    struct Case {
        const char* command;
        QString screen;
        qint64 index;
    };
    for (const Case& c : {Case{"mnuExpendituresGrid", app::screens::GridExpenditures, mine},
                          Case{"mnuExpendituresArchiveGrid", app::screens::GridExpendituresArch, mineArchived}}) {
        SCOPED_TRACE(c.command);
        mdi.action(c.command)->trigger();
        auto* list = qobject_cast<grids::ListBrowser*>(mdi.screen(c.screen));
        ASSERT_NE(list, nullptr);
        int row = 1;
        while (row < list->gridRows() && list->gridText(row, 1).trimmed() != QString::number(c.index)) ++row;
        ASSERT_LT(row, list->gridRows());
        EXPECT_EQ(list->gridText(row, 0), "!");
        auto* start = list->findChild<QLabel*>("lblLegend1");
        auto* end = list->findChild<QLabel*>("lblLegend2");
        ASSERT_TRUE(start && end);
        const QString sentence = start->text() + " " + end->text();
        EXPECT_EQ(sentence, "If Grid Check Box is Grey with exclamation mark then the record is locked or "
                            "another workstation has selected it.");
        list->cmdClose_Click();
    }
}

TEST_F(InTheMainWindow, AltRMovesTheTickedRowsToTheArchiveWithoutTouchingBalances)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "Toner");
    const qint64 b = addRow(file(), "Checking", cur("5"), "Ribbons");
    addRow(file(), "Checking", cur("7"));
    GridExpenditures* list = openFromMenu("mnuExpendituresGrid");
    ASSERT_NE(list, nullptr);
    tick(list, a);
    tick(list, b);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    list->txtCaption->setFocus();
    QTest::keyClick(list->txtCaption, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(prompt.texts(), QStringList({"Are you sure you want to archive the selected record(s)?"}));
    EXPECT_EQ(rows("Expenditures"), 1);
    EXPECT_EQ(file().scalar("SELECT group_concat(Description, ',') FROM (SELECT Description FROM ExpendituresArchive "
                            "ORDER BY Description)").toString(), "Ribbons,Toner");
    EXPECT_EQ(rows("ExpendituresArchive WHERE [Select] IS NULL"), 2);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_EQ(list->Label8->text(), "1");
}

// "Total Records:" counts down row by row while the ticked rows go, on the
// delete and the archive move of the list and on the archived list's delete.
TEST_F(InTheMainWindow, TheRecordCountRunsDownAsTheTickedRowsGo)
{
    const struct {
        const char* menu;
        const char* table;
        bool archive;
    } cases[] = {{"mnuExpendituresGrid", "Expenditures", false},
                 {"mnuExpendituresGrid", "Expenditures", true},
                 {"mnuExpendituresArchiveGrid", "ExpendituresArchive", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + (c.archive ? " archive" : " delete"));
        file().execute("DELETE FROM Expenditures");
        file().execute("DELETE FROM ExpendituresArchive");
        std::vector<qint64> rows5;
        for (int i = 0; i < 5; ++i) rows5.push_back(addRow(file(), "Checking", cur("1"), "Paper", c.table));
        GridExpenditures* list = openFromMenu(c.menu);
        ASSERT_NE(list, nullptr);
        list->cmdRefGrid_Click();
        ASSERT_EQ(list->Label8->text(), "5");
        for (int i = 0; i < 3; ++i) tick(list, rows5[i]);
        prompt.clear();
        prompt.answers = {ui::Answer::Yes};
        gridtest::PaintedTexts painted(list->Label8);
        (c.archive ? list->cmdArchive : list->cmdDelete)->click();
        QTest::qWait(20);
        EXPECT_EQ(painted.seen, (QStringList{"5", "4", "3", "2"}));
        EXPECT_EQ(list->Label8->text(), "2");
        list->cmdClose_Click();
        QTest::qWait(30);
    }
}

// "Total Records:" stands in its designed label, 1335 twips wide from 9240,
// on both expenditures lists, whatever the count beside it.
TEST_F(InTheMainWindow, TheRecordCountsCaptionHasItsDesignedWidth)
{
    for (const char* menu : {"mnuExpendituresGrid", "mnuExpendituresArchiveGrid"}) {
        SCOPED_TRACE(menu);
        GridExpenditures* list = openFromMenu(menu);
        ASSERT_NE(list, nullptr);
        QLabel* caption = list->findChild<QLabel*>("Label7");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), "Total Records:");
        EXPECT_EQ(caption->geometry(), ui::twipRect(9240, 4710, 1335, 255));
        list->cmdClose_Click();
        QTest::qWait(30);
    }
}

// Counting down from ten thousand and one, the count shows whole in its own
// type beside "Total Records:" at every row, also where it loses a digit: the
// caption gives up room for it rather than the count shrinking.
TEST_F(InTheMainWindow, ACountOfFiveDigitsRunsDownInItsOwnType)
{
    file().execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10001) "
                   "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
                   "SELECT 'Supplies', '2024-05-01', 'Checking', 'Paper', ?, 'NO' FROM n",
                   {money(cur("1"))});
    GridExpenditures* list = openFromMenu("mnuExpendituresGrid");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Label8->text(), "10001");
    const QFont own = ui::figureFont(list->Label8);
    QLabel* caption = list->findChild<QLabel*>("Label7");
    ASSERT_NE(caption, nullptr);
    std::vector<qint64> shown;
    for (int r = 1; r < list->gridRows() && shown.size() < 3; ++r)
        if (const qint64 index = list->gridText(r, 1).trimmed().toLongLong(); index > 0) shown.push_back(index);
    for (const qint64 index : shown) tick(list, index);
    ASSERT_EQ(rows("Expenditures WHERE [Select] IS NOT NULL"), 3);
    // Each count as painted: its text, whether in the count's own type, whether whole in its label.
    struct Painted : QObject {
        QLabel* label;
        QFont own;
        QStringList seen;
        void look()
        {
            const bool whole = QFontMetrics(label->font()).horizontalAdvance(label->text())
                                   <= label->contentsRect().width();
            seen << QString("%1 %2 %3").arg(label->text(), label->font() == own ? "own" : "smaller", whole ? "whole" : "cut");
        }
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) look();
            return false;
        }
    } painted;
    painted.label = list->Label8;
    painted.own = own;
    painted.look();
    list->Label8->installEventFilter(&painted);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    list->cmdDelete->click();
    QTest::qWait(20);
    list->Label8->removeEventFilter(&painted);
    painted.seen.removeDuplicates();
    EXPECT_EQ(painted.seen, (QStringList{"10001 own whole", "10000 own whole", "9999 own whole", "9998 own whole"}))
        << painted.seen.join(", ").toStdString();
    EXPECT_EQ(list->Label8->text(), "9998");
    EXPECT_EQ(list->Label8->font(), own);
    // The caption's text, whole, ends before the count (its label may reach under the count, as designed).
    const int captionText = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
    EXPECT_LT(caption->geometry().left() + captionText, list->Label8->geometry().left());
    EXPECT_LE(captionText, caption->contentsRect().width());
}

// What the archived list does differently is configuration only.
TEST_F(InTheMainWindow, TheArchivedListDeletesWithoutTouchingBalances)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "Paper", "ExpendituresArchive");
    addRow(file(), "Checking", cur("5"), "Paper", "ExpendituresArchive");
    GridExpenditures* list = openFromMenu("mnuExpendituresArchiveGrid");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->archived());
    EXPECT_EQ(list->cmdArchive, nullptr);
    EXPECT_EQ(list->windowTitle(), "Expenditures (Archived Records)");
    EXPECT_EQ(list->Label8->text(), "2");
    tick(list, a);
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    QTest::keyClick(list->txtCaption, Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(prompt.texts(), QStringList({"Are you sure you want to delete the selected record(s)?"}));
    EXPECT_EQ(rows("ExpendituresArchive"), 1);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    // Alt+R is no command here.
    prompt.clear();
    QTest::keyClick(list->txtCaption, Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(prompt.texts().isEmpty());

    testing_support::keepPicture(*list, "archived-expenditures.png");
}

// Printing the ticked rows: each list with its own layout and table.
TEST_F(InTheMainWindow, PrintRunsEachListsLayoutForTheTickedRows)
{
    struct Case {
        bool archived;
        const char* table;
        const char* layout;
        const char* folder;
    };
    for (const Case& c : {Case{false, "Expenditures", "Expenditure.rpt", "Data Reports/Expenditures"},
                          Case{true, "ExpendituresArchive", "ExpenditureArch.rpt", "Data Reports/Expenditures Archive"}}) {
        SCOPED_TRACE(c.table);
        // A text report in the folder is listed after the layout.
        const QString folder = one->state.programFolder + "/" + c.folder;
        QDir().mkpath(folder);
        QFile notes(folder + "/notes.txt");
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.close();
        gridtest::FakeServices services;
        one->state.services = one->services.get();   // the recording stand-in, not the main window
        const qint64 idx = addRow(file(), "Checking", cur("10"), "Paper", c.table);
        GridExpenditures list(c.archived, one->state, &services);
        list.show();
        QTest::qWait(30);
        tick(&list, idx);
        list.cmdPrint->click();
        const auto& reports = one->services->reports;
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_TRUE(reports[0].layoutPath.endsWith(c.layout)) << reports[0].layoutPath.toStdString();
        EXPECT_EQ(reports[0].selection, QString("{%1.Select} = 'x1111'").arg(c.table));
        one->services->reports.clear();
        // A text report cannot be printed here, and says so.
        list.gridReports_Click(1);
        ASSERT_EQ(list.reportChoice(), "notes.txt");
        prompt.clear();
        list.cmdPrint->click();
        EXPECT_TRUE(one->services->reports.empty());
        EXPECT_EQ(prompt.texts(), QStringList{"Error Printing Report."});
        list.gridReports_Click(0);
        if (!c.archived) {
            testing_support::keepPicture(list, "expenditures.png");
        }
        list.cmdClose_Click();
    }
}

// Any click in the archived list's mark column counts as a tick made, on a
// row another workstation holds and on a spacer row too, though it writes
// nothing: Refresh Grid then clears this workstation's ticks left in the
// table, as it does after a tick.
TEST_F(InTheMainWindow, AClickOnAHeldOrSpacerRowOfTheArchivedListCountsForTheClearing)
{
    for (int i = 0; i < 20; ++i) addRow(file(), "", cur("1"), QString("Item %1").arg(i, 2, 10, QChar('0')), "ExpendituresArchive");
    const qint64 left = file().scalar("SELECT MAX([Index]) FROM ExpendituresArchive").toLongLong();   // off the first page
    const qint64 held = file().scalar("SELECT MIN([Index]) + 1 FROM ExpendituresArchive").toLongLong();
    file().execute("UPDATE ExpendituresArchive SET [Select] = 'BETA' WHERE [Index] = ?", {held});
    struct Case {
        const char* name;
        std::function<void(GridExpenditures*)> click;
    };
    const Case cases[] = {
        {"a held row",
         [held](GridExpenditures* list) {
             for (int r = 1; r < list->gridRows(); ++r)
                 if (list->gridText(r, 1).trimmed() == QString::number(held)) {
                     ASSERT_EQ(list->gridText(r, 0), "!");
                     QTableWidget* g = list->MSFlexGrid1;
                     QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(r - 1, 0)).center());
                     return;
                 }
             ADD_FAILURE() << "the held row is not on the page";
         }},
        {"the spacer row under the page", [](GridExpenditures* list) { list->MSFlexGrid1_Click(list->gridRows() - 1, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A tick of this workstation left in the file from before.
        file().execute("UPDATE ExpendituresArchive SET [Select] = 'x1111' WHERE [Index] = ?", {left});
        GridExpenditures* list = openFromMenu("mnuExpendituresArchiveGrid");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->gridRows(), 18);
        c.click(list);
        EXPECT_EQ(file().scalar("SELECT [Select] FROM ExpendituresArchive WHERE [Index] = ?", {held}).toString(), "BETA");
        QTest::mouseClick(list->cmdRefGrid, Qt::LeftButton);
        EXPECT_TRUE(file().scalar("SELECT [Select] FROM ExpendituresArchive WHERE [Index] = ?", {left}).isNull());
        EXPECT_EQ(file().scalar("SELECT [Select] FROM ExpendituresArchive WHERE [Index] = ?", {held}).toString(), "BETA");
        list->close();
        QTest::qWait(30);
    }
}
