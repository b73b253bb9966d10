// Keys typed inside a box's text, on every record screen: the first key starts
// the edit while the row is only shown, the next ones are typed in the edit
// under way, and each lands where the cursor stands. What the save writes is
// read back from the file: a box whose text some step rewrote under the
// cursor would have sent the later keys to its end and saved the garble.
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "clients/MySettingsTab.h"
#include "clients/frmMainScreen.h"
#include "data/Database.h"
#include "support/ModalPrompt.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"
#include "ui/Controls.h"
#include "ui/Notice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace {

const char* const kRows[] = {
    "INSERT INTO Options (Name, Street, City) VALUES ('Marie', '5 Long Row', 'Nottingham')",
    "INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) "
    "VALUES ('Etude Moreau', '12 quai Voltaire', 'Paris', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], Street, City, Comment, "
    "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
    "VALUES ('00001', '2024-03-01', 'Etude Moreau', '3 rue des Lilas bis', 'Paris', 'first', 0, 100000, 0, 0, 100000)",
    "INSERT INTO InvoiceItems ([Invoice Index], [Client Name], [Item ID], [Item Description], [Unit Price], [Tx%], "
    "[Total Cost]) VALUES (1, 'Etude Moreau', 'TR-001', 'Transcription', 100000, 0, 100000)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], Street, City, Comment, "
    "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
    "VALUES ('00009', '2023-03-01', 'Etude Moreau', '3 rue des Lilas bis', 'Paris', 'old', 0, 50000, 0, 0, 50000)",
    "INSERT INTO InvoiceItemsArchive ([Invoice Index], [Client Name], [Item ID], [Item Description], [Unit Price], "
    "[Tx%], [Total Cost]) VALUES (1, 'Etude Moreau', 'T9', 'Old dictation', 50000, 0, 50000)",
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', 'Rivoli', 'Derby')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], [Paid To], "
    "Remarks, Posted) VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'Stationers', "
    "'Stylos', 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], "
    "[Paid To], Remarks, Posted) VALUES ('Supplies', '2023-05-01', 'Bank', 'Ink', 50000, '90', 'R0', 'Stationers', "
    "'Tinte', 'YES')",
    "INSERT INTO Routines (Event, [Time], Duration, Days) VALUES ('Weekly backup', '07:00 AM', '1.0 Hours', 'M')",
};

// Where the keys go: a box by its name, or a cell of the items grid.
struct Target {
    const char* box;
    int cellColumn = -1;   // the items grid's column when the keys go into a cell
};

struct Case {
    const char* what;
    QString screen;
    Target target;
    const char* stored;   // the column as the file keeps it afterwards
    const char* shown;    // what the box shows before any key
    app::Mode typing = app::Mode::Edit;   // what the first key starts
    // Another workstation's change to another column of the row, made after
    // the row was shown: the edit's start shows it around the typing.
    const char* meanwhile = nullptr;
};

// What a screen with the box holds as typed text.
QWidget* typingWidget(QWidget* box)
{
    if (auto* list = qobject_cast<QComboBox*>(box)) return list->lineEdit();
    return box;
}

void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }

QWidget* focusedEditor()
{
    QWidget* w = QApplication::focusWidget();
    return qobject_cast<QLineEdit*>(w) ? w : nullptr;
}

// Puts the focus where the user types into the target, as a click or Tab
// does: a box's own line, or the editor of the target's cell in the first row.
QWidget* focusTarget(QWidget* screen, const Target& target)
{
    QCoreApplication::processEvents();
    QWidget* box = screen->findChild<QWidget*>(target.box);
    if (!box) return nullptr;
    if (target.cellColumn < 0) {
        QWidget* w = typingWidget(box);
        w->setFocus(Qt::TabFocusReason);
        return w;
    }
    auto* grid = qobject_cast<QTableView*>(box);
    if (!grid) return nullptr;
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, target.cellColumn));
    return focusedEditor();
}

// The keys: two back from the end, "XYZ" (its first key starting the edit);
// then, in the edit under way, one on from the start and "AB".
void typeMidText(QWidget* w)
{
    if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->moveCursor(QTextCursor::End);
    else if (auto* line = qobject_cast<QLineEdit*>(w)) line->end(false);
    key(w, Qt::Key_Left);
    key(w, Qt::Key_Left);
    QTest::keyClicks(w, "XYZ");
}
void typeInEdit(QWidget* w)
{
    if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->moveCursor(QTextCursor::Start);
    else key(w, Qt::Key_Home);
    key(w, Qt::Key_Right);
    QTest::keyClicks(w, "AB");
}

QString expected(const QString& shown)
{
    return shown.left(1) + "AB" + shown.mid(1, shown.size() - 3) + "XYZ" + shown.right(2);
}

} // namespace

TEST(MidTextTyping, EveryRecordScreensBoxesAndCellsSaveTheKeysWhereTheyWereTyped)
{
    namespace s = app::screens;
    const Case cases[] = {
        {"Client Settings' name", s::frmMainScreen, {"cboClientName"}, "SELECT [Client Name] FROM Clients", "Etude Moreau",
         app::Mode::Lookup},
        {"Client Settings' Street", s::frmMainScreen, {"txtStreet"}, "SELECT Street FROM Clients", "12 quai Voltaire"},
        {"Client Settings' City", s::frmMainScreen, {"txtCity"}, "SELECT City FROM Clients", "Paris"},
        {"invoice Street", s::frmInvoice, {"txtStreet"}, "SELECT Street FROM Invoices", "3 rue des Lilas bis"},
        {"invoice Comments", s::frmInvoice, {"txtComments"}, "SELECT Comment FROM Invoices", "first"},
        {"invoice item description", s::frmInvoice, {"MSFlexGrid1", 7}, "SELECT [Item Description] FROM InvoiceItems",
         "Transcription"},
        {"invoice item ID", s::frmInvoice, {"MSFlexGrid1", 6}, "SELECT [Item ID] FROM InvoiceItems", "TR-001"},
        {"archived invoice Street", s::frmInvoiceArchive, {"txtStreet"}, "SELECT Street FROM InvoicesArchive",
         "3 rue des Lilas bis"},
        {"archived invoice item description", s::frmInvoiceArchive, {"MSFlexGrid1", 7},
         "SELECT [Item Description] FROM InvoiceItemsArchive", "Old dictation"},
        {"accounts Street", s::frmAccounts, {"txtStreet"}, "SELECT Street FROM Accounts", "Rivoli"},
        {"accounts institution", s::frmAccounts, {"txtName"}, "SELECT [Institution Name] FROM Accounts", "First Bank"},
        {"expenditure Remarks", s::frmExpenditures, {"txtRemarks"}, "SELECT Remarks FROM Expenditures", "Stylos"},
        {"expenditure Description", s::frmExpenditures, {"txtDescription"}, "SELECT Description FROM Expenditures",
         "Paper", app::Mode::Lookup},
        {"expenditure Paid To", s::frmExpenditures, {"cboPaidTo"}, "SELECT [Paid To] FROM Expenditures", "Stationers"},
        {"archived expenditure Paid To", s::frmExpendituresArchive, {"txtPaidTo"},
         "SELECT [Paid To] FROM ExpendituresArchive", "Stationers"},
        {"archived expenditure Remarks", s::frmExpendituresArchive, {"txtRemarks"},
         "SELECT Remarks FROM ExpendituresArchive", "Tinte"},
        {"routine Event", s::frmRoutines, {"cboEvent"}, "SELECT Event FROM Routines", "Weekly backup", app::Mode::Lookup},
        {"invoice Street, the row changed meanwhile", s::frmInvoice, {"txtStreet"}, "SELECT Street FROM Invoices",
         "3 rue des Lilas bis", app::Mode::Edit, "UPDATE Invoices SET City = 'Lyon'"},
        {"Client Settings' City, the row changed meanwhile", s::frmMainScreen, {"txtCity"}, "SELECT City FROM Clients",
         "Paris", app::Mode::Edit, "UPDATE Clients SET Street = '1 rue Neuve'"},
        {"accounts Street, the row changed meanwhile", s::frmAccounts, {"txtStreet"}, "SELECT Street FROM Accounts",
         "Rivoli", app::Mode::Edit, "UPDATE Accounts SET City = 'Leeds'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(c.screen));
        ASSERT_NE(screen, nullptr);
        QWidget* w = focusTarget(screen, c.target);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(screen->mode, app::Mode::Browse);
        if (c.meanwhile) data::Database::open(p.env.dbPath(), false)->execute(c.meanwhile);
        typeMidText(w);
        EXPECT_EQ(screen->mode, c.typing);
        // A cell's editor may be a new one once the edit has read the invoice again.
        if (c.target.cellColumn >= 0) w = focusedEditor();
        ASSERT_NE(w, nullptr);
        typeInEdit(w);
        if (c.target.cellColumn >= 0) key(w, Qt::Key_Return);
        p.ws->prompt->clear();
        screen->cmdSave_Click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join("\n").toStdString();
        EXPECT_EQ(p.ws->state.gDatabase->scalar(c.stored).toString().toStdString(), expected(c.shown).toStdString());
    }
}

// The business details on the Main Screen's My Settings tab, saved by Apply.
TEST(MidTextTyping, MySettingsSaveTheKeysWhereTheyWereTyped)
{
    struct Box {
        QLineEdit* clients::MySettingsTab::*box;
        const char* stored;
        const char* shown;
    };
    const Box boxes[] = {
        {&clients::MySettingsTab::txtMyName, "SELECT Name FROM Options", "Marie"},
        {&clients::MySettingsTab::txtMyStreet, "SELECT Street FROM Options", "5 Long Row"},
        {&clients::MySettingsTab::txtMyCity, "SELECT City FROM Options", "Nottingham"},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.shown);
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        auto* screen = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(app::screens::frmMainScreen));
        ASSERT_NE(screen, nullptr);
        screen->SSTab1->setCurrentWidget(screen->tabMySettings);
        QLineEdit* box = screen->tabMySettings->*b.box;
        ASSERT_EQ(box->text().toStdString(), b.shown);
        box->setFocus(Qt::TabFocusReason);
        typeMidText(box);
        typeInEdit(box);
        screen->tabMySettings->cmdApply_Click();
        EXPECT_EQ(p.ws->state.gDatabase->scalar(b.stored).toString().toStdString(), expected(b.shown).toStdString());
    }
}

namespace {

// Ctrl+V of `text` where the box's cursor stands.
void paste(QWidget* w, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(w, Qt::Key_V, Qt::ControlModifier);
}

// The notice of an earlier paste goes, so the next one is seen coming.
void clearNotice()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "notice") w->close();
}

// The notice of a paste cut to a box's length, once it shows.
QString noticeOnceShown()
{
    return QTest::qWaitFor([] { return !ui::noticeShowing().isEmpty(); }) ? ui::noticeShowing() : QString();
}

// What the user is told of a paste cut to a box's length.
std::string cutMessage(const QString& caption, int limit)
{
    return QString("%1 holds at most %2 characters; what went past them was left out.").arg(caption).arg(limit).toStdString();
}

QString longText(int characters)
{
    QString out;
    while (out.size() < characters) out += QString("Bahnhofstrasse %1 ").arg(out.size());
    return out.left(characters);
}

} // namespace

// A paste longer than the box holds, into a record only shown: the paste starts
// the edit and keeps what fits, as typing does, and the notice beside the box
// says what was left out (no message box: nothing waits for an answer); the
// saved row holds what the box shows. The screen's timed re-read comes while
// the user reads the notice.
TEST(LongPaste, IntoAShownRecordStartsTheEditAndKeepsWhatFits)
{
    namespace s = app::screens;
    const Case cases[] = {
        {"invoice Street", s::frmInvoice, {"txtStreet"}, "SELECT Street FROM Invoices", "3 rue des Lilas bis"},
        {"Client Settings' Street", s::frmMainScreen, {"txtStreet"}, "SELECT Street FROM Clients", "12 quai Voltaire"},
        {"accounts Street", s::frmAccounts, {"txtStreet"}, "SELECT Street FROM Accounts", "Rivoli"},
    };
    const QString pasted = longText(360);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(c.screen));
        ASSERT_NE(screen, nullptr);
        QCoreApplication::processEvents();
        auto* box = screen->findChild<QLineEdit*>(c.target.box);
        ASSERT_NE(box, nullptr);
        const int limit = ui::typingLimit(box);
        ASSERT_GT(limit, 0);
        box->setFocus(Qt::TabFocusReason);
        box->end(false);
        clearNotice();
        p.ws->prompt->clear();
        paste(box, pasted);
        // The notice comes once the paste is done with.
        EXPECT_EQ(noticeOnceShown().toStdString(), cutMessage("Street", limit));
        screen->TimerTick();   // while the user reads it
        const QString kept = QString(c.shown) + pasted.left(limit - int(QString(c.shown).size()));
        EXPECT_EQ(box->text().toStdString(), kept.toStdString());
        EXPECT_EQ(screen->mode, app::Mode::Edit);
        EXPECT_TRUE(p.ws->prompt->shown.empty()) << p.ws->prompt->texts().join("\n").toStdString();
        screen->cmdSave_Click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join("\n").toStdString();
        EXPECT_EQ(p.ws->state.gDatabase->scalar(c.stored).toString().toStdString(), kept.toStdString());
    }
}

// My Settings' boxes tell a cut paste as the record screens' boxes do, each
// by its caption and length, wherever the paste goes into the text; Apply
// stores what the box shows. On a French desktop, as the user met it.
TEST(LongPaste, IntoMySettingsSaysWhatWasLeftOutAndApplyStoresWhatFits)
{
    const testing_support::RegionScope french(QLocale(QLocale::French, QLocale::France));
    struct Box {
        QLineEdit* clients::MySettingsTab::*box;
        const char* caption;
        int limit;
    };
    using T = clients::MySettingsTab;
    const Box boxes[] = {
        {&T::txtMyName, "Name", 100},         {&T::txtMyStreet, "Street", 100}, {&T::txtMyCity, "City", 50},
        {&T::txtMyState, "State", 50},        {&T::txtMyPostal, "Postal Code", 20}, {&T::txtMyPhone, "Phone", 20},
        {&T::txtMyFax, "Fax", 20},            {&T::txtMyemail, "e-mail", 100},  {&T::txtWeb, "Web Site", 100},
    };
    // Where the paste goes: after the third character, or at the end.
    for (bool atEnd : {false, true})
        for (int i = 0; i < int(std::size(boxes)); ++i) {
            const Box& b = boxes[i];
            SCOPED_TRACE(std::string(b.caption) + (atEnd ? " at the end" : " inside the text"));
            testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
            auto* screen = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(app::screens::frmMainScreen));
            ASSERT_NE(screen, nullptr);
            screen->SSTab1->setCurrentWidget(screen->tabMySettings);
            QLineEdit* box = screen->tabMySettings->*b.box;
            ui::setBoxText(box, "München");
            box->setFocus(Qt::TabFocusReason);
            box->setCursorPosition(atEnd ? 7 : 3);
            const QString pasted = longText(b.limit + 33);
            clearNotice();
            paste(box, pasted);
            EXPECT_EQ(noticeOnceShown().toStdString(), cutMessage(b.caption, b.limit));
            const QString kept = atEnd ? QString("München") + pasted.left(b.limit - 7)
                                       : QString("Mün") + pasted.left(b.limit - 7) + "chen";
            EXPECT_EQ(box->text().toStdString(), kept.toStdString());
            screen->tabMySettings->cmdApply_Click();
            const QString column = clients::BusinessDetails::columns()[i];
            EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT [" + column + "] FROM Options").toString().toStdString(),
                      kept.toStdString());
        }
}

// A paste longer than an item cell holds keeps what fits, and the message
// names the cell by its column's heading.
TEST(LongPaste, IntoAnItemCellSaysWhatWasLeftOut)
{
    struct Cell {
        int column;
        const char* heading;
        int limit;
    };
    for (const Cell& c : {Cell{6, "Item ID", 50}, Cell{7, "Item Description", 250}}) {
        SCOPED_TRACE(c.heading);
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmInvoice));
        ASSERT_NE(screen, nullptr);
        auto* w = qobject_cast<QLineEdit*>(focusTarget(screen, {"MSFlexGrid1", c.column}));
        ASSERT_NE(w, nullptr);
        w->end(false);
        const int before = int(w->text().size());
        clearNotice();
        paste(w, longText(c.limit + 20));
        EXPECT_EQ(noticeOnceShown().toStdString(), cutMessage(c.heading, c.limit));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text().size(), c.limit);
        EXPECT_GT(c.limit, before);
    }
}

// The user pastes too much and types straight on: the notice of what was
// left out takes no key of theirs. Three Backspaces and "5,5" go into the box
// (a real message box would have taken the focus and the keys with it), in a
// box of the screen and in an item cell alike.
TEST(LongPaste, TheKeysTypedAfterItGoOnIntoTheBoxNotIntoTheNotice)
{
    namespace s = app::screens;
    const Target targets[] = {{"txtStreet"}, {"MSFlexGrid1", 7}};
    for (const Target& t : targets) {
        SCOPED_TRACE(std::string(t.box) + (t.cellColumn >= 0 ? " cell" : ""));
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        // Were the notice a message box, the user's keys would go into it while it is up.
        testing_support::ModalPrompt told;
        p.ws->state.prompt = &told;
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(s::frmInvoice));
        ASSERT_NE(screen, nullptr);
        auto* box = qobject_cast<QLineEdit*>(focusTarget(screen, t));
        ASSERT_NE(box, nullptr);
        box->end(false);
        const int limit = ui::typingLimit(box);
        ASSERT_GT(limit, 0);
        // The user's next keys, typed where the focus is: while a box is up
        // if one comes, else once the notice shows.
        bool typed = false;
        const auto typeOn = [&typed] {
            if (std::exchange(typed, true)) return;
            QWidget* at = QApplication::focusWidget();
            ASSERT_NE(at, nullptr);
            for (int i = 0; i < 3; ++i) QTest::keyClick(at, Qt::Key_Backspace);
            QTest::keyClicks(at, "5,5");
        };
        told.whileUp = typeOn;
        clearNotice();
        paste(box, longText(limit + 40));
        ASSERT_TRUE(QTest::qWaitFor([&] { return typed || !ui::noticeShowing().isEmpty(); }));
        typeOn();
        EXPECT_EQ(ui::noticeShowing().toStdString(),
                  cutMessage(t.cellColumn >= 0 ? "Item Description" : "Street", limit));
        EXPECT_TRUE(told.shown.empty()) << told.texts().join("\n").toStdString();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->text().endsWith("5,5")) << editor->text().toStdString();
        EXPECT_EQ(editor->text().size(), limit);
        p.ws->state.prompt = p.ws->prompt.get();
    }
}

// A tab or a line break pasted into a box or cell of one line is stored as a
// space, where it would break the columns of a text export; a box of several
// lines keeps its line breaks.
TEST(PastedLineBreaks, AreSpacesInBoxesAndCellsOfOneLine)
{
    namespace s = app::screens;
    const Case cases[] = {
        {"invoice item description", s::frmInvoice, {"MSFlexGrid1", 7}, "SELECT [Item Description] FROM InvoiceItems",
         "Transcription"},
        {"invoice item ID", s::frmInvoice, {"MSFlexGrid1", 6}, "SELECT [Item ID] FROM InvoiceItems", "TR-001"},
        {"invoice Street", s::frmInvoice, {"txtStreet"}, "SELECT Street FROM Invoices", "3 rue des Lilas bis"},
        {"invoice Comments", s::frmInvoice, {"txtComments"}, "SELECT Comment FROM Invoices", "first"},
        {"expenditure Paid To", s::frmExpenditures, {"cboPaidTo"}, "SELECT [Paid To] FROM Expenditures", "Stationers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(c.screen));
        ASSERT_NE(screen, nullptr);
        QWidget* w = focusTarget(screen, c.target);
        ASSERT_NE(w, nullptr);
        if (auto* memo = qobject_cast<QTextEdit*>(w)) memo->moveCursor(QTextCursor::End);
        else if (auto* line = qobject_cast<QLineEdit*>(w)) line->end(false);
        paste(w, " 12\tpages\r\nproofread\n");
        ASSERT_EQ(screen->mode, app::Mode::Edit);
        if (c.target.cellColumn >= 0) key(QApplication::focusWidget(), Qt::Key_Return);
        p.ws->prompt->clear();
        screen->cmdSave_Click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join("\n").toStdString();
        const bool memo = qobject_cast<QTextEdit*>(w) != nullptr;
        EXPECT_EQ(p.ws->state.gDatabase->scalar(c.stored).toString().toStdString(),
                  (QString(c.shown) + (memo ? " 12\tpages\nproofread\n" : " 12 pages proofread ")).toStdString());
    }
}

namespace {

QString nameOf(const QWidget* w) { return w ? w->objectName() : QString("nothing"); }

} // namespace

// Enter in an editable list of a record screen moves on as Tab does, to the
// control after the list, whether the key reaches the list (which holds the
// focus, where a user's keys arrive) or the list's own line: the next key is
// typed there, never into the list.
TEST(EnterInEditableLists, MovesToTheControlAfterTheListOnEveryScreen)
{
    namespace s = app::screens;
    struct List {
        const char* what;
        QString screen;
        const char* list;
        const char* next;
    };
    const List lists[] = {
        {"routine Event", s::frmRoutines, "cboEvent", "cboTime"},
        {"Client Settings' name", s::frmMainScreen, "cboClientName", "txtStreet"},
        {"accounts designation", s::frmAccounts, "cboAccount", "optChecking"},
        {"expenditure account", s::frmExpenditures, "cboAccount", "txtDescription"},
        {"expenditure Paid To", s::frmExpenditures, "cboPaidTo", "txtRemarks"},
        {"expenditure Other", s::frmExpenditures, "cboOther", "cmdSave"},
        {"expenditure destination", s::frmExpenditures, "cboDestination", "txtDistance"},
        {"archived expenditure Other", s::frmExpendituresArchive, "cboOther", "cmdSave"},
        {"archived expenditure destination", s::frmExpendituresArchive, "cboDestination", "txtDistance"},
    };
    // The table holds every editable list of the record screens.
    for (const QString& name : {QString(s::frmRoutines), QString(s::frmMainScreen), QString(s::frmAccounts),
                                QString(s::frmExpenditures), QString(s::frmExpendituresArchive), QString(s::frmInvoice),
                                QString(s::frmInvoiceArchive)}) {
        testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
        QWidget* screen = p.mdi->openScreen(name);
        ASSERT_NE(screen, nullptr);
        for (const QComboBox* list : screen->findChildren<QComboBox*>()) {
            if (!list->isEditable()) continue;
            const bool listed = std::any_of(std::begin(lists), std::end(lists), [&](const List& c) {
                return c.screen == name && list->objectName() == c.list;
            });
            EXPECT_TRUE(listed) << name.toStdString() << " " << list->objectName().toStdString();
        }
    }
    for (const List& c : lists)
        for (bool intoLine : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (intoLine ? ", the key in the list's line" : ""));
            testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
            QWidget* screen = p.mdi->openScreen(c.screen);
            ASSERT_NE(screen, nullptr);
            QCoreApplication::processEvents();
            // The Main Screen shows the page the client's name is on.
            if (auto* main = qobject_cast<clients::frmMainScreen*>(screen))
                main->SSTab1->setCurrentWidget(main->tabClients);
            auto* list = screen->findChild<QComboBox*>(c.list);
            ASSERT_TRUE(list && list->isEditable());
            list->setFocus(Qt::TabFocusReason);
            const QString before = list->currentText();
            list->lineEdit()->end(false);
            QTest::keyClicks(QApplication::focusWidget(), "Z");
            QTest::keyClick(intoLine ? list->lineEdit() : QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(nameOf(QApplication::focusWidget()).toStdString(), c.next);
            QTest::keyClicks(QApplication::focusWidget(), "y");
            EXPECT_EQ(list->currentText().toStdString(), (before + "Z").toStdString());
        }
}

// The routine's Event as the user met it: the typing and Enter, then the
// next key, leave the Event as typed and Save stores it; while the routine is
// only shown, Enter and then Tab go two controls on, as two Tabs do.
TEST(EnterInEditableLists, TheRoutinesEventSavesWhatWasTypedBeforeEnter)
{
    testing_support::ProgramWindow p({std::begin(kRows), std::end(kRows)});
    auto* screen = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(app::screens::frmRoutines));
    ASSERT_NE(screen, nullptr);
    QCoreApplication::processEvents();
    auto* event = screen->findChild<QComboBox*>("cboEvent");
    ASSERT_NE(event, nullptr);
    const auto focused = [] { return nameOf(QApplication::focusWidget()).toStdString(); };

    event->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const std::string twoOn = focused();
    event->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(focused(), twoOn);
    EXPECT_EQ(screen->mode, app::Mode::Browse);

    event->setFocus(Qt::TabFocusReason);
    key(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    key(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "y");
    EXPECT_EQ(event->currentText().toStdString(), "Weekly backupZ");
    p.ws->prompt->clear();
    screen->cmdSave_Click();
    EXPECT_EQ(screen->mode, app::Mode::Browse) << p.ws->prompt->texts().join("\n").toStdString();
    EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT Event FROM Routines").toString().toStdString(), "Weekly backupZ");
}
