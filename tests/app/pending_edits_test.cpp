// An add or edit pending on a record screen when the program closes every
// screen or lets go of its database (File, Exit answered No to its question;
// the user logging off or shutting down where the desktop lets the program
// ask nothing; a compaction) is cancelled by the screen's own unload step,
// and its record lock is released before the database goes: no row stays
// locked for the other workstations.
#include "app/MainMDI.h"
#include "accounts/frmAccounts.h"
#include "app/RecordScreen.h"
#include "clients/frmMainScreen.h"
#include "grids/ListView.h"
#include "invoices/frmInvoice.h"
#include "data/RecordLock.h"
#include "data/Database.h"
#include "maintenance/frmCompactRepair.h"
#include "program/ScreenCatalogue.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QSessionManager>
#include <QTest>
#include <QTextEdit>
#include <qpa/qwindowsysteminterface.h>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) "
    "VALUES ('Acme', '1 Mill Lane', 'Derby', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], City, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', 'Derby', 'first', 0, 0, 0, 0, 0)",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, "
    "Posted) VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'first', 'NO')",
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', '2 High St', 'Derby')",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], City, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00009', '2023-03-01', 'Acme', 'Derby', 'old', 0, 0, 0, 0, 0)",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], "
    "Remarks, Posted) VALUES ('Supplies', '2023-05-01', 'Bank', 'Ink', 50000, '90', 'R0', 'old', 'YES')",
};

enum class Path { Exit, LogOff, Compact };

struct Case {
    QString screen;
    const char* shownAs; // the screen's name in the Screens menu
    const char* box;     // the text box typed into
    const char* table;
    const char* column;  // the box's column in the table's one row
    Path path;
};

struct Program : testing_support::ProgramWindow {
    Program() : ProgramWindow({std::begin(kRows), std::end(kRows)}) {}
    // What the file holds, read through a handle of its own (the program's
    // may be closed by then).
    QVariant stored(const QString& sql) const { return data::Database::open(env.dbPath(), false)->scalar(sql); }

    // Runs the path; true when it went through.
    bool run(Path path)
    {
        switch (path) {
        case Path::Exit:
            mdi->mnuExit_Click();
            return !mdi->isVisible();
        case Path::LogOff: {
            // What the platform sends when the user's session ends.
            auto* session = qApp->findChild<QSessionManager*>();
            EXPECT_NE(session, nullptr);
            if (session) emit qGuiApp->commitDataRequest(*session);
            return !mdi->isVisible();
        }
        case Path::Compact: {
            bool compacted = false;
            mdi->showModal = [&](QDialog& d) {
                auto* c = dynamic_cast<maintenance::frmCompactRepair*>(&d);
                ASSERT_NE(c, nullptr);
                d.setWindowModality(Qt::ApplicationModal);
                d.show();
                QTest::mouseClick(c->cmdOK, Qt::LeftButton);
                compacted = !c->isVisible();
                if (c->isVisible()) QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
            };
            mdi->action("mnuDBCompact")->trigger();
            mdi->showModal = nullptr;
            return compacted;
        }
        }
        return false;
    }
};

// The questions put to the user (a compaction's closing message is no question).
QStringList questions(const TestEnv::Workstation& ws)
{
    QStringList out;
    for (const auto& m : ws.prompt->shown)
        if (m.buttons != ui::Buttons::Ok) out << m.text;
    return out;
}

QString boxText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    if (auto* text = qobject_cast<QTextEdit*>(box)) return text->toPlainText();
    return {};
}

// Types one letter at the end of what the box of that name shows.
void typeInto(QWidget* screen, const char* name)
{
    auto* box = screen->findChild<QWidget*>(name);
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(box)) line->end(false);
    if (auto* text = qobject_cast<QTextEdit*>(box)) text->moveCursor(QTextCursor::End);
    QTest::keyClicks(box, "x");
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.screen.toStdString(); }

class PendingEdit : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(PendingEdit, IsCancelledAndItsLockReleased)
{
    const Case& c = GetParam();
    Program p;
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(c.screen));
    ASSERT_NE(screen, nullptr);
    const QString select = QString("SELECT [%1] FROM %2").arg(c.column, c.table);
    const QString before = p.stored(select).toString();
    typeInto(screen, c.box);
    ASSERT_EQ(screen->mode, app::Mode::Edit);
    EXPECT_EQ(p.stored(QString("SELECT [Select] FROM %1").arg(c.table)).toString(), "ALPHA");
    p.ws->prompt->clear();
    p.ws->prompt->answers.push_back(ui::Answer::No);

    EXPECT_TRUE(p.run(c.path));
    // File, Exit and the compaction ask (answered No here); the log-off here allows no question. The
    // compaction keeps the Main Screen open: its edit ends with the compaction, not with a close.
    const QString question = c.path == Path::Compact && c.screen == app::screens::frmMainScreen
                                 ? "Save the changes to Main Screen before the Compact - Repair?"
                                 : QString("Save the changes to %1 before closing?").arg(c.shownAs);
    EXPECT_EQ(questions(*p.ws), c.path != Path::LogOff ? QStringList{question} : QStringList());
    EXPECT_EQ(p.stored(select).toString(), before);
    EXPECT_TRUE(p.stored(QString("SELECT [Select] FROM %1").arg(c.table)).isNull());
}

// The other changes a screen holds unsaved go the same way where nothing may
// be asked (the log-off): the Main Screen's My Settings not yet applied and
// the account's posting ticks. Where a question may be put they are asked
// about (kept_work_test.cpp, TheRule).
TEST(OtherPendingChanges, AreDroppedUnaskedWhereTheDesktopAllowsNoQuestion)
{
    struct Kind {
        const char* what;
        QString screen;
        std::function<void(QWidget*)> change;
        QString select, before;
    };
    const Kind kinds[] = {
        {"My Settings", app::screens::frmMainScreen,
         [](QWidget* w) {
             auto* box = static_cast<clients::frmMainScreen*>(w)->tabMySettings->txtMyName;
             box->setFocus(Qt::TabFocusReason);
             QTest::keyClicks(box, "Mine");
         },
         "SELECT Name FROM Options", ""},
        {"posting ticks", app::screens::frmAccounts,
         [](QWidget* w) {
             auto* s = static_cast<accounts::frmAccounts*>(w);
             s->AltKey(Qt::Key_P);
             ASSERT_TRUE(s->posting());
             s->activity()->MSFlexGrid1_Click(1, 0);
         },
         "SELECT Posted FROM Expenditures", "NO"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.what);
        Program p;
        QWidget* screen = p.mdi->openScreen(k.screen);
        ASSERT_NE(screen, nullptr);
        k.change(screen);
        p.ws->prompt->clear();
        EXPECT_TRUE(p.run(Path::LogOff));
        EXPECT_EQ(questions(*p.ws), QStringList());
        EXPECT_EQ(p.stored(k.select).toString(), k.before);
    }
}

namespace {

std::vector<Case> cases()
{
    namespace s = app::screens;
    const Case screens[] = {
        {s::frmMainScreen, "Main Screen", "txtCity", "Clients", "City", Path::Exit},
        {s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", Path::Exit},
        {s::frmExpenditures, "Expenditures Entry", "txtRemarks", "Expenditures", "Remarks", Path::Exit},
        {s::frmAccounts, "Accounts", "txtCity", "Accounts", "City", Path::Exit},
        {s::frmInvoiceArchive, "Invoices Archive Entry", "txtComments", "InvoicesArchive", "Comment", Path::Exit},
        {s::frmExpendituresArchive, "Expenditures Archive Entry", "txtRemarks", "ExpendituresArchive", "Remarks",
         Path::Exit},
    };
    std::vector<Case> out;
    for (const Case& c : screens)
        for (Path path : {Path::Exit, Path::LogOff, Path::Compact}) {
            Case k = c;
            k.path = path;
            out.push_back(k);
        }
    return out;
}

std::string caseName(const testing::TestParamInfo<Case>& i)
{
    static const char* const paths[] = {"Exit", "LogOff", "Compact"};
    return (i.param.screen + "_" + paths[int(i.param.path)]).toStdString();
}

} // namespace

INSTANTIATE_TEST_SUITE_P(RecordScreens, PendingEdit, testing::ValuesIn(cases()), caseName);

// Closing a record screen's own window while an add or an edit is pending
// asks about it the same way on every screen; answered No, it is cancelled:
// nothing of it is stored, and the row's lock goes back.
TEST(ClosingTheScreen, AnsweredNoCancelsThePendingAddOrEdit)
{
    namespace s = app::screens;
    struct Screen {
        QString name;
        const char* box;
        const char* table;
        const char* column;
        bool adds;
    };
    const Screen screens[] = {
        {s::frmMainScreen, "txtCity", "Clients", "City", true},
        {s::frmInvoice, "txtComments", "Invoices", "Comment", true},
        {s::frmExpenditures, "txtRemarks", "Expenditures", "Remarks", true},
        {s::frmAccounts, "txtCity", "Accounts", "City", true},
        {s::frmInvoiceArchive, "txtComments", "InvoicesArchive", "Comment", false},
        {s::frmExpendituresArchive, "txtRemarks", "ExpendituresArchive", "Remarks", false},
    };
    for (const Screen& c : screens)
        for (bool adding : {false, true}) {
            if (adding && !c.adds) continue;
            SCOPED_TRACE(c.name.toStdString() + (adding ? " add" : " edit"));
            Program p;
            auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(c.name));
            ASSERT_NE(screen, nullptr);
            const QString rows = QString("SELECT COUNT(*) FROM %1").arg(c.table);
            const QString select = QString("SELECT [%1] FROM %2").arg(c.column, c.table);
            const QString before = p.stored(select).toString();
            if (adding) {
                ASSERT_TRUE(screen->AltKey(Qt::Key_A));
                ASSERT_EQ(screen->mode, app::Mode::Add);
            }
            typeInto(screen, c.box);
            ASSERT_EQ(screen->mode, adding ? app::Mode::Add : app::Mode::Edit);
            p.ws->prompt->clear();
            p.ws->prompt->answers.push_back(ui::Answer::No);

            QWidget* frame = screen->parentWidget();
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(questions(*p.ws).size(), 1);
            EXPECT_EQ(p.stored(rows).toInt(), 1);
            EXPECT_EQ(p.stored(select).toString(), before);
            EXPECT_TRUE(p.stored(QString("SELECT [Select] FROM %1").arg(c.table)).isNull());
        }
}

namespace {

// How the user closes the program: File, Exit, or the main window's own close
// (its X, or Alt+F4, which the desktop sends as the same close).
enum class Closing { FileExit, WindowClose };

void closeProgram(Program& p, Closing how)
{
    if (how == Closing::FileExit) p.mdi->action("mnuExit")->trigger();
    else QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(p.mdi->windowHandle());
    QCoreApplication::processEvents();
}

// An add or an edit under way on a screen, and the row it works on.
struct Work {
    QString screen;
    const char* shownAs;
    const char* box;
    const char* table;
    const char* column;
    bool adding;
};

// What the screen and the file held once the user typed.
struct Underway {
    app::RecordScreen* screen = nullptr;
    QString rows, select, lock, before, typed;
    int count = 0;
};

// Opens the screen and types into its box, after Add where the work is an add.
Underway startWork(Program& p, const Work& w)
{
    Underway u;
    u.screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(w.screen));
    if (!u.screen) {
        ADD_FAILURE() << "the screen did not open";
        return u;
    }
    u.rows = QString("SELECT COUNT(*) FROM %1").arg(w.table);
    u.select = QString("SELECT [%1] FROM %2 ORDER BY [Index] LIMIT 1").arg(w.column, w.table);
    u.lock = QString("SELECT [Select] FROM %1 ORDER BY [Index] LIMIT 1").arg(w.table);
    u.before = p.stored(u.select).toString();
    if (w.adding) EXPECT_TRUE(u.screen->AltKey(Qt::Key_A));
    typeInto(u.screen, w.box);
    u.typed = boxText(u.screen->findChild<QWidget*>(w.box));
    EXPECT_EQ(u.screen->mode, w.adding ? app::Mode::Add : app::Mode::Edit);
    u.count = p.stored(u.rows).toInt();
    return u;
}

// The work goes on as it was: the screen in front, its mode, its typing, its lock.
void expectKept(Program& p, const Work& w, const Underway& u)
{
    EXPECT_EQ(u.screen->mode, w.adding ? app::Mode::Add : app::Mode::Edit);
    EXPECT_EQ(boxText(u.screen->findChild<QWidget*>(w.box)), u.typed);
    EXPECT_EQ(p.mdi->mdiArea()->activeSubWindow(), u.screen->parentWidget());
    if (!w.adding) EXPECT_EQ(p.stored(u.lock).toString(), "ALPHA");
}

} // namespace

// Closing the program with an edit or an add under way asks once, naming the
// screen. Yes saves it through the screen's own Save, No drops it, Cancel
// keeps the program open with the work as it was; whatever the answer, no
// row stays locked once the program is closed.
TEST(ClosingTheProgram, AsksAboutWorkUnderWayAndDoesAsAnswered)
{
    namespace s = app::screens;
    const Work works[] = {
        {s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", false},
        {s::frmExpenditures, "Expenditures Entry", "txtRemarks", "Expenditures", "Remarks", false},
        {s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", true},
    };
    for (const Work& w : works)
        for (Closing how : {Closing::FileExit, Closing::WindowClose})
            for (ui::Answer answer : {ui::Answer::Yes, ui::Answer::No, ui::Answer::Cancel}) {
                if (w.adding && answer == ui::Answer::Yes) continue;   // an invoice's add saves as any save does
                SCOPED_TRACE(w.screen.toStdString() + (w.adding ? " add, " : " edit, ")
                             + (how == Closing::FileExit ? "File, Exit, " : "window closed, ") + std::to_string(int(answer)));
                Program p;
                const Underway u = startWork(p, w);
                ASSERT_NE(u.screen, nullptr);
                p.ws->prompt->clear();
                p.ws->prompt->answers.push_back(answer);

                closeProgram(p, how);
                EXPECT_EQ(questions(*p.ws), QStringList{QString("Save the changes to %1 before closing?").arg(w.shownAs)});
                if (answer == ui::Answer::Cancel) {
                    EXPECT_TRUE(p.mdi->isVisible());
                    expectKept(p, w, u);
                    continue;
                }
                EXPECT_FALSE(p.mdi->isVisible());
                EXPECT_EQ(p.stored(u.rows).toInt(), w.adding ? u.count - 1 : u.count);
                EXPECT_EQ(p.stored(u.select).toString(), answer == ui::Answer::Yes ? u.typed : u.before);
                EXPECT_TRUE(p.stored(u.lock).isNull());
            }
}

// A save that refuses when the program is closing keeps the program open on
// the screen, its work as it was; nothing is asked when nothing is under way.
TEST(ClosingTheProgram, ARefusedSaveKeepsTheProgramOpenOnItsScreen)
{
    Program p;
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmExpenditures));
    ASSERT_NE(screen, nullptr);
    p.mdi->openScreen(app::screens::frmInvoice);
    p.mdi->openScreen(app::screens::frmExpenditures);
    ASSERT_TRUE(screen->AltKey(Qt::Key_A));
    typeInto(screen, "txtRemarks");   // a new expenditure of nothing but a remark
    ASSERT_EQ(screen->mode, app::Mode::Add);
    p.ws->prompt->clear();
    p.ws->prompt->answers.push_back(ui::Answer::Yes);
    closeProgram(p, Closing::FileExit);
    ASSERT_GE(p.ws->prompt->shown.size(), 2u);
    EXPECT_EQ(p.ws->prompt->shown.front().text, "Save the changes to Expenditures Entry before closing?");
    EXPECT_TRUE(p.mdi->isVisible());
    EXPECT_EQ(screen->mode, app::Mode::Add);
    EXPECT_EQ(boxText(screen->findChild<QWidget*>("txtRemarks")), "x");
    EXPECT_EQ(p.mdi->mdiArea()->activeSubWindow(), screen->parentWidget());
    EXPECT_EQ(p.stored("SELECT COUNT(*) FROM Expenditures").toInt(), 1);

    // Given up, nothing is under way: the program closes unasked.
    QTest::mouseClick(screen->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
    ASSERT_EQ(screen->mode, app::Mode::Browse);
    p.ws->prompt->clear();
    closeProgram(p, Closing::WindowClose);
    EXPECT_EQ(questions(*p.ws), QStringList());
    EXPECT_FALSE(p.mdi->isVisible());
}

// The program closed with a dialog over the screen (the desktop ending the
// session, which may allow no question; or the window closed and No
// answered): the dialog keeps the screen from being left, so its own closing
// is what drops the edit and gives the lock back, before the database goes.
TEST(ClosingTheProgram, WithADialogOverTheScreenTheEditIsDroppedAndItsLockGivenBack)
{
    for (bool mayAsk : {false, true}) {
        SCOPED_TRACE(mayAsk ? "asked, No" : "nothing asked");
        Program p;
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmExpenditures));
        ASSERT_NE(screen, nullptr);
        QCoreApplication::processEvents();
        typeInto(screen, "txtRemarks");
        ASSERT_EQ(screen->mode, app::Mode::Edit);
        ASSERT_EQ(p.stored("SELECT [Select] FROM Expenditures").toString(), "ALPHA");
        QDialog over(p.mdi.get());
        over.setWindowModality(Qt::ApplicationModal);
        over.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), &over);
        p.ws->prompt->clear();
        p.ws->prompt->answers.push_back(ui::Answer::No);

        EXPECT_TRUE(p.mdi->EndSession(mayAsk));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(questions(*p.ws).size(), mayAsk ? 1 : 0);
        EXPECT_FALSE(p.mdi->isVisible());
        EXPECT_EQ(p.stored("SELECT Remarks FROM Expenditures").toString(), "first");
        EXPECT_TRUE(p.stored("SELECT [Select] FROM Expenditures").isNull());
    }
}

// The desktop ending the session without leave to ask, while an invoice's
// edit has written its items and another workstation has changed them since
// (after Unlock All Records): no box comes up to hold the logout, and the
// put-back takes the answer that does least, leaving the items as the other
// workstation saved them, and no undo copy behind.
TEST(ClosingTheProgram, ALogOffThatMayAskNothingShowsNoBoxAndLeavesItemsChangedElsewhere)
{
    Program p;
    const auto other = data::Database::open(p.env.dbPath(), false);
    const qint64 invoice = other->scalar("SELECT [Index] FROM Invoices").toLongLong();
    other->execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%], "
                   "[Total Cost]) VALUES (?, 'A', 'Typing', 10000, 0, 10000)",
                   {invoice});
    auto* screen = dynamic_cast<invoices::frmInvoice*>(p.mdi->openScreen(app::screens::frmInvoice));
    ASSERT_NE(screen, nullptr);
    QCoreApplication::processEvents();
    ASSERT_TRUE(screen->MSFlexGrid1->model()->setData(screen->MSFlexGrid1->model()->index(0, 8), "5"));
    ASSERT_EQ(screen->mode, app::Mode::Edit) << p.ws->prompt->texts().join("|").toStdString();
    screen->cmdInsert_Click();   // the items are written, a row added
    ASSERT_EQ(other->scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A'").toLongLong(), 50000);

    data::RecordLocks::unlockAll(*other);
    other->execute("UPDATE InvoiceItems SET [Unit Price] = 20000 WHERE [Item ID] = 'A'");
    p.ws->prompt->clear();
    EXPECT_TRUE(p.mdi->EndSession(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(p.ws->prompt->shown.empty()) << p.ws->prompt->texts().join("|").toStdString();
    EXPECT_EQ(p.stored("SELECT group_concat(ifnull([Item ID], '') || ':' || [Unit Price]) FROM InvoiceItems").toString(),
              "A:20000,:0");
    EXPECT_EQ(p.stored("SELECT count(*) FROM InvoiceItemsTemp").toInt(), 0);
}

// Restore Default Screen Sizes closes the screens other than the Main Screen
// and the Selection Menu to reopen them at their defaults: work under way on
// them is settled first as on closing the program. Yes saves it and the sizes
// are restored; No drops it, its lock given back, and the sizes are restored;
// Cancel, or a save that refuses, leaves every screen and its typing as they
// were and restores nothing.
TEST(RestoreDefaultScreenSizes, AsksAboutWorkUnderWayAndDoesAsAnswered)
{
    namespace s = app::screens;
    struct Asked {
        Work w;
        ui::Answer answer;
        bool restored;
    };
    const Asked works[] = {
        {{s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", false}, ui::Answer::Yes, true},
        {{s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", false}, ui::Answer::No, true},
        {{s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", false}, ui::Answer::Cancel, false},
        {{s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", true}, ui::Answer::No, true},
        {{s::frmInvoice, "Invoices Entry", "txtComments", "Invoices", "Comment", true}, ui::Answer::Cancel, false},
        {{s::frmAccounts, "Accounts", "txtCity", "Accounts", "City", false}, ui::Answer::Yes, true},
        // A new expenditure of nothing but a remark: its save refuses.
        {{s::frmExpenditures, "Expenditures Entry", "txtRemarks", "Expenditures", "Remarks", true}, ui::Answer::Yes, false},
    };
    for (const auto& [w, answer, restored] : works) {
        SCOPED_TRACE(w.screen.toStdString() + (w.adding ? " add, " : " edit, ") + std::to_string(int(answer)));
        Program p;
        const Underway u = startWork(p, w);
        ASSERT_NE(u.screen, nullptr);
        p.ws->settings->write("WindowSizing", "Dictalyne", "GridClientWindowTop", "4321");
        const QSize mainSize = p.mdi->size();
        p.ws->prompt->clear();
        p.ws->prompt->answers.push_back(answer);

        p.mdi->action("mnuRestoreScreens")->trigger();
        QCoreApplication::processEvents();
        ASSERT_FALSE(p.ws->prompt->shown.empty());
        EXPECT_EQ(p.ws->prompt->shown.front().text, QString("Save the changes to %1 before closing?").arg(w.shownAs));
        EXPECT_EQ(p.ws->settings->read("WindowSizing", "Dictalyne", "GridClientWindowTop", ""), restored ? "0" : "4321");
        EXPECT_EQ(p.mdi->screens().isOpen(w.screen), !restored);
        if (!restored) {
            EXPECT_EQ(p.mdi->size(), mainSize);
            expectKept(p, w, u);
            EXPECT_EQ(p.stored(u.rows).toInt(), u.count);
            continue;
        }
        EXPECT_EQ(p.stored(u.rows).toInt(), w.adding ? u.count - 1 : u.count);
        EXPECT_EQ(p.stored(u.select).toString(), answer == ui::Answer::Yes ? u.typed : u.before);
        EXPECT_TRUE(p.stored(u.lock).isNull());
        // Reopened, the screen stands at its default place.
        QWidget* again = p.mdi->openScreen(w.screen);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->parentWidget()->pos().y(), 0);
    }
}

// The Main Screen stays open through Restore Default Screen Sizes: a client
// edit under way on it is neither asked about nor lost, and nothing else asks.
TEST(RestoreDefaultScreenSizes, LeavesTheMainScreensEditAsItIs)
{
    Program p;
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmMainScreen));
    ASSERT_NE(screen, nullptr);
    p.mdi->openScreen(app::screens::frmAccounts);   // nothing under way on it
    p.mdi->openScreen(app::screens::frmMainScreen);
    typeInto(screen, "txtCity");
    ASSERT_EQ(screen->mode, app::Mode::Edit);
    p.ws->settings->write("WindowSizing", "Dictalyne", "GridClientWindowTop", "4321");
    p.ws->prompt->clear();

    p.mdi->action("mnuRestoreScreens")->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(questions(*p.ws), QStringList());
    EXPECT_FALSE(p.mdi->screens().isOpen(app::screens::frmAccounts));
    EXPECT_EQ(p.ws->settings->read("WindowSizing", "Dictalyne", "GridClientWindowTop", ""), "0");
    EXPECT_EQ(screen->mode, app::Mode::Edit);
    EXPECT_EQ(boxText(screen->findChild<QWidget*>("txtCity")), "Derbyx");
    EXPECT_EQ(p.stored("SELECT [Select] FROM Clients").toString(), "ALPHA");
}

// An edit whose save refuses is settled as an add's is, whichever closing
// asks: File, Exit or Restore Default Screen Sizes answered Yes tells why the
// save refused and keeps everything open on the screen, the edit, its typing
// and its lock as they were.
TEST(SettlingWorkUnderWay, AnEditWhoseSaveRefusesKeepsEverythingOpen)
{
    for (const char* command : {"mnuExit", "mnuRestoreScreens"})
        for (bool adding : {false, true}) {
            SCOPED_TRACE(std::string(command) + (adding ? ", add" : ", edit"));
            Program p;
            auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmExpenditures));
            ASSERT_NE(screen, nullptr);
            if (adding) ASSERT_TRUE(screen->AltKey(Qt::Key_A));
            typeInto(screen, "txtRemarks");
            auto* description = screen->findChild<QLineEdit*>("txtDescription");
            ASSERT_NE(description, nullptr);
            description->setFocus(Qt::TabFocusReason);
            description->selectAll();
            QTest::keyClick(description, Qt::Key_Delete);   // a save without a description refuses
            ASSERT_EQ(screen->mode, adding ? app::Mode::Add : app::Mode::Edit);
            const QString typed = boxText(screen->findChild<QWidget*>("txtRemarks"));
            p.ws->prompt->clear();
            p.ws->prompt->answers.push_back(ui::Answer::Yes);

            p.mdi->action(command)->trigger();
            QCoreApplication::processEvents();
            EXPECT_GE(p.ws->prompt->shown.size(), 2u);
            EXPECT_EQ(p.ws->prompt->texts().value(0), "Save the changes to Expenditures Entry before closing?");
            EXPECT_TRUE(p.mdi->isVisible());
            if (!p.mdi->screens().isOpen(app::screens::frmExpenditures)) {
                ADD_FAILURE() << "the screen closed with its work";
                continue;
            }
            EXPECT_EQ(screen->mode, adding ? app::Mode::Add : app::Mode::Edit);
            EXPECT_EQ(boxText(screen->findChild<QWidget*>("txtRemarks")), typed);
            EXPECT_EQ(p.mdi->mdiArea()->activeSubWindow(), screen->parentWidget());
            EXPECT_EQ(p.stored("SELECT Remarks FROM Expenditures").toString(), "first");
            EXPECT_EQ(p.stored("SELECT COUNT(*) FROM Expenditures").toInt(), 1);
            if (!adding) EXPECT_EQ(p.stored("SELECT [Select] FROM Expenditures").toString(), "ALPHA");
        }
}
