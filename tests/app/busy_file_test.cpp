// Every command meets a database file that another program or workstation
// holds the same way: its statement waits through the program's one waiter
// (here a double that ends the wait at once, as the user's Stop Waiting
// does), and the command then tells the busy file once, in the user's words,
// with nothing done by half and the typing kept. A key that would start an
// edit is refused and leaves no text in its box.
#include "../invoices/InvoiceFixture.h"
#include "../recordscreen/OneRowScreens.h"
#include "accounts/frmAccounts.h"
#include "calendar/frmRoutines.h"
#include "app/MainMDI.h"
#include "app/SaveCheck.h"
#include "calendar/frmCalendar.h"
#include "clients/MySettingsTab.h"
#include "output/ReportRunning.h"
#include "output/LabelDialogs.h"
#include "clients/frmAddBilling.h"
#include "clients/frmMainScreen.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "grids/GridClients.h"
#include "invoices/GridInvoice.h"
#include "invoices/frmInvoice.h"
#include "payments/GridPayment.h"
#include "payments/PaymentPopup.h"
#include "payments/frmPopupPayment.h"
#include "program/ScreenCatalogue.h"
#include "support/BusyFile.h"
#include "support/CloseBox.h"
#include "support/MeanwhilePrompt.h"
#include "HeldFileRows.h"
#include "ThreeScreens.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"

#include <QAction>
#include <QAbstractButton>
#include <QMdiSubWindow>
#include <QCalendarWidget>
#include <QDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTableWidget>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

using testing_support::BusyWaiterDoubleInPlace;
using testing_support::HeldFile;
using testing_support::TestEnv;
using testing_support::addArchivable;
using testing_support::addDeletable;
using testing_support::archiveTables;

namespace {

struct Program : testing_support::ThreeScreens {
    Program()
        : ThreeScreens([](data::Database& db) {
              for (int i = 1; i <= 5; ++i)
                  db.execute("INSERT INTO Clients ([Client Name], City, [Gross Cost]) VALUES (?, 'Leeds', ?)",
                             {QString("Client %1").arg(i), i * 10000});
          })
    {
        // The screens come to the front (each reads its rows) before the file is held.
        QCoreApplication::processEvents();
        ws->prompt->clear();
    }
    QString seen;   // what the list showed before the command
    // The user goes to the list (it reads its rows as it comes to the front).
    void toList()
    {
        mdi.openScreen(app::screens::GridClients);
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        delete popup;
        mdi.screens().closeAll();
    }
    QPointer<payments::frmPopupPayment> popup;   // the Main Screen's Add Payment, where a case opens it
    data::Database& db() { return *ws->state.gDatabase; }
    // What the user was told: the message boxes shown, but the questions the
    // command asks before it starts (a delete's) and the file dialog of a printout.
    QStringList told() const
    {
        QStringList out;
        for (const auto& s : ws->prompt->shown)
            if (s.kind == "message" && s.buttons == ui::Buttons::Ok) out << s.text;
        return out;
    }
    int ticked(const QString& table = "Clients")
    {
        return db().scalar("SELECT count(*) FROM " + table + " WHERE [Select] = 'x1111'").toInt();
    }
    void clickMark(int gridRow, grids::ListBrowser* on = nullptr)
    {
        QTableWidget* g = (on ? on : list)->MSFlexGrid1;
        const QRect r = g->visualRect(g->model()->index(gridRow - 1, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

struct Case {
    const char* name;
    bool whole;   // needs the file locked whole (a read); else any hold
    std::function<void(Program&)> before;   // with the file free
    std::function<void(Program&)> act;      // with the file held
    std::function<void(Program&)> nothingHalf;   // with the file free again
};

// A list's Archive of its ticked first row, from the view `items` names.
template <class List>
Case listArchive(const char* name, const QString& screen, const QString& table, bool items = false)
{
    return {name, false,
            [screen, table, items](Program& p) {
                addArchivable(p.db());
                auto* l = qobject_cast<List*>(p.mdi.openScreen(screen));
                ASSERT_TRUE(l);
                QCoreApplication::processEvents();
                l->cmdRefGrid_Click();
                p.clickMark(1, l);
                p.clickMark(2, l);
                ASSERT_EQ(p.ticked(table), 2);
                if constexpr (std::is_same_v<List, invoices::GridInvoice>)
                    if (items) l->cmdGrid2_Click();
                p.seen = archiveTables(p.db());
            },
            [screen, items](Program& p) {
                auto* l = qobject_cast<List*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(l && l->cmdArchive);
                p.ws->prompt->answers = {ui::Answer::Yes};
                // The items view leaves the button off: Alt+R moves the ticked invoices.
                if (items) QTest::keyClick(l, Qt::Key_R, Qt::AltModifier);
                else QTest::mouseClick(l->cmdArchive, Qt::LeftButton);
            },
            [table](Program& p) {
                EXPECT_EQ(archiveTables(p.db()), p.seen);
                EXPECT_EQ(p.ticked(table), 2) << "a tick was dropped";
            }};
}

// A record screen's Archive of the row it shows.
template <class Screen>
Case screenArchive(const char* name, const QString& screen)
{
    return {name, false,
            [screen](Program& p) {
                addArchivable(p.db());
                auto* s = qobject_cast<Screen*>(p.mdi.openScreen(screen));
                ASSERT_TRUE(s);
                QCoreApplication::processEvents();
                ASSERT_NE(s->shownIndex(), 0);
                p.seen = archiveTables(p.db());
            },
            [screen](Program& p) {
                auto* s = qobject_cast<Screen*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(s && s->cmdArchive);
                p.ws->prompt->answers = {ui::Answer::Yes};
                QTest::mouseClick(s->cmdArchive, Qt::LeftButton);
            },
            [screen](Program& p) {
                EXPECT_EQ(archiveTables(p.db()), p.seen);
                auto* s = qobject_cast<Screen*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(s);
                EXPECT_EQ(s->mode, app::Mode::Browse);
                EXPECT_NE(s->shownIndex(), 0) << "the screen left the row it could not archive";
            }};
}

// A record screen's Delete of the row it shows (every question answered Yes).
// Once the file is free again the row is still there, shown, and a screen
// switch says nothing of it having gone.
Case screenDelete(const char* name, const QString& screen)
{
    return {name, false,
            [screen](Program& p) {
                addDeletable(p.db());
                auto* s = qobject_cast<app::RecordScreen*>(p.mdi.openScreen(screen));
                ASSERT_TRUE(s);
                QCoreApplication::processEvents();
                ASSERT_NE(s->shownIndex(), 0);
                p.seen = archiveTables(p.db());
            },
            [screen](Program& p) {
                auto* s = qobject_cast<app::RecordScreen*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(s);
                p.ws->prompt->answers = {ui::Answer::Yes, ui::Answer::Yes};
                s->cmdDelete_Click();
            },
            [screen](Program& p) {
                EXPECT_EQ(archiveTables(p.db()), p.seen);
                auto* s = qobject_cast<app::RecordScreen*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(s);
                EXPECT_EQ(s->mode, app::Mode::Browse);
                const qint64 shown = s->shownIndex();
                EXPECT_NE(shown, 0) << "the screen left the row it could not delete";
                p.ws->prompt->clear();
                p.mdi.openScreen(screen == app::screens::frmMainScreen ? app::screens::GridClients : app::screens::frmMainScreen);
                QCoreApplication::processEvents();
                p.mdi.openScreen(screen);
                QCoreApplication::processEvents();
                EXPECT_EQ(p.ws->prompt->texts(), QStringList{}) << "a screen switch told of a row still in the file";
                EXPECT_EQ(s->shownIndex(), shown);
            }};
}

// A list's Delete of its ticked first row.
Case listDelete(const char* name, const QString& screen, const QString& table)
{
    return {name, false,
            [screen, table](Program& p) {
                addDeletable(p.db());
                auto* l = qobject_cast<grids::ListBrowser*>(p.mdi.openScreen(screen));
                ASSERT_TRUE(l);
                QCoreApplication::processEvents();
                l->cmdRefGrid_Click();
                p.clickMark(1, l);
                ASSERT_EQ(p.ticked(table), 1);
                p.seen = archiveTables(p.db());
            },
            [screen](Program& p) {
                auto* l = qobject_cast<grids::ListBrowser*>(p.mdi.screens().screen(screen));
                ASSERT_TRUE(l && l->cmdDelete);
                p.ws->prompt->answers = {ui::Answer::Yes, ui::Answer::Yes};
                QTest::mouseClick(l->cmdDelete, Qt::LeftButton);
            },
            [table](Program& p) {
                EXPECT_EQ(archiveTables(p.db()), p.seen);
                EXPECT_EQ(p.ticked(table), 1) << "a tick was dropped";
            }};
}

// The payment pop-up's Apply, an amount typed and an invoice ticked.
Case popupApply()
{
    return {"the payment pop-up's Apply", false,
            [](Program& p) {
                addDeletable(p.db());
                QDialog* d = payments::makePaymentPopup(
                    p.ws->state, {1, "Client 1", ui::dateText(QDate(2024, 5, 2)), "$0.00"}, &p.mdi);
                p.popup = qobject_cast<payments::frmPopupPayment*>(d);
                ASSERT_TRUE(p.popup);
                p.popup->show();
                QCoreApplication::processEvents();
                p.popup->txtAmount->setFocus();
                QTest::keyClicks(p.popup->txtAmount, "25");
                ASSERT_GE(p.popup->gridRows(), 2);
                p.popup->MSFlexGrid1_Click(1, 0);
                ASSERT_NE(p.popup->tickedInvoice(), 0);
                p.seen = archiveTables(p.db()) + "|" + QString::number(p.popup->tickedInvoice());
            },
            [](Program& p) { QTest::mouseClick(p.popup->cmdApply, Qt::LeftButton); },
            [](Program& p) {
                ASSERT_TRUE(p.popup);
                EXPECT_TRUE(p.popup->isVisible());
                // The window comes to the front again with the file free: nothing typed or chosen is lost.
                p.popup->UpdateGrid();
                EXPECT_EQ(archiveTables(p.db()) + "|" + QString::number(p.popup->tickedInvoice()), p.seen)
                    << "the ticked invoice was dropped, or something was written";
                EXPECT_FALSE(p.popup->txtAmount->text().isEmpty());
            }};
}

} // namespace

TEST(BusyFile, EveryCommandTellsTheBusyFileOnceInTheUsersWordsAndDoesNothingByHalf)
{
    const auto none = [](Program&) {};
    const Case cases[] = {
        {"a Find on the clients list", true, none,
         [](Program& p) {
             p.list->cboField->setCurrentIndex(p.list->cboField->findText("Client Name"));
             p.list->txtValue->setText("Client 3");
             QTest::mouseClick(p.list->cmdSearch, Qt::LeftButton);
         },
         [](Program& p) { EXPECT_EQ(p.list->Label8->text(), "5"); }},
        {"a sort of the clients list", true,
         [](Program& p) {
             p.toList();
             p.list->Combo1->setCurrentIndex(p.list->Combo1->findText("Client Name"));
             p.list->Combo1_Click();
             p.seen = p.list->gridText(2, 2);
         },
         [](Program& p) { QTest::mouseClick(p.list->cmdSort2, Qt::LeftButton); },
         [](Program& p) { EXPECT_EQ(p.list->gridText(2, 2), p.seen); }},
        {"a tick in the list", false, none, [](Program& p) { p.clickMark(2); },
         [](Program& p) { EXPECT_EQ(p.ticked(), 0); }},
        {"Print List", true,
         [](Program& p) { p.ws->prompt->files.push_back(p.env.folder() + "/list.pdf"); },
         [](Program& p) { QTest::mouseClick(p.list->cmdPrintScreen, Qt::LeftButton); },
         [](Program& p) { EXPECT_FALSE(QFileInfo(p.env.folder() + "/list.pdf").size() > 0); }},
        {"the list's report", true, [](Program& p) { p.clickMark(2); },
         [](Program& p) { QTest::mouseClick(p.list->cmdPrint, Qt::LeftButton); }, none},
        {"the spreadsheet export", true,
         [](Program& p) { p.mdi.setStatusText(1, "Spreadsheet saved as /earlier/Clients.xlsx"); },
         [](Program& p) { QTest::mouseClick(p.list->cmdXLS, Qt::LeftButton); },
         [](Program& p) { EXPECT_FALSE(p.mdi.statusPanel(1).contains("earlier")); }},
        {"a delete of the ticked rows", false, [](Program& p) { p.clickMark(2); },
         [](Program& p) {
             p.ws->prompt->answers = {ui::Answer::Yes};
             QTest::mouseClick(p.list->cmdDelete, Qt::LeftButton);
         },
         [](Program& p) { EXPECT_EQ(p.db().scalar("SELECT count(*) FROM Clients").toInt(), 5); }},
        {"a client's save", false,
         [](Program& p) {
             p.main->txtCity->setFocus();
             QTest::keyClicks(p.main->txtCity, "x");
             ASSERT_EQ(p.main->mode, app::Mode::Edit);
         },
         [](Program& p) { p.main->cmdSave_Click(); },
         [](Program& p) {
             EXPECT_EQ(p.main->mode, app::Mode::Edit) << "the edit was dropped";
             EXPECT_EQ(p.main->txtCity->text(), "Leedsx");
             EXPECT_EQ(p.db().scalar("SELECT City FROM Clients WHERE [Index] = 1").toString(), "Leeds");
         }},
        {"My Settings' Apply", false,
         [](Program& p) { p.main->tabMySettings->txtMyName->setText("Typist Ltd"); },
         [](Program& p) { p.main->tabMySettings->cmdApply_Click(); },
         [](Program& p) { EXPECT_EQ(p.main->tabMySettings->txtMyName->text(), "Typist Ltd"); }},
        {"Unlock All Records", false,
         [](Program& p) { p.db().execute("UPDATE Clients SET [Select] = 'BETA' WHERE [Index] = 2"); },
         [](Program& p) { p.mdi.mnuUnlock_Click(); },
         [](Program& p) { EXPECT_EQ(p.db().scalar("SELECT [Select] FROM Clients WHERE [Index] = 2").toString(), "BETA"); }},
        {"the calendar's next day", true, none,
         [](Program& p) { p.cal->MonthView1_DateClick(p.cal->MonthView1->selectedDate().addDays(1)); }, none},
        listArchive<invoices::GridInvoice>("the invoices list's Archive", app::screens::GridInvoice, "Invoices"),
        listArchive<invoices::GridInvoice>("the invoices list's Archive from its items", app::screens::GridInvoice,
                                           "Invoices", true),
        listArchive<expenditures::GridExpenditures>("the expenditures list's Archive", app::screens::GridExpenditures,
                                                    "Expenditures"),
        listArchive<payments::GridPayment>("the payments list's Archive", app::screens::GridPayment, "Payments"),
        screenArchive<invoices::frmInvoice>("the invoice screen's Archive", app::screens::frmInvoice),
        screenArchive<expenditures::frmExpenditures>("the expenditure screen's Archive", app::screens::frmExpenditures),
        screenDelete("the Main Screen's client Delete", app::screens::frmMainScreen),
        screenDelete("Invoices Entry's Delete", app::screens::frmInvoice),
        screenDelete("Invoices Archive Entry's Delete", app::screens::frmInvoiceArchive),
        screenDelete("Expenditures Entry's Delete", app::screens::frmExpenditures),
        screenDelete("Expenditures Archive Entry's Delete", app::screens::frmExpendituresArchive),
        screenDelete("the accounts screen's Delete", app::screens::frmAccounts),
        screenDelete("the routine screen's Delete", app::screens::frmRoutines),
        popupApply(),
        listDelete("the invoices list's Delete", app::screens::GridInvoice, "Invoices"),
        listDelete("the archived invoices list's Delete", app::screens::GridInvoiceArch, "InvoicesArchive"),
        listDelete("the payments list's Delete", app::screens::GridPayment, "Payments"),
        listDelete("the archived payments list's Delete", app::screens::GridPaymentArch, "PaymentsArchive"),
        listDelete("the expenditures list's Delete", app::screens::GridExpenditures, "Expenditures"),
        listDelete("the archived expenditures list's Delete", app::screens::GridExpendituresArch, "ExpendituresArchive"),
        listDelete("the routines list's Delete", app::screens::GridRoutines, "Routines"),
    };
    QStandardPaths::setTestModeEnabled(true);
    for (const Case& c : cases) {
        for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
            if (c.whole && hold != HeldFile::Hold::Whole) continue;
            SCOPED_TRACE(std::string(c.name) + (hold == HeldFile::Hold::Whole ? ", the file locked whole" : ", a write held"));
            Program p;
            ASSERT_TRUE(p.main && p.list && p.cal);
            c.before(p);
            p.ws->prompt->clear();
            BusyWaiterDoubleInPlace waiter;
            // What had been shown when the wait first ended: nothing is asked after it (a question about a
            // command the file has already refused, such as "Update Account Balance?" of a delete).
            size_t shownAtWait = 0;
            waiter->answer = [&](int n, int) {
                if (n == 1) shownAtWait = p.ws->prompt->shown.size();
                return false;
            };
            {
                HeldFile other(p.env.dbPath(), hold);
                ASSERT_TRUE(other.holding());
                c.act(p);
                EXPECT_GE(waiter->asked, 1) << "the command never waited through the program's waiter";
                for (size_t i = shownAtWait; i < p.ws->prompt->shown.size(); ++i)
                    if (p.ws->prompt->shown[i].kind == "message")
                        EXPECT_EQ(p.ws->prompt->shown[i].buttons, ui::Buttons::Ok)
                        << "asked after the wait: " << p.ws->prompt->shown[i].text.toStdString();
                const QStringList told = p.told();
                EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                EXPECT_TRUE(told.size() == 1 && told[0].count(data::fileBusyText()) == 1) << told.join(" | ").toStdString();
                // In its own words alone: no command's old failure text beside them.
                for (const char* old : {"error has been encountered", "Unable to execute", "Cannot Complete"})
                    EXPECT_FALSE(told.join(" | ").contains(old, Qt::CaseInsensitive)) << told.join(" | ").toStdString();
            }
            c.nothingHalf(p);
        }
    }
    QStandardPaths::setTestModeEnabled(false);
}

// A key typed to start an edit while the file is held is refused, said so,
// and leaves the box as it was: no letter shows that would not be kept.
TEST(BusyFile, AKeyThatWouldStartAnEditIsRefusedAndLeavesNoTextBehind)
{
    struct Key {
        const char* name;
        std::function<QWidget*(Program&)> box;
        std::function<QString(QWidget*)> text;
    };
    const auto lineText = [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); };
    const auto plainText = [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); };
    const Key keys[] = {
        {"the client's City", [](Program& p) -> QWidget* { return p.main->txtCity; }, lineText},
        {"the calendar's 07:00 box", [](Program& p) -> QWidget* { return p.cal->txtCalendar[14]; }, plainText},
    };
    for (const Key& k : keys) {
        for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
            SCOPED_TRACE(std::string(k.name) + (hold == HeldFile::Hold::Whole ? ", the file locked whole" : ", a write held"));
            Program p;
            QWidget* box = k.box(p);
            ASSERT_TRUE(box);
            const QString before = k.text(box);
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), hold);
            box->setFocus();
            QFocusEvent in(QEvent::FocusIn);
            QCoreApplication::sendEvent(box, &in);
            // The key goes in the middle of the text: the cursor stays where it found it.
            auto* line = qobject_cast<QLineEdit*>(box);
            if (line) line->setCursorPosition(2);
            QTest::keyClicks(box, "Z");
            EXPECT_EQ(k.text(box), before) << "the refused key stays in the box";
            if (line) EXPECT_EQ(line->cursorPosition(), 2) << "the cursor moved by the refused key";
            const QStringList told = p.told();
            EXPECT_EQ(told, QStringList{data::fileBusyKeyText()});
            EXPECT_EQ(p.main->mode, app::Mode::Browse);
            other.letGo();
        }
    }
}

// Another program takes the file whole while a record screen's delete
// question is open: the delete meets it at its next statement, tells it once,
// and asks nothing more ("Update Account Balance?" of a delete the file has
// already refused), deleting nothing.
TEST(BusyFile, ADeleteWhoseFileIsTakenWhileItsQuestionIsOpenAsksNothingMore)
{
    for (const QString& screen : {app::screens::frmExpenditures, app::screens::frmInvoice, app::screens::frmAccounts}) {
        SCOPED_TRACE(screen.toStdString());
        Program p;
        addDeletable(p.db());
        auto* s = qobject_cast<app::RecordScreen*>(p.mdi.openScreen(screen));
        ASSERT_TRUE(s);
        QCoreApplication::processEvents();
        ASSERT_NE(s->shownIndex(), 0);
        const QString seen = archiveTables(p.db());
        testing_support::MeanwhilePrompt asked;
        std::optional<HeldFile> other;
        asked.meanwhile = [&] { other.emplace(p.env.dbPath(), HeldFile::Hold::Whole); };
        asked.answers = {ui::Answer::Yes, ui::Answer::Yes};
        p.ws->state.prompt = &asked;
        BusyWaiterDoubleInPlace waiter;
        s->cmdDelete_Click();
        p.ws->state.prompt = p.ws->prompt.get();
        ASSERT_TRUE(other && other->holding());
        other.reset();
        // The delete's own question, then the busy file's words alone.
        const QStringList texts = asked.texts();
        EXPECT_TRUE(texts.size() == 2 && texts[0].startsWith("Are you sure you want to delete this record") &&
                    texts[1] == data::fileBusyText())
            << texts.join(" | ").toStdString();
        EXPECT_EQ(archiveTables(p.db()), seen);
        EXPECT_EQ(s->mode, app::Mode::Browse);
    }
}

namespace {

// Every row of every table as text, the item rows without their key and
// their client (a put-back writes them anew, under the invoice's client): equal
// when nothing the user sees differs.
QString fileText(data::Database& db)
{
    QStringList out;
    for (const QString& t : db.tableNames()) {
        QStringList columns;
        for (const QString& c : db.columnNames(t))
            if (!(t.startsWith("InvoiceItems") && (c == "Index" || c.startsWith("Client ")))) columns << data::quoteName(c);
        for (const auto& row : db.rows(QString("SELECT %1 FROM %2 ORDER BY %1").arg(columns.join(", "), data::quoteName(t)))) {
            QStringList cells{t};
            for (const QVariant& v : row) cells << (v.isNull() ? "NULL" : v.toString());
            out << cells.join('|');
        }
    }
    return out.join('\n');
}

struct CancelCase {
    const char* name;
    QString screen;
    app::Mode mode;                                            // the add or the edit cancelled
    std::function<void(data::Database&)> rows;                 // before the screen opens
    std::function<void(app::RecordScreen&)> start;             // the user's add or edit, with the file free
    std::function<std::string(app::RecordScreen&)> shown;      // what the user typed, as the screen shows it
    // With the file free again and the Cancel done: the file as before the add or edit, unless said here.
    std::function<void(Program&, const QString& before)> done = {};
};

template <class Screen>
Screen& on(app::RecordScreen& s)
{
    return dynamic_cast<Screen&>(s);
}

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// The invoice's item 2 chosen by its grey cell and "-", then "+": both written as the edit goes.
void removeAndAddItems(invoices::frmInvoice& s)
{
    QTableView* grid = s.MSFlexGrid1;
    const QRect r = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid->verticalHeader()->width() / 2, r.center().y()));
    if (grid->selectionModel()->selectedRows().size() != 1) grid->selectRow(1);
    s.cmdDeleteItem_Click();
    s.cmdInsert_Click();
}

// Every record screen in its add and its edit, as the Cancel, the close and
// the exit meet them.
std::vector<CancelCase> cancelCases()
{
    using invoices::frmInvoice;
    using invoice_test::m;
    const auto lineText = [](QLineEdit* (*box)(app::RecordScreen&)) {
        return [box](app::RecordScreen& s) { return box(s)->text().toStdString(); };
    };
    const auto mainCity = +[](app::RecordScreen& s) { return on<clients::frmMainScreen>(s).txtCity; };
    const auto accountStreet = +[](app::RecordScreen& s) { return on<accounts::frmAccounts>(s).txtStreet; };
    const auto expenditureCheck = +[](app::RecordScreen& s) { return on<expenditures::frmExpenditures>(s).txtCheck; };
    const auto invoiceCity = +[](app::RecordScreen& s) { return on<frmInvoice>(s).txtCity; };
    const auto routineEvent = +[](app::RecordScreen& s) { return on<calendar::frmRoutines>(s).cboEvent->lineEdit(); };
    const auto none = [](data::Database&) {};
    const auto invoiceRows = [](data::Database& db) {
        const qint64 inv = invoice_test::insertInvoice(db, "00001", "Client 1", m("0"), m("22"), m("0"), m("0"), m("22"));
        invoice_test::insertItem(db, inv, "A1", "2", "0");
        invoice_test::insertItem(db, inv, "A2", "20", "0");
    };
    const auto archivedInvoiceRows = [](data::Database& db) {
        db.execute(QString(one_row::kInvoice).arg("InvoicesArchive"));
        const qint64 inv = db.lastInsertId();
        invoice_test::insertArchivedItem(db, inv, "A1", "2");
        invoice_test::insertArchivedItem(db, inv, "A2", "20");
    };
    const auto expenditureRows = [](const char* table) {
        return [table](data::Database& db) {
            db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
            db.execute(QString(one_row::kExpenditure).arg(table));
        };
    };
    return {
        {"the Main Screen's client, edit", app::screens::frmMainScreen, app::Mode::Edit, none,
         [=](app::RecordScreen& s) { typeInto(mainCity(s), "York"); }, lineText(mainCity)},
        {"the Main Screen's client, add", app::screens::frmMainScreen, app::Mode::Add, none,
         [=](app::RecordScreen& s) {
             s.cmdAdd_Click();
             typeInto(mainCity(s), "York");
         },
         lineText(mainCity)},
        {"accounts, edit", app::screens::frmAccounts, app::Mode::Edit, [](data::Database& db) { db.execute(one_row::kAccount); },
         [=](app::RecordScreen& s) { typeInto(accountStreet(s), "4 Low St"); }, lineText(accountStreet)},
        {"accounts, add", app::screens::frmAccounts, app::Mode::Add, [](data::Database& db) { db.execute(one_row::kAccount); },
         [=](app::RecordScreen& s) {
             s.cmdAdd_Click();
             typeInto(accountStreet(s), "4 Low St");
         },
         lineText(accountStreet)},
        {"expenditures, edit", app::screens::frmExpenditures, app::Mode::Edit, expenditureRows("Expenditures"),
         [=](app::RecordScreen& s) { typeInto(expenditureCheck(s), "2001"); }, lineText(expenditureCheck)},
        {"expenditures, add", app::screens::frmExpenditures, app::Mode::Add, expenditureRows("Expenditures"),
         [=](app::RecordScreen& s) {
             s.cmdAdd_Click();
             typeInto(expenditureCheck(s), "2001");
         },
         lineText(expenditureCheck)},
        {"archived expenditures, edit", app::screens::frmExpendituresArchive, app::Mode::Edit,
         expenditureRows("ExpendituresArchive"), [=](app::RecordScreen& s) { typeInto(expenditureCheck(s), "2001"); },
         lineText(expenditureCheck)},
        {"routines, edit", app::screens::frmRoutines, app::Mode::Edit, [](data::Database& db) { db.execute(one_row::kRoutine); },
         [](app::RecordScreen& s) { on<calendar::frmRoutines>(s).chkDay[2]->click(); },
         [](app::RecordScreen& s) { return std::string(on<calendar::frmRoutines>(s).chkDay[2]->isChecked() ? "ticked" : "not"); }},
        {"routines, add", app::screens::frmRoutines, app::Mode::Add, [](data::Database& db) { db.execute(one_row::kRoutine); },
         [=](app::RecordScreen& s) {
             s.cmdAdd_Click();
             QLineEdit* box = routineEvent(s);
             box->setFocus();
             QTest::keyClicks(box, "Swim");
         },
         lineText(routineEvent)},
        {"invoices, edit with an item removed and one added", app::screens::frmInvoice, app::Mode::Edit, invoiceRows,
         [=](app::RecordScreen& s) {
             removeAndAddItems(on<frmInvoice>(s));
             typeInto(invoiceCity(s), "York");
         },
         lineText(invoiceCity)},
        {"invoices, add with an item added", app::screens::frmInvoice, app::Mode::Add, invoiceRows,
         [=](app::RecordScreen& s) {
             s.cmdAdd_Click();
             on<frmInvoice>(s).cmdInsert_Click();
             typeInto(invoiceCity(s), "York");
         },
         lineText(invoiceCity)},
        {"archived invoices, edit with an item removed and one added", app::screens::frmInvoiceArchive, app::Mode::Edit,
         archivedInvoiceRows,
         [=](app::RecordScreen& s) {
             removeAndAddItems(on<frmInvoice>(s));
             typeInto(invoiceCity(s), "York");
         },
         lineText(invoiceCity)},
        {"the counting run's invoice, with an item added", app::screens::frmInvoice, app::Mode::Add,
         [](data::Database& db) { invoice_test::countedInvoice(db, "C-1", "Client 2", "100", "20"); },
         [=](app::RecordScreen& s) {
             auto& inv = on<frmInvoice>(s);
             ASSERT_TRUE(inv.ShowCountedInvoice(inv.shownIndex()));
             inv.cmdInsert_Click();
             typeInto(invoiceCity(s), "York");
         },
         lineText(invoiceCity),
         [](Program& p, const QString&) {
             // Given up: the run's invoice goes with its items, never left unposted beside the client's Balance.
             EXPECT_EQ(p.db().scalar("SELECT count(*) FROM Invoices").toInt(), 0);
             EXPECT_EQ(p.db().scalar("SELECT count(*) FROM InvoiceItems").toInt(), 0);
             EXPECT_EQ(p.db().scalar("SELECT count(*) FROM InvoicesUnposted").toInt(), 0);
         }},
    };
}

} // namespace

// A Cancel on a file another program holds is done whole or not at all, on
// every record screen, in its add and its edit (an invoice's with items
// removed and added): told once in the busy file's words, the add or edit left
// on the screen with what was typed, its lock, its undo copy and every row as
// they were; the next Cancel, once the file is free, finishes it.
TEST(BusyFile, EveryRecordScreensCancelIsDoneWholeOrNotAtAll)
{
    for (const CancelCase& c : cancelCases()) {
        for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
            SCOPED_TRACE(std::string(c.name) + (hold == HeldFile::Hold::Whole ? ", the file locked whole" : ", a write held"));
            Program p;
            c.rows(p.db());
            auto* s = dynamic_cast<app::RecordScreen*>(p.mdi.openScreen(c.screen));
            ASSERT_TRUE(s);
            QCoreApplication::processEvents();
            const QString before = fileText(p.db());
            c.start(*s);
            ASSERT_EQ(s->mode, c.mode) << p.ws->prompt->texts().join(" | ").toStdString();
            const std::string typed = c.shown(*s);
            const QString started = fileText(p.db());
            auto* cancel = s->findChild<QPushButton*>("cmdCancel");
            ASSERT_TRUE(cancel && cancel->isVisible() && cancel->isEnabled());
            p.ws->prompt->clear();
            {
                BusyWaiterDoubleInPlace waiter;
                HeldFile other(p.env.dbPath(), hold);
                ASSERT_TRUE(other.holding());
                QTest::mouseClick(cancel, Qt::LeftButton);
                EXPECT_GE(waiter->asked, 1) << "the Cancel never waited through the program's waiter";
                const QStringList told = p.told();
                EXPECT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                EXPECT_TRUE(told.size() == 1 && told[0].count(data::fileBusyText()) == 1) << told.join(" | ").toStdString();
                EXPECT_EQ(s->mode, c.mode) << "the Cancel was done by half";
                EXPECT_EQ(c.shown(*s), typed);
            }
            // Nothing written: the rows, the lock and the undo copy as the add or edit left them.
            EXPECT_EQ(fileText(p.db()).toStdString(), started.toStdString());

            // Once the file is free, the next Cancel finishes it.
            p.ws->prompt->clear();
            QTest::mouseClick(cancel, Qt::LeftButton);
            EXPECT_EQ(s->mode, app::Mode::Browse) << p.ws->prompt->texts().join(" | ").toStdString();
            EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
            if (c.done) c.done(p, before);
            else EXPECT_EQ(fileText(p.db()).toStdString(), before.toStdString());
        }
    }
}

// A close whose save meets the file locked whole (the close box and File,
// Exit, each answered Yes) says so in the busy file's words, once, with the
// close's or the exit's own words that nothing closed, and the screen stays
// with what was typed; the close box once the file is free saves it and
// closes.
TEST(BusyFile, ACloseWhoseSaveMeetsTheFileLockedWholeKeepsTheScreenAndTheTyping)
{
    const struct {
        const char* name;
        std::function<void(Program&)> close;
        QString kept;   // what the refusal says of the close or the exit
    } closes[] = {
        {"the screen's close box", [](Program& p) { p.mdi.screens().window(app::screens::frmExpenditures)->close(); },
         app::SaveCheck::closeKeptText()},
        {"File, Exit", [](Program& p) { p.mdi.findChild<QAction*>("mnuExit")->trigger(); },
         app::SaveCheck::exitKeptText()},
    };
    for (const auto& c : closes) {
        SCOPED_TRACE(c.name);
        Program p;
        addDeletable(p.db());
        QPointer<expenditures::frmExpenditures> s =
            qobject_cast<expenditures::frmExpenditures*>(p.mdi.openScreen(app::screens::frmExpenditures));
        ASSERT_TRUE(s);
        QCoreApplication::processEvents();
        s->txtRemarks->setFocus();
        QTest::keyClicks(s->txtRemarks, "second try");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        const qint64 shown = s->shownIndex();
        const QString tables = archiveTables(p.db());
        p.ws->prompt->clear();
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), HeldFile::Hold::Whole);
            ASSERT_TRUE(other.holding());
            p.ws->prompt->answers = {ui::Answer::Yes};
            c.close(p);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(p.told(), QStringList{data::fileBusyText() + c.kept});
        EXPECT_EQ(archiveTables(p.db()), tables);
        ASSERT_TRUE(s) << "the screen went with the typing";
        EXPECT_TRUE(s->isVisible());
        EXPECT_TRUE(p.mdi.isVisible()) << "the program ended with the typing";
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->txtRemarks->text(), "second try");

        p.ws->prompt->clear();
        p.ws->prompt->answers = {ui::Answer::Yes};
        p.mdi.screens().window(app::screens::frmExpenditures)->close();
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
        EXPECT_FALSE(s && s->isVisible());
        EXPECT_EQ(p.db().scalar("SELECT Remarks FROM Expenditures WHERE [Index] = ?", {shown}).toString(), "second try");
    }
}

// Add Payment's pop-up closed while another program holds the file whole:
// nothing reaches the event loop, the Main Screen stays as it was, and the
// next Add Payment with the file free opens the pop-up for the client.
TEST(BusyFile, AddPaymentsPopUpClosedWithTheFileHeldLeavesTheMainScreenWhole)
{
    Program p;
    std::optional<HeldFile> other;
    std::optional<BusyWaiterDoubleInPlace> waiter;
    int opened = 0;
    p.mdi.showModal = [&](QDialog& d) {
        ++opened;
        auto* popup = qobject_cast<payments::frmPopupPayment*>(&d);
        ASSERT_TRUE(popup);
        if (opened > 1) return;
        d.show();
        QCoreApplication::processEvents();
        popup->txtAmount->setFocus();
        QTest::keyClicks(popup->txtAmount, "25");
        waiter.emplace();
        other.emplace(p.env.dbPath(), HeldFile::Hold::Whole);
        ASSERT_TRUE(other->holding());
        QTest::mouseClick(popup->cmdClose, Qt::LeftButton);
    };
    const QString city = p.main->txtCity->text();
    QTest::mouseClick(p.main->cmdPayment, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 1);
    for (const QString& t : p.told()) EXPECT_FALSE(t.contains("error has been encountered", Qt::CaseInsensitive)) << t.toStdString();
    EXPECT_EQ(p.main->mode, app::Mode::Browse);
    EXPECT_EQ(p.main->txtCity->text(), city);
    other.reset();
    waiter.reset();

    p.ws->prompt->clear();
    QTest::mouseClick(p.main->cmdPayment, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 2) << p.ws->prompt->texts().join(" | ").toStdString();
    EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
}

// A record screen that goes away with its edit under way (the main window
// deleted, not closed) gives its lock back without waiting on the event loop:
// the program's wait, which keeps the windows painting, is never asked while
// the screen is half gone.
TEST(BusyFile, AScreenGoingAwayNeverWaitsWithTheEventLoopRunning)
{
    Program p;
    p.main->txtCity->setFocus();
    QTest::keyClicks(p.main->txtCity, "x");
    ASSERT_EQ(p.main->mode, app::Mode::Edit);
    BusyWaiterDoubleInPlace waiter;
    HeldFile other(p.env.dbPath(), HeldFile::Hold::Whole);
    ASSERT_TRUE(other.holding());
    delete p.main;
    p.main = nullptr;
    EXPECT_EQ(waiter->asked, 0) << "the going screen waited with the event loop running";
}

namespace {

// Every row of every table that keeps a record's lock or tick, with this
// workstation's name or mark in it, read through a handle of its own.
QStringList marksLeft(const QString& path)
{
    const auto db = data::Database::open(path, false);
    QStringList out;
    for (const QString& t : db->tableNames())
        if (db->columnNames(t).contains("Select"))
            for (const auto& row : db->rows("SELECT [Index], [Select] FROM " + data::quoteName(t)
                                            + " WHERE [Select] IN ('ALPHA', 'x1111')"))
                out << t + " " + row[0].toString() + " " + row[1].toString();
    return out;
}

} // namespace

// A close or an exit that meets a file another program holds, after the
// closing question's No or Yes: nothing of the program closes before every
// screen's work is dropped or saved, and a drop or a save the file refuses
// keeps the program whole, told once in the words of the close or the exit
// (not a Cancel's, nor a Save's "save it again" alone), the typing,
// the edit and its lock on the screen. Once the file is free the same close
// or exit finishes, and no lock of this workstation is left in the file.
TEST(BusyFile, ACloseOrAnExitTheFileRefusesKeepsEverythingOpenAndSaysSo)
{
    struct Way {
        const char* name;
        std::function<void(Program&, const QString& screen)> close;
        QString words;   // what the refusal ends with; none: nobody may be asked or told
        bool exits;
    };
    const Way ways[] = {
        {"the screen's close box",
         [](Program& p, const QString& screen) {
             QMdiSubWindow* w = p.mdi.screens().window(screen);
             ASSERT_TRUE(w);
             testing_support::clickCloseBox(w);
         },
         app::SaveCheck::closeKeptText(), false},
        {"File, Exit", [](Program& p, const QString&) { p.mdi.action("mnuExit")->trigger(); },
         app::SaveCheck::exitKeptText(), true},
        // As Restore Default Screen Sizes and the upkeep close the screens, the others kept here.
        {"closed with the others",
         [](Program& p, const QString& screen) {
             QStringList others = p.mdi.screens().openScreens();
             others.removeAll(screen);
             p.mdi.screens().closeAll(others);
         },
         app::SaveCheck::closeKeptText(), false},
        {"the desktop ending the session", [](Program& p, const QString&) { p.mdi.EndSession(false); }, {}, true},
    };
    for (const CancelCase& c : cancelCases()) {
        for (const Way& way : ways) {
            for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
                // The question's No drops the work, its Yes saves it: either refused keeps everything.
                for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
                    // Asked nothing, the desktop's ending only drops; the Yes saves an
                    // edit (an add here has typing too short for its screen's checks).
                    if (answer == ui::Answer::Yes && (way.words.isEmpty() || c.mode != app::Mode::Edit)) continue;
                    SCOPED_TRACE(std::string(c.name) + ", " + way.name +
                                 (hold == HeldFile::Hold::Whole ? ", the file locked whole" : ", a write held") +
                                 (answer == ui::Answer::Yes ? ", answered Yes" : ", answered No"));
                    Program p;
                    c.rows(p.db());
                    auto* opened = dynamic_cast<app::RecordScreen*>(p.mdi.openScreen(c.screen));
                    ASSERT_TRUE(opened);
                    const QPointer<app::RecordScreen> s = opened;
                    QCoreApplication::processEvents();
                    c.start(*s);
                    ASSERT_EQ(s->mode, c.mode) << p.ws->prompt->texts().join(" | ").toStdString();
                    const std::string typed = c.shown(*s);
                    const QString started = fileText(p.db());
                    const QStringList screens = p.mdi.screens().openScreens();
                    p.ws->prompt->clear();
                    {
                        BusyWaiterDoubleInPlace waiter;
                        HeldFile other(p.env.dbPath(), hold);
                        ASSERT_TRUE(other.holding());
                        p.ws->prompt->answers = {answer};
                        way.close(p, c.screen);
                        QCoreApplication::processEvents();
                        const QStringList told = p.told();
                        if (way.words.isEmpty()) {
                            EXPECT_EQ(told, QStringList{});
                            EXPECT_EQ(waiter->asked, 1) << "the file was waited for again";
                        } else {
                            ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
                            EXPECT_EQ(told[0].count(data::fileBusyText()), 1) << told[0].toStdString();
                            EXPECT_TRUE(told[0].endsWith(way.words)) << told[0].toStdString();
                            EXPECT_FALSE(told[0].contains("Cancel again")) << told[0].toStdString();
                        }
                        ASSERT_TRUE(s) << "the screen went";
                        EXPECT_EQ(p.mdi.screens().openScreens(), screens) << "a screen closed";
                        EXPECT_TRUE(p.ws->state.gDatabase) << "the program let go of its file";
                        EXPECT_EQ(s->mode, c.mode) << "the work was dropped";
                        EXPECT_EQ(c.shown(*s), typed);
                    }
                    // Nothing written: the rows and the lock as the add or edit left them.
                    EXPECT_EQ(fileText(p.db()).toStdString(), started.toStdString());

                    // Once the file is free the same close or exit finishes, and leaves no lock behind.
                    p.ws->prompt->clear();
                    p.ws->prompt->answers = {ui::Answer::No};
                    way.close(p, c.screen);
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
                    EXPECT_FALSE(p.mdi.screens().isOpen(c.screen));
                    if (way.exits) EXPECT_FALSE(p.ws->state.gDatabase) << "the program did not end";
                    EXPECT_EQ(marksLeft(p.env.dbPath()), QStringList{});
                }
            }
        }
    }
}

// A Save from a lookup (the routine's Event typed after its end: no lock is
// taken yet) on a file another program holds takes no edit and keeps every
// letter typed; each Save says so in the busy file's words, and once the
// file is free the Save writes what was typed.
TEST(BusyFile, ALookupsSaveKeepsItsTypingAndTellsEverySave)
{
    for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
        SCOPED_TRACE(hold == HeldFile::Hold::Whole ? "the file locked whole" : "a write held");
        Program p;
        p.db().execute(one_row::kRoutine);
        auto* s = qobject_cast<calendar::frmRoutines*>(p.mdi.openScreen(app::screens::frmRoutines));
        ASSERT_TRUE(s);
        QCoreApplication::processEvents();
        QLineEdit* event = s->cboEvent->lineEdit();
        ASSERT_EQ(event->text(), "Walk");
        one_row::typeAtEnd(event, " weekly");
        ASSERT_EQ(s->mode, app::Mode::Lookup);
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), hold);
            ASSERT_TRUE(other.holding());
            for (int save = 1; save <= 2; ++save) {
                SCOPED_TRACE("Save " + std::to_string(save));
                p.ws->prompt->clear();
                QTest::mouseClick(s->cmdSave, Qt::LeftButton);
                EXPECT_EQ(p.told(), QStringList{app::SaveCheck::busyText()});
                EXPECT_EQ(event->text(), "Walk weekly");
                EXPECT_EQ(s->mode, app::Mode::Lookup);
            }
        }
        p.ws->prompt->clear();
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
        EXPECT_EQ(p.db().scalar("SELECT Event FROM Routines WHERE Event LIKE 'Walk%'").toString(), "Walk weekly");
    }
}

// A command that asks and then writes asks nothing the file would then
// refuse: every Delete and Archive of every screen the program opens (a
// list's on its ticked row), under another program's open write and under its
// whole lock, says the busy file's words once, before any question, and
// writes nothing.
TEST(BusyFile, NoCommandAsksAQuestionWhoseWriteTheFileWouldRefuse)
{
    // The commands the user can give, found on the screens themselves.
    std::vector<std::pair<QString, QString>> commands;
    {
        Program p;
        addDeletable(p.db());
        for (const QString& screen : p.mdi.screens().registeredScreens()) {
            QWidget* w = p.mdi.openScreen(screen);
            QCoreApplication::processEvents();
            for (const QString& command : {QStringLiteral("cmdDelete"), QStringLiteral("cmdArchive")})
                if (auto* b = w ? w->findChild<QAbstractButton*>(command) : nullptr; b && b->isVisible() && b->isEnabled())
                    commands.push_back({screen, command});
        }
    }
    QStringList given;
    for (const auto& [screen, command] : commands) {
        for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
            SCOPED_TRACE(screen.toStdString() + " " + command.toStdString() +
                         (hold == HeldFile::Hold::Whole ? ", the file locked whole" : ", a write held"));
            Program p;
            addDeletable(p.db());
            QWidget* w = p.mdi.openScreen(screen);
            ASSERT_TRUE(w);
            QCoreApplication::processEvents();
            auto* button = w->findChild<QAbstractButton*>(command);
            ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
            if (auto* list = qobject_cast<grids::ListBrowser*>(w)) {
                list->cmdRefGrid_Click();
                p.clickMark(1, list);
            } else if (auto* record = qobject_cast<app::RecordScreen*>(w)) {
                ASSERT_NE(record->shownIndex(), 0) << "no row to act on";
            }
            const QString seen = archiveTables(p.db());
            p.ws->prompt->clear();
            p.ws->prompt->answers = {ui::Answer::Yes, ui::Answer::Yes, ui::Answer::Yes};
            {
                BusyWaiterDoubleInPlace waiter;
                HeldFile other(p.env.dbPath(), hold);
                ASSERT_TRUE(other.holding());
                QTest::mouseClick(button, Qt::LeftButton);
                EXPECT_GE(waiter->asked, 1) << "the command never waited through the program's waiter";
            }
            for (const auto& shown : p.ws->prompt->shown)
                EXPECT_EQ(shown.buttons, ui::Buttons::Ok) << "asked: " << shown.text.toStdString();
            EXPECT_EQ(p.told(), QStringList{data::fileBusyText()});
            EXPECT_EQ(archiveTables(p.db()), seen);
        }
        given << screen + " " + command;
    }
    // Every record screen's and every list's Delete, and the Archive of those that move rows to an archive.
    EXPECT_EQ(given.size(), 20) << given.join(", ").toStdString();
}

// A file that cannot be written is said in its own words by every write that
// meets it: a client added on the Main Screen and saved is refused naming the
// file and why, as a key in a client's box is, with the typing kept.
TEST(BusyFile, AFileThatCannotBeWrittenIsToldInItsOwnWordsByASave)
{
    Program p;
    QFile::setPermissions(p.env.dbPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The engine's own refusal of every write, as a file it may not write gives it.
    p.db().execute("PRAGMA query_only = 1");
    p.main->cmdAdd_Click();
    ASSERT_EQ(p.main->mode, app::Mode::Add);
    QLineEdit* name = p.main->cboClientName->lineEdit();
    name->setFocus();
    QTest::keyClicks(name, "Client 9");
    p.ws->prompt->clear();
    p.main->cmdSave_Click();
    const QStringList told = p.told();
    ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
    EXPECT_TRUE(told[0].startsWith("The database file ")) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains("cannot be written: the file is read-only. Nothing was saved.")) << told[0].toStdString();
    EXPECT_FALSE(told[0].contains("Error has been encountered", Qt::CaseInsensitive)) << told[0].toStdString();
    EXPECT_EQ(p.main->mode, app::Mode::Add);
    EXPECT_EQ(name->text(), "Client 9");
    p.db().execute("PRAGMA query_only = 0");
    QFile::setPermissions(p.env.dbPath(), QFile::ReadOwner | QFile::WriteOwner);
}

// The buttons a screen or a dialog wires by its own connection (a list's sort,
// search and sum, the payment pop-up's Apply, the billing pop-up's OK) meet a
// file locked whole as every wired command does: the busy words once, nothing
// written, nothing reaching the event loop (which fails the test here), and
// the screen with what was typed on it.
// The report engine as far as the file goes: it reads the rows it prints.
struct ReadingRunner : output::ReportRunning {
    data::Database* db = nullptr;
    int made = 0;
    bool run(const reports::ReportRequest&) override
    {
        db->rows("SELECT * FROM Clients");
        ++made;
        return true;
    }
};

TEST(BusyFile, ACommandWiredByItsOwnScreenTellsTheBusyFileOnceAndKeepsTheScreen)
{
    ReadingRunner runner;
    const struct {
        const char* name;
        // Brings the screen to the press and gives back the press and what must stay.
        std::function<std::pair<std::function<void()>, std::function<void()>>(Program&)> at;
    } cases[] = {
        {"the single mailing label's Print", [&runner](Program& p) {
             runner.db = &p.db();
             auto* d = new output::frmMailLblClient(p.ws->state, runner, "{Clients.Index} = 2", "");
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
             QCoreApplication::processEvents();
             QPointer<output::frmMailLblClient> kept(d);
             return std::pair{std::function<void()>([kept] { if (kept) kept->cmdOK->click(); }),
                              std::function<void()>([kept, &runner] {
                                  ASSERT_TRUE(kept) << "the dialog closed";
                                  EXPECT_TRUE(kept->isVisible());
                                  EXPECT_EQ(runner.made, 0);
                                  kept->close();
                              })};
         }},
        {"the list's Sort", [](Program& p) {
             p.toList();
             return std::pair{std::function<void()>([&p] { p.list->cmdSort1->click(); }), std::function<void()>([] {})};
         }},
        {"the list's Search", [](Program& p) {
             p.toList();
             p.list->findChild<QLineEdit*>("txtValue")->setText("Client 2");
             return std::pair{std::function<void()>([&p] { p.list->cmdSearch->click(); }), std::function<void()>([&p] {
                                  EXPECT_EQ(p.list->findChild<QLineEdit*>("txtValue")->text(), "Client 2");
                              })};
         }},
        {"the list's Sum", [](Program& p) {
             p.toList();
             return std::pair{std::function<void()>([&p] { p.list->cmdSum->click(); }), std::function<void()>([] {})};
         }},
        {"the billing pop-up's OK", [](Program& p) {
             auto* d = new clients::frmAddBilling(p.ws->state, "Client 2");
             d->setAttribute(Qt::WA_DeleteOnClose);
             d->show();
             QCoreApplication::processEvents();
             d->txtHourlyCost->setText("31");
             QPointer<clients::frmAddBilling> kept(d);
             auto typed = std::make_shared<QString>();   // the rate as the box shows it when OK is pressed
             return std::pair{std::function<void()>([kept, typed] {
                                  if (!kept) return;
                                  kept->txtHourlyCost->setFocus();
                                  kept->cmdOK->setFocus();   // the box's leaving rule shows the rate in its form
                                  *typed = kept->txtHourlyCost->text();
                                  kept->cmdOK->click();
                              }),
                              std::function<void()>([kept, typed] {
                                  ASSERT_TRUE(kept) << "the pop-up closed";
                                  EXPECT_TRUE(kept->isVisible());
                                  EXPECT_TRUE(typed->contains("31")) << typed->toStdString();
                                  EXPECT_EQ(kept->txtHourlyCost->text(), *typed);
                                  kept->close();
                              })};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        const auto [press, kept] = c.at(p);
        const QString tables = archiveTables(p.db());
        p.ws->prompt->clear();
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), HeldFile::Hold::Whole);
            ASSERT_TRUE(other.holding());
            press();
            QCoreApplication::processEvents();
        }
        const QString all = p.told().join(" | ");
        EXPECT_EQ(all.count(data::fileBusyText()), 1) << all.toStdString();
        EXPECT_FALSE(all.contains("error has been encountered", Qt::CaseInsensitive)) << all.toStdString();
        EXPECT_EQ(archiveTables(p.db()), tables);
        kept();
    }
}

// Invoices Entry's Add with the file locked whole: the add cannot number its
// invoice, so it does nothing at all: the invoice shown stays in every box
// (not a blank screen until the timed re-read), the busy words are told once,
// and the same Add begins the invoice once the file is free.
TEST(BusyFile, InvoicesEntrysAddOnAFileLockedWholeKeepsTheInvoiceShown)
{
    for (const auto hold : {HeldFile::Hold::Write, HeldFile::Hold::Whole}) {
        SCOPED_TRACE(hold == HeldFile::Hold::Whole ? "the file locked whole" : "a write held");
        Program p;
        addDeletable(p.db());
        QPointer<invoices::frmInvoice> s = qobject_cast<invoices::frmInvoice*>(p.mdi.openScreen(app::screens::frmInvoice));
        ASSERT_TRUE(s);
        QCoreApplication::processEvents();
        const QString number = s->txtInvoice->text();
        const QString client = s->txtClient->text();
        ASSERT_FALSE(number.isEmpty());
        const QString tables = archiveTables(p.db());
        p.ws->prompt->clear();
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), hold);
            ASSERT_TRUE(other.holding());
            QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
            // What the screen shows while the hold lasts, before any timed re-read.
            EXPECT_EQ(s->txtInvoice->text(), number);
            EXPECT_EQ(s->txtClient->text(), client);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(p.told(), QStringList{data::fileBusyText()});
        EXPECT_EQ(archiveTables(p.db()), tables);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(s->txtInvoice->text(), number);

        p.ws->prompt->clear();
        QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(s->mode, app::Mode::Add) << p.told().join(" | ").toStdString();
        EXPECT_NE(s->txtInvoice->text(), number);
    }
}
