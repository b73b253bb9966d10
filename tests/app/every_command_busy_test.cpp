// Every command the program offers, given while another program holds the
// database file. The rows are taken from the program itself: every screen its
// catalogue registers, opened as the user opens it, and every button of it
// that is shown and enabled, in browse and in an edit begun by typing; and
// every command of the main window's menus. Each is given under an open
// write and under the file locked whole, the wait ended at once (the user's
// Stop Waiting), and on a file that cannot be written. Whatever it does, it
// lets no failure reach the event loop, says no generic "An error has been
// encountered", tells the busy file's words at most once (a read-only file's
// never: its own words), leaves no hourglass pointer behind and changes
// nothing while the hold lasts; where it tells
// them it has done nothing: the screen stays, in the same mode, with the
// typing, and the same command given again once the file is free is not
// refused. A question the command asks takes the scripted prompt's default; a
// dialog it opens is shown and closed unanswered; the desktop's opener is a
// stand-in.
#include "HeldFileRows.h"
#include "app/Application.h"
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ScreenRegistry.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <iostream>

using testing_support::BusyWaiterDoubleInPlace;
using testing_support::HeldFile;
using testing_support::TestEnv;

namespace {

// The whole program on a file that holds a row of everything, its screens
// registered by its own catalogue (the names kept as they are registered).
struct Program {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    std::unique_ptr<app::MainMDI> mdi;
    QStringList registered;
    QStringList dialogs;   // the dialogs the commands opened, shown and closed unanswered

    Program()
    {
        data::Database& db = *ws->state.gDatabase;
        for (int i = 1; i <= 5; ++i)
            db.execute("INSERT INTO Clients ([Client Name], City, [Gross Cost]) VALUES (?, 'Leeds', ?)",
                       {QString("Client %1").arg(i), i * 10000});
        testing_support::addDeletable(db);
        ws->state.gDatabase.reset();
        mdi = std::make_unique<app::MainMDI>(ws->state);
        QObject::connect(&mdi->screens(), &app::ScreenRegistry::registered, [this](const QString& n) { registered << n; });
        app::registerProgramScreens(*mdi);
        EXPECT_TRUE(mdi->Load());
        mdi->show();
        mdi->showModal = [this](QDialog& d) { dialogs << d.objectName(); };
        QCoreApplication::processEvents();
        ws->prompt->clear();
    }
    ~Program()
    {
        closeStrays();
        if (mdi) mdi->screens().closeAll();
    }
    // The file as the program's handle reads it; once the program has ended
    // (File, Exit gives its handle up), through a handle of the test's own.
    data::Database& db()
    {
        if (ws->state.gDatabase) return *ws->state.gDatabase;
        if (!look_) look_ = data::Database::open(env.dbPath(), false);
        return *look_;
    }
    std::shared_ptr<data::Database> look_;
    // Windows a command opened beside the main window (a preview, a label sheet): closed between rows.
    void closeStrays()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != mdi.get() && w->isVisible() && !w->inherits("QMenu")) w->close();
        QCoreApplication::processEvents();
    }
    QStringList told() const
    {
        QStringList out;
        for (const auto& s : ws->prompt->shown)
            if (s.kind == "message" && s.buttons == ui::Buttons::Ok) out << s.text;
        return out;
    }
};

// A modal window shown outside the program's dialog hook is closed unanswered,
// so that no row waits on a window nobody answers.
struct ModalCloser {
    QTimer timer;
    ModalCloser()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
                else w->close();
            }
        });
        timer.start();
    }
};

enum class Situation { Browse, Edit };

QString holdName(HeldFile::Hold h)
{
    return h == HeldFile::Hold::Whole ? "the file locked whole" : h == HeldFile::Hold::ReadOnly ? "a read-only file" : "a write held";
}

// The buttons of a screen a user can press now, by name.
QStringList pressable(QWidget* screen)
{
    QStringList out;
    for (QPushButton* b : screen->findChildren<QPushButton*>())
        if (!b->objectName().isEmpty() && b->isVisible() && b->isEnabled() && !out.contains(b->objectName()))
            out << b->objectName();
    return out;
}

// The typing that begins an edit: the first box of words on the record
// screen that takes a key and starts one ("7" typed at its end; a date or an
// amount would be refused as typed). Null where none does.
QPointer<QLineEdit> beginEdit(app::RecordScreen* s)
{
    static const QRegularExpression words("[A-Za-z]{2}");
    for (QLineEdit* box : s->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() || !box->text().contains(words)) continue;
        box->setFocus();
        box->end(false);
        const QString before = box->text();
        QTest::keyClicks(box, "7");
        if (s->mode == app::Mode::Edit && box->text() == before + "7") return box;
    }
    return nullptr;
}

// Where one row left the program, to see what the command kept.
struct Shown {
    QPointer<QWidget> screen;
    app::Mode mode = app::Mode::Browse;
    QString typed;
};

Shown shownOf(QWidget* screen, QLineEdit* typedBox)
{
    Shown s{screen};
    if (auto* r = qobject_cast<app::RecordScreen*>(screen)) s.mode = r->mode;
    if (typedBox) s.typed = typedBox->text();
    return s;
}


struct Tally {
    int commands = 0;   // commands given (a button or a menu command in one situation)
    int refused = 0;    // told the busy file
};

// A program with `name` open in `situation`; none where the screen cannot be
// brought there (a screen with no box that starts an edit).
struct Place {
    std::unique_ptr<Program> program;
    QPointer<QWidget> screen;
    QPointer<QLineEdit> typedBox;
};

Place placeFor(const QString& name, Situation situation)
{
    Place at;
    at.program = std::make_unique<Program>();
    at.screen = at.program->mdi->openScreen(name);
    QCoreApplication::processEvents();
    if (!at.screen) return at;
    if (situation == Situation::Edit) {
        auto* r = qobject_cast<app::RecordScreen*>(at.screen.data());
        at.typedBox = r ? beginEdit(r) : nullptr;
        if (!at.typedBox) at.screen = nullptr;
    }
    at.program->ws->prompt->clear();
    return at;
}

// Gives `press` under `hold`, with the checks every command owes; true when
// the command refused (told the busy file), and then gives it once more with
// the file free.
bool giveUnderHold(Program& p, const std::string& row, HeldFile::Hold hold, QWidget* screen, QLineEdit* typedBox,
                   const std::function<void()>& press)
{
    SCOPED_TRACE(row + ", " + holdName(hold).toStdString());
    QStringList escaped;
    auto* application = app::Application::instance();
    auto before = application->setEscapeWatch([&escaped](const QString& what) { escaped << what; });
    const QString tables = testing_support::archiveTables(p.db());
    const Shown shown = shownOf(screen, typedBox);
    const QStringList openBefore = p.mdi->screens().openScreens();
    const auto front = [&p]() -> QWidget* {
        QMdiSubWindow* w = p.mdi->mdiArea() ? p.mdi->mdiArea()->activeSubWindow() : nullptr;
        return w ? w->widget() : nullptr;
    };
    const QPointer<QWidget> frontBefore = front();
    p.ws->prompt->clear();
    QString during;
    {
        const ModalCloser closer;
        BusyWaiterDoubleInPlace waiter;
        HeldFile other(p.env.dbPath(), hold, p.ws->state.gDatabase);
        EXPECT_TRUE(other.holding());
        press();
        QCoreApplication::processEvents();
        other.letGo();
    }
    // The pointer is the user's again, whatever the command met.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
    // Nothing the hold let through: the other program wrote nothing, so whatever changed is the command's.
    EXPECT_EQ(testing_support::archiveTables(p.db()), tables) << "the file changed while the hold lasted";
    const QStringList told = p.told();
    const QString all = told.join(" | ");
    EXPECT_TRUE(escaped.isEmpty()) << "a failure reached the event loop: " << escaped.join(" | ").toStdString();
    // Words that hide the busy file behind another cause.
    for (const char* hiding : {"error has been encountered", "Error Locating Record", "Search effort was unsuccessful",
                               "Unable to copy this record", "Unable to find My Information",
                               "Unable to find the selected Client", "No current record", "Unable to execute",
                               "Cannot Complete"})
        EXPECT_FALSE(all.contains(hiding, Qt::CaseInsensitive)) << all.toStdString();
    const bool refused = all.contains(data::fileBusyText()) || all.contains("cannot be written");
    // A file that cannot be written is told as that, never as one another program is using.
    if (hold == HeldFile::Hold::ReadOnly) EXPECT_FALSE(all.contains(data::fileBusyText())) << all.toStdString();
    // One command, told once: a screen it opened or brought to the front
    // that could not read its rows says so for the command, not once more.
    EXPECT_LE(all.count(data::fileBusyText()) + all.count(data::fileBusyKeyText()), 1) << all.toStdString();
    // The screen's own Close was done: under the whole lock, busy words are
    // the screen's now in front, which could not read its rows again as it
    // came back (an open write lets it read them: a close then says nothing).
    const bool closedAsAsked = hold == HeldFile::Hold::Whole && (!shown.screen || !shown.screen->isVisible());
    if (qEnvironmentVariableIsSet("EVERY_COMMAND_ROWS"))
        std::cerr << row << ", " << holdName(hold).toStdString() << ": " << all.left(qEnvironmentVariableIntValue("EVERY_COMMAND_ROWS") > 1 ? 2000 : 80).toStdString() << "\n";
    if (refused && !(closedAsAsked && row.find(" cmdClose") != std::string::npos)) {
        // Refused: nothing done, nothing lost, and the user is where they were
        // (a screen the command would have opened in its place, or beside it, came to nothing).
        EXPECT_TRUE(shown.screen) << "the screen closed";
        if (shown.screen) {
            EXPECT_TRUE(shown.screen->isVisible()) << "the screen closed";
            if (auto* r = qobject_cast<app::RecordScreen*>(shown.screen.data()))
                EXPECT_EQ(int(r->mode), int(shown.mode)) << "the screen's mode changed";
            if (typedBox) EXPECT_EQ(typedBox->text(), shown.typed) << "the typing was lost";
            EXPECT_EQ(front(), frontBefore.data()) << "another screen came to the front";
        }
        EXPECT_EQ(p.mdi->screens().openScreens(), openBefore) << "a screen opened or closed";
        // Given again with the file free: not refused again.
        p.closeStrays();
        p.ws->prompt->clear();
        {
            const ModalCloser closer;
            press();
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(escaped.isEmpty()) << escaped.join(" | ").toStdString();
        EXPECT_FALSE(p.told().join(" | ").contains(data::fileBusyText())) << "refused again with the file free";
    }
    application->setEscapeWatch(std::move(before));
    p.closeStrays();
    return refused;
}

// Whether the program is where `placeFor` left it: the screen open and in
// front, in the same mode, with the same typing, and no other screen opened
// or closed. A command that moved it (done, not refused) leaves it otherwise,
// and the next command starts from a program placed afresh.
bool stillPlaced(const Place& at, const QStringList& openAtPlacing, app::Mode modeAtPlacing, const QString& typedAtPlacing)
{
    if (!at.screen || !at.screen->isVisible() || !at.program->mdi->isVisible()) return false;
    if (at.program->mdi->screens().openScreens() != openAtPlacing) return false;
    if (auto* r = qobject_cast<app::RecordScreen*>(at.screen.data()); r && r->mode != modeAtPlacing) return false;
    return !at.typedBox || at.typedBox->text() == typedAtPlacing;
}

// Every pressable button of every screen in `situation`, under `hold`.
void everyButton(Situation situation, HeldFile::Hold hold, Tally& tally)
{
    const QStringList names = Program().registered;
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        Place at;
        QStringList openAtPlacing;
        app::Mode modeAtPlacing = app::Mode::Browse;
        QString typedAtPlacing;
        const auto place = [&] {
            at = {};   // the program before goes first: one main window at a time, as a user has
            at = placeFor(name, situation);
            if (!at.screen) return;
            openAtPlacing = at.program->mdi->screens().openScreens();
            if (auto* r = qobject_cast<app::RecordScreen*>(at.screen.data())) modeAtPlacing = r->mode;
            typedAtPlacing = at.typedBox ? at.typedBox->text() : QString();
        };
        place();
        if (!at.screen) continue;   // a dialog, or a screen with no edit to begin
        const QStringList buttons = pressable(at.screen);
        for (const QString& button : buttons) {
            if (!stillPlaced(at, openAtPlacing, modeAtPlacing, typedAtPlacing)) place();
            QPointer<QPushButton> b = at.screen ? at.screen->findChild<QPushButton*>(button) : nullptr;
            const std::string row = (name + " " + button + (situation == Situation::Edit ? " in an edit" : "")).toStdString();
            // Shown and enabled where the screen was opened: pressable still.
            EXPECT_TRUE(b && b->isVisible() && b->isEnabled()) << row;
            if (!b || !b->isVisible() || !b->isEnabled()) continue;
            ++tally.commands;
            if (giveUnderHold(*at.program, row, hold, at.screen, at.typedBox,
                              [b] { if (b) QTest::mouseClick(b, Qt::LeftButton); }))
                ++tally.refused;
        }
    }
}

// Every command of the main window's menus, with the Main Screen in front
// browsing, or Expenditures Entry in front in an edit.
void everyMenuCommand(HeldFile::Hold hold, Tally& tally, Situation situation = Situation::Browse)
{
    const QString inFront = situation == Situation::Edit ? app::screens::frmExpenditures : app::screens::frmMainScreen;
    QStringList commands;
    {
        Program p;
        for (QAction* a : p.mdi->findChildren<QAction*>())
            if (a->objectName().startsWith("mnu") && !a->menu() && a->isEnabled() &&
                !commands.contains(a->objectName()))
                commands << a->objectName();
    }
    ASSERT_FALSE(commands.isEmpty());
    for (const QString& command : commands) {
        Place at = placeFor(inFront, situation);
        ASSERT_TRUE(at.screen) << command.toStdString();
        QPointer<QAction> a = at.program->mdi->findChild<QAction*>(command);
        ASSERT_TRUE(a);
        ++tally.commands;
        const std::string row = ("menu " + command + (situation == Situation::Edit ? " in an edit" : "")).toStdString();
        const bool refused = giveUnderHold(*at.program, row, hold, at.screen, at.typedBox, [a] { if (a) a->trigger(); });
        if (refused) ++tally.refused;
    }
}

struct EveryCommandBusy : ::testing::Test {
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        // The desktop's opener (help pages, a mail address) is not started.
        platform::desktop::setOpener([](const QUrl&) { return true; });
    }
    void TearDown() override
    {
        platform::desktop::setOpener({});
        QStandardPaths::setTestModeEnabled(false);
    }
};

} // namespace

TEST_F(EveryCommandBusy, EveryButtonOfEveryScreenInBrowseUnderAnOpenWrite)
{
    Tally t;
    everyButton(Situation::Browse, HeldFile::Hold::Write, t);
    EXPECT_GT(t.commands, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryButtonOfEveryScreenInBrowseWithTheFileLockedWhole)
{
    Tally t;
    everyButton(Situation::Browse, HeldFile::Hold::Whole, t);
    EXPECT_GT(t.refused, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryButtonOfEveryRecordScreenInAnEditUnderAnOpenWrite)
{
    Tally t;
    everyButton(Situation::Edit, HeldFile::Hold::Write, t);
    EXPECT_GT(t.commands, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryButtonOfEveryRecordScreenInAnEditWithTheFileLockedWhole)
{
    Tally t;
    everyButton(Situation::Edit, HeldFile::Hold::Whole, t);
    EXPECT_GT(t.refused, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryMenuCommandUnderAnOpenWrite)
{
    Tally t;
    everyMenuCommand(HeldFile::Hold::Write, t);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryMenuCommandWithTheFileLockedWhole)
{
    Tally t;
    everyMenuCommand(HeldFile::Hold::Whole, t);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryButtonOfEveryScreenInBrowseOnAReadOnlyFile)
{
    Tally t;
    everyButton(Situation::Browse, HeldFile::Hold::ReadOnly, t);
    EXPECT_GT(t.refused, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryMenuCommandInAnEditWithTheFileLockedWhole)
{
    Tally t;
    everyMenuCommand(HeldFile::Hold::Whole, t, Situation::Edit);
    EXPECT_GT(t.refused, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryButtonOfEveryRecordScreenInAnEditOnAReadOnlyFile)
{
    Tally t;
    everyButton(Situation::Edit, HeldFile::Hold::ReadOnly, t);
    EXPECT_GT(t.refused, 0);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

TEST_F(EveryCommandBusy, EveryMenuCommandOnAReadOnlyFile)
{
    Tally t;
    everyMenuCommand(HeldFile::Hold::ReadOnly, t);
    std::cout << "commands given: " << t.commands << ", refused: " << t.refused << "\n";
}

// The keys that give a command where it has no button of its own, or besides
// it (a screen's Alt letter, a key in the calendar's day): each is one
// command, and says the busy file once, in the words of a command or of a
// refused key.
TEST_F(EveryCommandBusy, KeysThatGiveACommandTellTheBusyFileOnce)
{
    using app::screens::frmCalendar;
    const struct {
        QString screen;
        const char* focus;   // the control the key is typed in; none: the screen's own focus
        int key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {app::screens::frmCalendar, nullptr, Qt::Key_A, Qt::AltModifier},               // Add/Edit Routines
        {app::screens::frmCalendar, "txtCalendar", Qt::Key_Delete, Qt::NoModifier},     // a key in the day
        {app::screens::frmMainScreen, nullptr, Qt::Key_D, Qt::AltModifier},             // Client Settings' Delete
        {app::screens::GridClients, nullptr, Qt::Key_A, Qt::AltModifier},               // Ascending
        {app::screens::GridExpendituresArch, nullptr, Qt::Key_A, Qt::AltModifier},
        {app::screens::GridInvoiceArch, nullptr, Qt::Key_I, Qt::AltModifier},           // the report picker's Print
        {app::screens::GridInvoice, nullptr, Qt::Key_G, Qt::AltModifier},               // Entry Form
    };
    int given = 0;
    for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
        for (const auto& k : keys) {
            Place at = placeFor(k.screen, Situation::Browse);
            ASSERT_TRUE(at.screen) << k.screen.toStdString();
            QWidget* in = at.screen->focusWidget() ? at.screen->focusWidget() : at.screen.data();
            if (k.focus) {
                // The first box of that name with text in it: a key there changes the day.
                for (QWidget* w : at.screen->findChildren<QWidget*>())
                    if (w->objectName().startsWith(k.focus) && w->isVisible()) {
                        in = w;
                        break;
                    }
                in->setFocus();
            }
            QPointer<QWidget> target = in;
            const std::string row = (k.screen + " key " + QKeySequence(k.key | k.modifiers).toString()).toStdString();
            ++given;
            giveUnderHold(*at.program, row, hold, at.screen, nullptr, [target, &k] {
                if (target) QTest::keyClick(target, Qt::Key(k.key), k.modifiers);
            });
        }
    }
    EXPECT_EQ(given, 14);
}
