// An add or an edit under way on a record screen belongs to the user until
// they settle it. Going to another screen of the program (the Screens menu,
// the screen's Alt+G list, a click on another screen) keeps it, its typing
// and its lock, as going to another program does; coming back finds it as
// it was left, to be saved there. Closing the screen itself (its close box,
// Ctrl+F4, its frame's menu, its own close) asks what becomes of it, as closing the program
// does, for that screen alone: Yes saves (a save that refuses keeps the screen
// open), No drops it and gives the lock back, Cancel keeps it open.
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "expenditures/GridExpenditures.h"
#include "support/CloseBox.h"
#include "support/ModalPrompt.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

namespace s = app::screens;

const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) "
    "VALUES ('Acme', '1 Mill Lane', 'Derby', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], City, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', 'Derby', 'first', 0, 0, 0, 0, 0)",
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', '2 High St', 'Derby')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, "
    "Posted) VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'first', 'NO')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, "
    "Posted) VALUES ('Supplies', '2024-05-02', 'Bank', 'Toner', 200000, '101', 'R2', 'second', 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], "
    "Remarks, Posted) VALUES ('Supplies', '2023-05-01', 'Bank', 'Ink', 50000, '90', 'R0', 'old', 'YES')",
};

struct Program : testing_support::ProgramWindow {
    Program() : ProgramWindow({std::begin(kRows), std::end(kRows)}) { QCoreApplication::processEvents(); }
    // What the file holds, through a handle of its own (the program's may be closed by then).
    QVariant stored(const QString& sql) const { return data::Database::open(env.dbPath(), false)->scalar(sql); }
    QMdiSubWindow* front() const { return mdi->mdiArea()->activeSubWindow(); }
};

QString boxText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
    return {};
}

// Types `text` at the end of what the box of that name shows, emptied first when `replace`.
void typeInto(QWidget* screen, const char* name, const QString& text, bool replace = false)
{
    auto* box = screen->findChild<QWidget*>(name);
    ASSERT_NE(box, nullptr) << name;
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) {
        if (replace) line->selectAll();
        else line->end(false);
    }
    if (auto* edit = qobject_cast<QTextEdit*>(box)) {
        if (replace) edit->selectAll();
        else edit->moveCursor(QTextCursor::End);
    }
    if (replace) QTest::keyClick(box, Qt::Key_Delete);
    if (!text.isEmpty()) QTest::keyClicks(box, text);
}

// The work a screen has under way, and what the file holds of it.
struct Work {
    const char* what;
    QString screen;
    const char* menu;     // the screen's Screens menu command
    const char* shownAs;  // and its name there
    const char* table;
    bool adding;
    // Starts the work on the shown screen, leaving the focus in a box typed into.
    std::function<void(app::RecordScreen*)> start;
    // The box that shows the typing, and what it then shows.
    const char* box;
    QString typed;
    // The column the save writes the typing to (the first row's for an edit, the new row's for an add).
    const char* column;
    // Makes the work's save refuse (nothing set: its save goes through).
    std::function<void(app::RecordScreen*)> refuse;
};

std::vector<Work> works()
{
    const auto remarksTyped = [](app::RecordScreen* r) { typeInto(r, "txtRemarks", " typed"); };
    const auto descriptionEmptied = [](app::RecordScreen* r) { typeInto(r, "txtDescription", "", true); };
    return {
        {"expenditure edit", s::frmExpenditures, "mnuExpenditures", "Expenditures Entry", "Expenditures", false,
         remarksTyped, "txtRemarks", "first typed", "Remarks", descriptionEmptied},
        {"new expenditure", s::frmExpenditures, "mnuExpenditures", "Expenditures Entry", "Expenditures", true,
         [](app::RecordScreen* r) {
             ASSERT_TRUE(r->AltKey(Qt::Key_A));
             typeInto(r, "txtDescription", "Lost one");
             typeInto(r, "txtCost", "12");
             auto* supplies = r->findChild<QRadioButton*>("optSupplies");
             ASSERT_NE(supplies, nullptr);
             QTest::mouseClick(supplies, Qt::LeftButton);
             typeInto(r, "txtDescription", "");   // the focus back in a box typed into
         },
         "txtDescription", "Lost one", "Description", descriptionEmptied},
        {"archived expenditure edit", s::frmExpendituresArchive, "mnuExpendituresArchive",
         "Expenditures Archive Entry", "ExpendituresArchive", false, remarksTyped, "txtRemarks", "old typed",
         "Remarks", descriptionEmptied},
        {"invoice edit", s::frmInvoice, "mnuInvoices", "Invoices Entry", "Invoices", false,
         [](app::RecordScreen* r) { typeInto(r, "txtComments", " typed"); }, "txtComments", "first typed", "Comment",
         {}},
    };
}

// What a work's row holds in the file: the first row's column for an edit,
// the added row's (none yet: null) for an add.
QString rowValue(const Program& p, const Work& w)
{
    const QString sql = w.adding ? QString("SELECT [%1] FROM %2 WHERE [%1] = '%3'").arg(w.column, w.table, w.typed)
                                 : QString("SELECT [%1] FROM %2 ORDER BY [Index] LIMIT 1").arg(w.column, w.table);
    return p.stored(sql).toString();
}
QVariant rowLock(const Program& p, const Work& w)
{
    return p.stored(QString("SELECT [Select] FROM %1 ORDER BY [Index] LIMIT 1").arg(w.table));
}

// Opens the work's screen from the Screens menu and starts the work.
app::RecordScreen* startWork(Program& p, const Work& w)
{
    p.mdi->action(w.menu)->trigger();
    QCoreApplication::processEvents();
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->screen(w.screen));
    if (!screen) {
        ADD_FAILURE() << "the screen did not open";
        return nullptr;
    }
    w.start(screen);
    EXPECT_EQ(screen->mode, w.adding ? app::Mode::Add : app::Mode::Edit);
    EXPECT_EQ(boxText(screen->findChild<QWidget*>(w.box)), w.typed);
    return screen;
}

// The work stands as the user left it: its mode, its typing, its lock, nothing stored.
void expectKept(const Program& p, const Work& w, app::RecordScreen* screen, const QString& before)
{
    EXPECT_EQ(screen->mode, w.adding ? app::Mode::Add : app::Mode::Edit);
    EXPECT_EQ(boxText(screen->findChild<QWidget*>(w.box)), w.typed);
    EXPECT_EQ(rowValue(p, w), before);
    if (!w.adding) EXPECT_EQ(rowLock(p, w).toString(), "ALPHA");
}

// How the user goes to another screen.
enum class Leave { ScreensMenu, AltG, Click };
const char* const kLeaves[] = {"Screens menu", "Alt+G", "click on another screen"};

void leave(Program& p, Leave how)
{
    QMdiSubWindow* was = p.front();
    switch (how) {
    case Leave::ScreensMenu:
        p.mdi->action("mnuPayments")->trigger();
        break;
    case Leave::AltG:
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
        break;
    case Leave::Click: {
        QMdiSubWindow* main = p.mdi->screens().window(s::frmMainScreen);
        ASSERT_NE(main, nullptr);
        auto* city = main->widget()->findChild<QLineEdit*>("txtCity");
        ASSERT_NE(city, nullptr);
        QTest::mouseClick(city, Qt::LeftButton);
        break;
    }
    }
    QTRY_VERIFY(p.front() != was);
    QCoreApplication::processEvents();
}

// Starts the work and leaves its screen.
app::RecordScreen* startAndLeave(Program& p, const Work& w, Leave how)
{
    app::RecordScreen* screen = startWork(p, w);
    if (screen) leave(p, how);
    return screen;
}

} // namespace

TEST(LeavingARecordScreen, KeepsItsWorkUntilTheUserComesBackToSaveIt)
{
    for (const Work& w : works())
        for (Leave how : {Leave::ScreensMenu, Leave::AltG, Leave::Click}) {
            SCOPED_TRACE(std::string(w.what) + ", " + kLeaves[int(how)]);
            Program p;
            app::RecordScreen* screen = startWork(p, w);
            ASSERT_NE(screen, nullptr);
            const QString before = rowValue(p, w);
            p.ws->prompt->clear();

            leave(p, how);
            EXPECT_NE(p.front(), screen->parentWidget());
            expectKept(p, w, screen, before);

            // Back at the screen, the work is there as it was left, and the save stores it.
            p.mdi->action(w.menu)->trigger();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            EXPECT_EQ(p.front(), screen->parentWidget());
            expectKept(p, w, screen, before);
            EXPECT_EQ(p.ws->prompt->texts(), QStringList());
            screen->cmdSave_Click();
            EXPECT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join('|').toStdString();
            EXPECT_EQ(rowValue(p, w), w.typed);
            EXPECT_TRUE(rowLock(p, w).isNull());
        }
}

namespace {

// How the user closes the screen itself. Every screen shows its Close button
// only while browsing; what the button runs, the screen's own close, is the
// fourth way.
enum class Close { CloseBox, CtrlF4, FrameMenu, OwnClose };
const char* const kCloses[] = {"close box", "Ctrl+F4", "frame's menu", "the screen's own close"};

void closeScreen(app::RecordScreen* screen, Close how)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    ASSERT_NE(frame, nullptr);
    switch (how) {
    case Close::CloseBox:
        frame->close();
        break;
    case Close::CtrlF4:
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        break;
    case Close::FrameMenu: {
        ASSERT_NE(frame->systemMenu(), nullptr);
        QAction* close = nullptr;
        for (QAction* a : frame->systemMenu()->actions())
            if (a->text().remove('&') == "Close") close = a;
        ASSERT_NE(close, nullptr);
        close->trigger();
        break;
    }
    case Close::OwnClose:
        screen->close();
        break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// What the user answers, and whether the save then refuses.
enum class Answer { Yes, YesRefused, No, Cancel };
const char* const kAnswers[] = {"Yes", "Yes, the save refused", "No", "Cancel"};

} // namespace

TEST(ClosingARecordScreen, AsksAboutItsWorkAndDoesAsAnswered)
{
    for (const Work& w : works())
        for (Close how : {Close::CloseBox, Close::CtrlF4, Close::FrameMenu, Close::OwnClose})
            for (Answer answer : {Answer::Yes, Answer::YesRefused, Answer::No, Answer::Cancel}) {
                if (answer == Answer::YesRefused && !w.refuse) continue;
                SCOPED_TRACE(std::string(w.what) + ", " + kCloses[int(how)] + ", " + kAnswers[int(answer)]);
                Program p;
                app::RecordScreen* screen = startWork(p, w);
                ASSERT_NE(screen, nullptr);
                const QString before = rowValue(p, w);
                if (answer == Answer::YesRefused) w.refuse(screen);
                const QPointer<app::RecordScreen> alive = screen;
                p.ws->prompt->clear();
                p.ws->prompt->answers.push_back(answer == Answer::No       ? ui::Answer::No
                                                : answer == Answer::Cancel ? ui::Answer::Cancel
                                                                           : ui::Answer::Yes);

                closeScreen(screen, how);
                ASSERT_FALSE(p.ws->prompt->shown.empty());
                EXPECT_EQ(p.ws->prompt->shown.front().text,
                          QString("Save the changes to %1 before closing?").arg(w.shownAs));
                const bool staysOpen = answer == Answer::YesRefused || answer == Answer::Cancel;
                EXPECT_EQ(p.mdi->screens().isOpen(w.screen), staysOpen);
                if (staysOpen) {
                    ASSERT_TRUE(alive);
                    // The refusal said why; the screen is in front with the work as it was.
                    EXPECT_EQ(p.ws->prompt->shown.size(), answer == Answer::YesRefused ? 2u : 1u);
                    EXPECT_EQ(p.front(), screen->parentWidget());
                    EXPECT_EQ(screen->mode, w.adding ? app::Mode::Add : app::Mode::Edit);
                    if (answer == Answer::Cancel) expectKept(p, w, screen, before);
                    else if (!w.adding) EXPECT_EQ(rowLock(p, w).toString(), "ALPHA");
                    EXPECT_EQ(rowValue(p, w), before);
                    continue;
                }
                EXPECT_EQ(p.ws->prompt->shown.size(), 1u);
                EXPECT_EQ(rowValue(p, w), answer == Answer::Yes ? w.typed : before);
                EXPECT_TRUE(rowLock(p, w).isNull());
            }
}

// One click on the close box, one question, however often the user answers
// Cancel: each Cancel leaves the screen as it was, with its work and with the
// focus where the user was typing, and the next click asks again. The boxes
// are the program's real ones, whose answering gives the focus back.
TEST(ClosingARecordScreen, EachClickOnItsCloseBoxAsks)
{
    for (const Work& w : works()) {
        SCOPED_TRACE(w.what);
        testing_support::ModalPrompt modal;   // outlives the program, which may show a box as it goes
        Program p;
        p.ws->state.prompt = &modal;
        app::RecordScreen* screen = startWork(p, w);
        ASSERT_NE(screen, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
        ASSERT_NE(frame, nullptr);
        QWidget* typing = QApplication::focusWidget();
        const QString before = rowValue(p, w);
        for (int click = 1; click <= 3; ++click) {
            SCOPED_TRACE("click " + std::to_string(click));
            modal.clear();
            modal.answers.push_back(ui::Answer::Cancel);
            testing_support::clickCloseBox(frame);
            QCoreApplication::processEvents();
            ASSERT_EQ(modal.texts().join('|').toStdString(),
                      QString("Save the changes to %1 before closing?").arg(w.shownAs).toStdString());
            ASSERT_TRUE(p.mdi->screens().isOpen(w.screen));
            EXPECT_EQ(p.front(), frame);
            EXPECT_EQ(QApplication::focusWidget(), typing);
            expectKept(p, w, screen, before);
        }
        // The answer No closes it, dropping the work.
        modal.clear();
        modal.answers.push_back(ui::Answer::No);
        testing_support::clickCloseBox(frame);
        QCoreApplication::processEvents();
        EXPECT_EQ(modal.texts().join('|').toStdString(),
                  QString("Save the changes to %1 before closing?").arg(w.shownAs).toStdString());
        EXPECT_FALSE(p.mdi->screens().isOpen(w.screen));
        EXPECT_EQ(rowValue(p, w), before);
    }
}

// A screen left with its work under way is closed by the user from another
// screen's side too: closing it asks, whichever screen is in front.
TEST(ClosingARecordScreen, LeftWithItsWorkAsksWhenClosedFromBehind)
{
    const Work w = works().front();
    Program p;
    app::RecordScreen* screen = startAndLeave(p, w, Leave::ScreensMenu);
    ASSERT_NE(screen, nullptr);
    p.ws->prompt->clear();
    p.ws->prompt->answers.push_back(ui::Answer::No);
    closeScreen(screen, Close::CloseBox);
    EXPECT_EQ(p.ws->prompt->texts(), QStringList{"Save the changes to Expenditures Entry before closing?"});
    EXPECT_FALSE(p.mdi->screens().isOpen(w.screen));
    EXPECT_EQ(rowValue(p, w), "first");
    EXPECT_TRUE(rowLock(p, w).isNull());
}

// A list's Go To while the entry screen holds work it was left with: the
// screen comes to the front with that work as it was, and the request waits.
TEST(LeavingARecordScreen, AGoToWhileItsWorkIsKeptShowsTheWorkAndTheRequestWaits)
{
    const Work w = works().front();
    Program p;
    app::RecordScreen* screen = startAndLeave(p, w, Leave::AltG);
    ASSERT_NE(screen, nullptr);
    const qint64 shown = screen->shownIndex();
    auto* list = qobject_cast<expenditures::GridExpenditures*>(p.mdi->screen(s::GridExpenditures));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(p.front(), list->parentWidget());
    QTRY_VERIFY(list->gridRows() > 2);
    list->MSFlexGrid1_Click(2, 1);   // the second expenditure
    p.ws->prompt->clear();
    list->cmdGoTo_Click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(p.front(), screen->parentWidget());
    EXPECT_EQ(screen->shownIndex(), shown);
    expectKept(p, w, screen, "first");
    EXPECT_TRUE(p.ws->state.goToExpenditure.has_value());
    EXPECT_EQ(p.ws->prompt->texts(), QStringList());
}
