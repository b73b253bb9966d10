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
#include "accounts/frmAccounts.h"
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "grids/ListView.h"
#include "expenditures/GridExpenditures.h"
#include "maintenance/frmCompactRepair.h"
#include "support/CloseBox.h"
#include "support/ModalPrompt.h"
#include "support/ProgramWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <map>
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
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], City, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00009', '2023-03-01', 'Acme', 'Derby', 'old', 0, 0, 0, 0, 0)",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')",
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

// ---------------------------------------------------------------------------
// The rule, as a table: nothing the user typed or chose on a record screen is
// dropped without their word. Every record screen with work under way, by
// every way its work can end without the user's own Save or Cancel: the way
// either keeps the work as it was (the typing shown, the work still under
// way, nothing asked) or asks the closing question, whose Cancel keeps it
// just as well. src/app/README.md, "Ways work ends", lists the ways.

namespace {

// The Main Screen's tabs as the user clicks them.
void clickTab(QWidget* screen, int tab)
{
    auto* tabs = screen->findChild<QTabWidget*>("SSTab1");
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(tabs->currentIndex(), tab);
}

// A record screen with work under way: typed, or chosen.
struct Typed {
    const char* what;
    QString screen;
    const char* shownAs;   // the screen's name in the closing question
    int tab;               // the Main Screen's tab the work is on (-1: no tabs)
    std::function<void(QWidget*)> start;
    std::function<QString(QWidget*)> showing;   // what the control typed into or chosen shows
    QString shows;                              // once the work started
};

// What the box or check box of that name shows.
std::function<QString(QWidget*)> shownIn(const char* control)
{
    return [control](QWidget* screen) {
        QWidget* c = screen->findChild<QWidget*>(control);
        if (auto* box = qobject_cast<QCheckBox*>(c)) return QString(box->isChecked() ? "ticked" : "unticked");
        return boxText(c);
    };
}

// The accounts screen's activity: the first expenditure's Posted column.
QString firstPosted(QWidget* screen)
{
    grids::ListView* v = static_cast<accounts::frmAccounts*>(screen)->activity();
    return v->gridText(1, int(v->headerTexts().indexOf("Posted")));
}

// Types `text` at the end of the name box (an editable list or a box) of that
// name, which starts a lookup: the screen's caption then reads "Edit/Lookup".
std::function<void(QWidget*)> lookingUp(const char* box, const char* text)
{
    return [box, text](QWidget* w) {
        QWidget* b = w->findChild<QWidget*>(box);
        ASSERT_NE(b, nullptr) << box;
        b->setFocus(Qt::TabFocusReason);
        QLineEdit* line = qobject_cast<QLineEdit*>(b);
        if (auto* list = qobject_cast<QComboBox*>(b)) line = list->lineEdit();
        ASSERT_NE(line, nullptr) << box;
        line->end(false);
        QTest::keyClicks(line, text);
        auto* screen = static_cast<app::RecordScreen*>(w);
        ASSERT_EQ(screen->mode, app::Mode::Lookup);
        ASSERT_EQ(screen->lblStatus()->text(), "Edit/Lookup");
    };
}

// What the name box (an editable list or a box) of that name shows.
std::function<QString(QWidget*)> nameIn(const char* box)
{
    return [box](QWidget* screen) {
        QWidget* b = screen->findChild<QWidget*>(box);
        if (auto* list = qobject_cast<QComboBox*>(b)) return list->currentText();
        return boxText(b);
    };
}

std::vector<Typed> lookups()
{
    return {
        {"a client name looked up", s::frmMainScreen, "Main Screen", 2, lookingUp("cboClientName", "Co"),
         nameIn("cboClientName"), "AcmeCo"},
        {"an expenditure description looked up", s::frmExpenditures, "Expenditures Entry", -1,
         lookingUp("txtDescription", "s"), nameIn("txtDescription"), "Papers"},
        {"an archived expenditure description looked up", s::frmExpendituresArchive, "Expenditures Archive Entry", -1,
         lookingUp("txtDescription", "s"), nameIn("txtDescription"), "Inks"},
        {"a routine's event looked up", s::frmRoutines, "Routine Event Scheduler", -1, lookingUp("cboEvent", "ing"),
         nameIn("cboEvent"), "Walking"},
    };
}

std::vector<Typed> typedWork()
{
    const auto typing = [](const char* box, const char* text) {
        return [box, text](QWidget* w) { typeInto(w, box, text); };
    };
    std::vector<Typed> work = {
        {"a client edit", s::frmMainScreen, "Main Screen", 2, typing("txtCity", " North"), shownIn("txtCity"),
         "Derby North"},
        {"My Settings not applied", s::frmMainScreen, "Main Screen", 3, typing("txtMyCity", "Dayton"),
         shownIn("txtMyCity"), "Dayton"},
        {"an invoice edit", s::frmInvoice, "Invoices Entry", -1, typing("txtComments", " typed"),
         shownIn("txtComments"), "first typed"},
        {"an archived invoice edit", s::frmInvoiceArchive, "Invoices Archive Entry", -1,
         typing("txtComments", " typed"), shownIn("txtComments"), "old typed"},
        {"an expenditure edit", s::frmExpenditures, "Expenditures Entry", -1, typing("txtRemarks", " typed"),
         shownIn("txtRemarks"), "first typed"},
        {"an archived expenditure edit", s::frmExpendituresArchive, "Expenditures Archive Entry", -1,
         typing("txtRemarks", " typed"), shownIn("txtRemarks"), "old typed"},
        {"an account edit", s::frmAccounts, "Accounts", -1, typing("txtCity", " North"), shownIn("txtCity"),
         "Derby North"},
        {"posting ticks", s::frmAccounts, "Accounts", -1,
         [](QWidget* w) {
             auto* a = static_cast<accounts::frmAccounts*>(w);
             ASSERT_TRUE(a->AltKey(Qt::Key_P));
             ASSERT_TRUE(a->posting());
             a->activity()->MSFlexGrid1_Click(1, int(a->activity()->headerTexts().indexOf("Posted")));
         },
         firstPosted, "x"},
        {"a routine's day ticked", s::frmRoutines, "Routine Event Scheduler", -1,
         [](QWidget* w) {
             auto* tuesday = w->findChild<QCheckBox*>("chkTuesday");
             ASSERT_NE(tuesday, nullptr);
             QTest::mouseClick(tuesday, Qt::LeftButton);
         },
         shownIn("chkTuesday"), "ticked"},
    };
    for (Typed& t : lookups()) work.push_back(std::move(t));
    return work;
}

// The ways work ends without the user's own Save or Cancel.
enum class Way {
    LeaveAndComeBack,
    TabChange,
    TimedReRead,
    CloseBox,
    CtrlF4,
    CalendarToFront,
    ProgramExit,
    RestoreScreenSizes,
    Compaction
};
const char* const kWays[] = {"leaving for another screen and coming back", "a click on another tab",
                             "the timed re-read", "the screen's close box", "Ctrl+F4",
                             "the calendar coming to the front (it closes the routine screen)", "File, Exit",
                             "Restore Default Screen Sizes", "Compact/Repair Database"};

// What the way does with the work: keeps it unasked, or asks (answered Cancel here).
enum class Outcome { Kept, Asked };

Outcome ruleFor(const Typed& t, Way way)
{
    switch (way) {
    case Way::LeaveAndComeBack:
    case Way::TabChange:
    case Way::TimedReRead:
        return Outcome::Kept;
    case Way::RestoreScreenSizes:
        // The Main Screen stays open through it, and its work with it.
        return t.screen == s::frmMainScreen ? Outcome::Kept : Outcome::Asked;
    default:
        return Outcome::Asked;
    }
}

// Runs the way on the program whose screen holds the work.
void endBy(Program& p, QWidget* screen, const Typed& t, Way way)
{
    switch (way) {
    case Way::LeaveAndComeBack:
        p.mdi->action("mnuPayments")->trigger();
        QTRY_VERIFY(p.front() != screen->parentWidget());
        p.mdi->openScreen(t.screen);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.front(), screen->parentWidget());
        break;
    case Way::TabChange:
        clickTab(screen, t.tab == 2 ? 3 : 2);
        clickTab(screen, 0);
        clickTab(screen, t.tab);
        break;
    case Way::TimedReRead:
        static_cast<app::RecordScreen*>(screen)->TimerTick();
        break;
    case Way::CloseBox:
        screen->parentWidget()->close();
        break;
    case Way::CtrlF4:
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        break;
    case Way::CalendarToFront:
        // The user opens the routine screen from the calendar and goes back to it.
        p.mdi->action("mnuCalendar")->trigger();
        QCoreApplication::processEvents();
        p.mdi->openScreen(t.screen);
        QCoreApplication::processEvents();
        p.mdi->action("mnuCalendar")->trigger();
        QCoreApplication::processEvents();
        break;
    case Way::ProgramExit:
        p.mdi->action("mnuExit")->trigger();
        break;
    case Way::RestoreScreenSizes:
        p.mdi->action("mnuRestoreScreens")->trigger();
        break;
    case Way::Compaction:
        p.mdi->showModal = [](QDialog& d) {
            auto* c = dynamic_cast<maintenance::frmCompactRepair*>(&d);
            ASSERT_NE(c, nullptr);
            d.setWindowModality(Qt::ApplicationModal);
            d.show();
            QTest::mouseClick(c->cmdOK, Qt::LeftButton);
            if (c->isVisible()) QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
        };
        p.mdi->action("mnuDBCompact")->trigger();
        p.mdi->showModal = nullptr;
        break;
    }
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One row of the table: the work started, the way run (a question answered Cancel).
void keptOrAsked(const Typed& t, Way way)
{
    Program p;
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(t.screen));
    ASSERT_NE(screen, nullptr);
    QCoreApplication::processEvents();
    if (t.tab >= 0) clickTab(screen, t.tab);
    t.start(screen);
    ASSERT_EQ(t.showing(screen), t.shows);
    EXPECT_TRUE(screen->workUnderWay());
    const QPointer<app::RecordScreen> alive = screen;
    p.ws->prompt->clear();
    p.ws->prompt->answers.push_back(ui::Answer::Cancel);

    endBy(p, screen, t, way);
    QStringList questions;
    for (const auto& m : p.ws->prompt->shown)
        if (m.buttons != ui::Buttons::Ok) questions << m.text;
    // The Main Screen stays open through a compaction: the question names the run it loses its work to.
    const QString before =
        way == Way::Compaction && t.screen == s::frmMainScreen ? "the Compact - Repair" : "closing";
    EXPECT_EQ(questions, ruleFor(t, way) == Outcome::Asked
                             ? QStringList{QString("Save the changes to %1 before %2?").arg(t.shownAs, before)}
                             : QStringList());
    ASSERT_TRUE(alive) << "the screen closed with the work";
    EXPECT_TRUE(p.mdi->isVisible());
    EXPECT_TRUE(screen->workUnderWay());
    EXPECT_EQ(t.showing(screen), t.shows);
    if (t.tab >= 0) EXPECT_EQ(screen->findChild<QTabWidget*>("SSTab1")->currentIndex(), t.tab);
}

} // namespace

TEST(TheRule, EveryWayWorkEndsKeepsWhatWasTypedOrAsks)
{
    for (const Typed& t : typedWork())
        for (Way way : {Way::LeaveAndComeBack, Way::TabChange, Way::TimedReRead, Way::CloseBox, Way::CtrlF4,
                        Way::CalendarToFront, Way::ProgramExit, Way::RestoreScreenSizes, Way::Compaction}) {
            if (way == Way::TabChange && t.tab < 0) continue;
            if (way == Way::CalendarToFront && t.screen != s::frmRoutines) continue;
            SCOPED_TRACE(std::string(t.what) + ", " + kWays[int(way)]);
            keptOrAsked(t, way);
        }
}

// A click on another tab of the Main Screen keeps a client edit as leaving
// the screen does: the boxes keep the typing and the row its lock; Save on
// coming back stores it, and closing the screen with it asks.
TEST(TheRule, ATabClickKeepsTheClientEditAndItsLock)
{
    for (bool saved : {true, false}) {
        SCOPED_TRACE(saved ? "saved" : "closed");
        Program p;
        auto* screen = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(s::frmMainScreen));
        ASSERT_NE(screen, nullptr);
        clickTab(screen, 2);
        typeInto(screen, "txtCity", "ville");
        ASSERT_EQ(screen->mode, app::Mode::Edit);
        ASSERT_EQ(p.stored("SELECT [Select] FROM Clients").toString(), "ALPHA");

        clickTab(screen, 3);
        EXPECT_EQ(p.stored("SELECT [Select] FROM Clients").toString(), "ALPHA");
        clickTab(screen, 2);
        EXPECT_EQ(screen->mode, app::Mode::Edit);
        EXPECT_EQ(screen->txtCity->text(), "Derbyville");
        EXPECT_EQ(p.stored("SELECT [Select] FROM Clients").toString(), "ALPHA");
        if (saved) {
            QTest::keyClick(screen->txtCity, Qt::Key_S, Qt::AltModifier);
            EXPECT_EQ(screen->mode, app::Mode::Browse);
            EXPECT_EQ(p.stored("SELECT City FROM Clients").toString(), "Derbyville");
        } else {
            p.ws->prompt->clear();
            p.ws->prompt->answers.push_back(ui::Answer::No);
            screen->parentWidget()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(p.ws->prompt->texts(), QStringList{"Save the changes to Main Screen before closing?"});
            EXPECT_FALSE(p.mdi->screens().isOpen(s::frmMainScreen));
            EXPECT_EQ(p.stored("SELECT City FROM Clients").toString(), "Derby");
        }
        EXPECT_TRUE(p.stored("SELECT [Select] FROM Clients").isNull());
    }
}

// My Settings typed and not applied is work under way: closing the Main
// Screen, File, Exit and Compact/Repair ask. Yes applies it (a refused Apply
// keeps everything open on the tab), No drops it, Cancel keeps it.
TEST(TheRule, MySettingsNotAppliedIsAskedAboutAndDoneAsAnswered)
{
    enum class Answer { Yes, YesRefused, No, Cancel };
    const char* const answers[] = {"Yes", "Yes, Apply refused", "No", "Cancel"};
    for (Way way : {Way::CloseBox, Way::ProgramExit, Way::Compaction})
        for (Answer answer : {Answer::Yes, Answer::YesRefused, Answer::No, Answer::Cancel}) {
            SCOPED_TRACE(std::string(kWays[int(way)]) + ", " + answers[int(answer)]);
            Program p;
            auto* screen = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(s::frmMainScreen));
            ASSERT_NE(screen, nullptr);
            clickTab(screen, 3);
            clients::MySettingsTab& my = *screen->tabMySettings;
            typeInto(screen, "txtMyCity", "Dayton");
            // The business details cannot be written: Apply refuses, and says why.
            if (answer == Answer::YesRefused)
                data::Database::open(p.env.dbPath(), false)->execute("ALTER TABLE Options RENAME TO Gone");
            clickTab(screen, 0);   // the question comes from wherever the user is
            const QPointer<clients::frmMainScreen> alive = screen;
            p.ws->prompt->clear();
            p.ws->prompt->answers.push_back(answer == Answer::No       ? ui::Answer::No
                                            : answer == Answer::Cancel ? ui::Answer::Cancel
                                                                       : ui::Answer::Yes);
            const Typed t{"My Settings", s::frmMainScreen, "Main Screen", 3, {}, shownIn("txtMyCity"), "Dayton"};
            endBy(p, screen, t, way);
            ASSERT_FALSE(p.ws->prompt->shown.empty());
            EXPECT_EQ(p.ws->prompt->shown.front().text,
                      way == Way::Compaction ? "Save the changes to Main Screen before the Compact - Repair?"
                                             : "Save the changes to Main Screen before closing?");
            const QString city =
                answer == Answer::YesRefused ? QString() : p.stored("SELECT City FROM Options").toString();
            if (answer == Answer::YesRefused || answer == Answer::Cancel) {
                ASSERT_TRUE(alive);
                EXPECT_TRUE(p.mdi->isVisible());
                if (way != Way::Compaction) EXPECT_EQ(p.front(), screen->parentWidget());
                EXPECT_TRUE(my.unapplied());
                EXPECT_EQ(my.txtMyCity->text(), "Dayton");
                EXPECT_EQ(city, "");
                if (answer == Answer::YesRefused) {
                    EXPECT_TRUE(p.ws->prompt->texts().value(1).startsWith("An Error has been encountered."))
                        << p.ws->prompt->texts().join('|').toStdString();
                    EXPECT_EQ(screen->SSTab1->currentWidget(), &my);
                }
                continue;
            }
            EXPECT_EQ(city, answer == Answer::Yes ? "Dayton" : "");
            if (way == Way::Compaction) {
                // The screen stays, showing what is stored; nothing is left unapplied.
                ASSERT_TRUE(alive);
                EXPECT_FALSE(my.unapplied());
                EXPECT_EQ(my.txtMyCity->text(), city);
            } else if (way == Way::CloseBox) {
                EXPECT_FALSE(p.mdi->screens().isOpen(s::frmMainScreen));
            } else {
                EXPECT_FALSE(p.mdi->isVisible());
            }
        }
}

// A lookup's typing is asked about as an edit's is when its screen or the
// program closes: Yes does what the screen's Save does from the lookup (the
// same rows stored as a Save pressed there), No drops the typing and stores
// nothing.
TEST(TheRule, ALookupWithTypedTextIsSavedAsFromTheLookupOrDropped)
{
    // What the file holds of every row of the work's table.
    const auto rowsOf = [](const Program& p, const QString& table) {
        QStringList rows;
        const auto db = data::Database::open(p.env.dbPath(), false);
        for (const data::Row& r : db->rows("SELECT * FROM " + table + " ORDER BY [Index]")) {
            QStringList cells;
            for (const QVariant& v : r) cells << v.toString();
            rows << cells.join('|');
        }
        return rows.join('\n').toStdString();
    };
    const std::map<QString, QString> tables = {{s::frmMainScreen, "Clients"},
                                               {s::frmExpenditures, "Expenditures"},
                                               {s::frmExpendituresArchive, "ExpendituresArchive"},
                                               {s::frmRoutines, "Routines"}};
    for (const Typed& t : lookups()) {
        const QString table = tables.at(t.screen);
        // What Save pressed in the lookup stores.
        std::string savedThere, untouched;
        {
            Program p;
            untouched = rowsOf(p, table);
            auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(t.screen));
            ASSERT_NE(screen, nullptr);
            if (t.tab >= 0) clickTab(screen, t.tab);
            t.start(screen);
            screen->cmdSave_Click();
            ASSERT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join('|').toStdString();
            savedThere = rowsOf(p, table);
            ASSERT_NE(savedThere, untouched) << t.what;
        }
        for (const ui::Answer answer : {ui::Answer::Yes, ui::Answer::No})
            for (const Way way : {Way::CloseBox, Way::ProgramExit}) {
                SCOPED_TRACE(std::string(t.what) + ", " + kWays[int(way)] + (answer == ui::Answer::Yes ? ", Yes" : ", No"));
                Program p;
                auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(t.screen));
                ASSERT_NE(screen, nullptr);
                if (t.tab >= 0) clickTab(screen, t.tab);
                t.start(screen);
                p.ws->prompt->clear();
                p.ws->prompt->answers.push_back(answer);
                endBy(p, screen, t, way);
                ASSERT_FALSE(p.ws->prompt->shown.empty());
                EXPECT_EQ(p.ws->prompt->shown.front().text, QString("Save the changes to %1 before closing?").arg(t.shownAs));
                if (way == Way::CloseBox) EXPECT_FALSE(p.mdi->screens().isOpen(t.screen));
                else EXPECT_FALSE(p.mdi->isVisible());
                EXPECT_EQ(rowsOf(p, table), answer == ui::Answer::Yes ? savedThere : untouched);
            }
    }
}
