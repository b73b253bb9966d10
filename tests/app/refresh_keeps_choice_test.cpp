// A choice the next command uses outlives the screen's timed refresh, however
// long the user waits before giving the command (the timer ticks are driven
// here): on every list, the row highlighted for Go To and the rows ticked for
// Delete; on every record screen, the report chosen for Print; on the
// calendar, the day picked and the span chosen for Print. The invoice
// screens' grey-cell rows for "-" are in tests/invoices.
#include "app/MainMDI.h"
#include "app/RecordScreen.h"
#include "app/ReportPicker.h"
#include "app/ScreenNames.h"
#include "calendar/frmCalendar.h"
#include "clients/frmMainScreen.h"
#include "data/Currency.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"
#include "payments/frmPopupPayment.h"
#include "ui/KeptChoice.h"
#include "grids/ListBrowser.h"
#include "output/frmPrintPopup.h"
#include "support/ProgramWindow.h"
#include "support/RecordingServices.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTextEdit>
#include <QTableWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

namespace s = app::screens;

const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], City, Balance) VALUES ('Acme', 'Derby', 0)",
    "INSERT INTO Clients ([Client Name], City, Balance) VALUES ('Baker', 'Leeds', 0)",
    "INSERT INTO Clients ([Client Name], City, Balance) VALUES ('Cole', 'York', 0)",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], SubTotal, [Current Balance]) "
    "VALUES ('00001', '2024-03-01', 'Acme', 0, 0)",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], SubTotal, [Current Balance]) "
    "VALUES ('00002', '2024-03-02', 'Baker', 0, 0)",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], SubTotal, [Current Balance]) "
    "VALUES ('00003', '2024-03-03', 'Cole', 0, 0)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
    "VALUES ('A-1', '2023-03-01', 'Acme', 0)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
    "VALUES ('A-2', '2023-03-02', 'Baker', 0)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
    "VALUES ('A-3', '2023-03-03', 'Cole', 0)",
    "INSERT INTO Expenditures (Category, [Date], Description, Cost, Posted) VALUES ('Supplies', '2024-05-01', 'Paper', 1, 'NO')",
    "INSERT INTO Expenditures (Category, [Date], Description, Cost, Posted) VALUES ('Supplies', '2024-05-02', 'Toner', 2, 'NO')",
    "INSERT INTO Expenditures (Category, [Date], Description, Cost, Posted) VALUES ('Supplies', '2024-05-03', 'Ink', 3, 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-01', 'Paper', 1, 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-02', 'Toner', 2, 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Description, Cost, Posted) "
    "VALUES ('Supplies', '2023-05-03', 'Ink', 3, 'NO')",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Swim', '08:00 AM', '1.0 Hours', 'T')",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Read', '09:00 AM', '1.0 Hours', 'W')",
};

struct Program : testing_support::ProgramWindow {
    Program() : ProgramWindow({std::begin(kRows), std::end(kRows)}) { QCoreApplication::processEvents(); }
    data::Database& db() { return *ws->state.gDatabase; }
    // Every timer of the program ticks: the main window's, the lists' pollers, the record screens' re-reads.
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            mdi->Timer1_Timer();
            for (const QString& name : mdi->screens().openScreens()) {
                QWidget* w = mdi->screens().screen(name);
                if (auto* list = qobject_cast<grids::ListBrowser*>(w)) list->Timer1_Timer();
                if (auto* record = qobject_cast<app::RecordScreen*>(w)) record->TimerTick();
            }
            QCoreApplication::processEvents();
        }
    }
};

} // namespace

TEST(ChoiceSurvivesTheRefresh, EveryListKeepsItsHighlightedAndTickedRowsForItsCommands)
{
    struct Case {
        QString list, entry;
        const char* table;
    };
    const Case cases[] = {
        {s::GridClients, s::frmMainScreen, "Clients"},
        {s::GridInvoice, s::frmInvoice, "Invoices"},
        {s::GridInvoiceArch, s::frmInvoiceArchive, "InvoicesArchive"},
        {s::GridExpenditures, s::frmExpenditures, "Expenditures"},
        {s::GridExpendituresArch, s::frmExpendituresArchive, "ExpendituresArchive"},
        {s::GridRoutines, s::frmRoutines, "Routines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Program p;
        auto* list = qobject_cast<grids::ListBrowser*>(p.mdi->openScreen(c.list));
        ASSERT_NE(list, nullptr);
        QCoreApplication::processEvents();
        ASSERT_GE(list->gridRows(), 4);
        const QString ticked = list->gridText(1, 1).trimmed(), highlighted = list->gridText(3, 1).trimmed();
        list->MSFlexGrid1_Click(1, 0);   // ticked
        {   // highlighted by a click on the row, as the user does
            QTableWidget* g = list->MSFlexGrid1;
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 2)).center());
        }
        const QModelIndexList highlight = list->MSFlexGrid1->selectionModel()->selectedIndexes();
        ASSERT_FALSE(highlight.isEmpty());
        p.ticks(3);

        EXPECT_EQ(list->currentRow(), 3);
        EXPECT_EQ(list->MSFlexGrid1->selectionModel()->selectedIndexes(), highlight);
        EXPECT_EQ(p.db().scalar(QString("SELECT [Index] FROM %1 WHERE [Select] IS NOT NULL").arg(c.table)).toString(),
                  ticked);

        // Go To asks for the highlighted row, and the entry screen shows it.
        if (c.entry == s::frmMainScreen) {
            // The request handed to the Main Screen, as the program hands it.
            testing_support::RecordingServices& recorder = *p.ws->services;
            recorder.available = QStringList{s::frmMainScreen};
            app::ScreenServices* program = std::exchange(p.ws->state.services, &recorder);
            list->cmdGoTo->click();
            p.ws->state.services = program;
            ASSERT_EQ(recorder.screens.size(), 1u);
            const auto* asked = std::get_if<app::GoToClient>(&recorder.screens.front().second);
            ASSERT_NE(asked, nullptr);
            EXPECT_EQ(QString::number(asked->clientIndex), highlighted);
        } else {
            list->cmdGoTo->click();
            auto* entry = qobject_cast<app::RecordScreen*>(p.mdi->screen(c.entry));
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(QTest::qWaitFor([&] { return QString::number(entry->shownIndex()) == highlighted; }));
            EXPECT_EQ(QString::number(entry->shownIndex()), highlighted);
        }

        // Back at the list after more ticks, Delete takes the ticked row and no other.
        p.mdi->openScreen(c.list);
        QCoreApplication::processEvents();
        p.ticks(2);
        const int before = p.db().scalar(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toInt();
        p.ws->prompt->clear();
        p.ws->prompt->answers = {ui::Answer::Yes, ui::Answer::No};
        list->cmdDelete->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.db().scalar(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toInt(), before - 1)
            << p.ws->prompt->texts().join(" / ").toStdString();
        EXPECT_FALSE(p.db().scalar(QString("SELECT 1 FROM %1 WHERE [Index] = ?").arg(c.table), {ticked}).isValid());
    }
}

// Every record screen with a report list: the report chosen for Print is the
// one Print asks for after the timed re-read.
TEST(ChoiceSurvivesTheRefresh, EveryRecordScreenPrintsTheReportChosenBeforeTheReRead)
{
    for (const QString& screen : {s::frmMainScreen, s::frmInvoice, s::frmInvoiceArchive, s::frmExpenditures,
                                  s::frmExpendituresArchive, s::frmAccounts}) {
        SCOPED_TRACE(screen.toStdString());
        Program p;
        p.db().execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
        auto* record = qobject_cast<app::RecordScreen*>(p.mdi->openScreen(screen));
        ASSERT_NE(record, nullptr);
        QCoreApplication::processEvents();
        auto* picker = record->findChild<app::ReportPicker*>();
        ASSERT_NE(picker, nullptr);
        ASSERT_GE(picker->rowCount(), 1);
        // Another report than the first where there is one; the Main Screen's "Mailing Label" opens the label form instead.
        int row = std::min(1, picker->rowCount() - 1);
        if (picker->item(row, 0)->text() == "Mailing Label") row = 0;
        picker->choose(row);
        const QString chosen = picker->choice();
        ASSERT_EQ(chosen, picker->item(row, 0)->text());
        // What Print asks for: the report's layout, or what it tells.
        const auto printAsks = [&] {
            testing_support::RecordingServices& recorder = *p.ws->services;
            recorder.reports.clear();
            p.ws->prompt->clear();
            app::ScreenServices* program = std::exchange(p.ws->state.services, &recorder);
            record->cmdPrint_Click();
            p.ws->state.services = program;
            QStringList asked;
            for (const app::ReportRequest& r : recorder.reports) asked << r.layoutPath;
            return (asked + p.ws->prompt->texts()).join(" / ").toStdString();
        };
        const std::string before = printAsks();
        if (picker->choicePrints() && QFileInfo::exists(picker->choiceFile()))
            EXPECT_TRUE(QString::fromStdString(before).endsWith(chosen)) << before;
        p.ticks(3);
        EXPECT_EQ(picker->choice(), chosen);
        EXPECT_EQ(printAsks(), before);
    }
}

// The calendar: the day picked and the printout chosen (the week) are what
// Print prints after its timer has ticked, as before.
TEST(ChoiceSurvivesTheRefresh, TheCalendarPrintsTheDayAndTheSpanChosenBeforeItsTimerTicked)
{
    Program p;
    auto* calendar = qobject_cast<calendar::frmCalendar*>(p.mdi->openScreen(s::frmCalendar));
    ASSERT_NE(calendar, nullptr);
    QCoreApplication::processEvents();
    const QDate picked = calendar->pickedDate().addDays(9);
    calendar->MonthView1->setSelectedDate(picked);   // a click on the day in the month calendar
    calendar->MonthView1_DateClick(picked);
    QTest::mouseClick(calendar->optWeek, Qt::LeftButton);
    ASSERT_TRUE(calendar->optWeek->isChecked());
    QString printed;
    calendar->printDialogRunner = [&printed](output::frmPrintPopup& d) { printed = d.RichTextBox1->toPlainText(); };
    calendar->cmdPrint_Click();
    const QString before = printed;
    ASSERT_FALSE(before.isEmpty());

    for (int i = 0; i < 3; ++i) {
        calendar->Timer1_Timer();
        p.ticks(1);
    }
    EXPECT_EQ(calendar->pickedDate(), picked);
    EXPECT_TRUE(calendar->optWeek->isChecked());
    printed.clear();
    calendar->cmdPrint_Click();
    EXPECT_EQ(printed, before);
}

// ---------------------------------------------------------------- every choice kept over a refresh or a refill

namespace {

// What another workstation does to the rows around the choice while the user waits.
enum class Around { RowBeforeRemoved, RowAdded, RowsMoved, ChosenRemoved };
const Around kAround[] = {Around::RowBeforeRemoved, Around::RowAdded, Around::RowsMoved, Around::ChosenRemoved};
const char* aroundName(Around a)
{
    switch (a) {
    case Around::RowBeforeRemoved: return "a row before the choice removed";
    case Around::RowAdded: return "a row added";
    case Around::RowsMoved: return "the rows around the choice moved";
    case Around::ChosenRemoved: return "the row chosen removed";
    }
    return "";
}

// What the command the choice was made for did after the refresh.
struct Outcome {
    QString actedOn;    // the row it acted on, by name (none: it did nothing)
    QStringList told;   // what the user was told
};

// The item grid of either invoice screen: items T1..T5 ("Tape 1".."Tape 5"),
// "Tape 3" chosen by its grey cell, the timed re-read, then "-".
Outcome itemsGrid(Program& p, const QString& screen, Around around)
{
    const bool archive = screen == s::frmInvoiceArchive;
    const QString items = archive ? "InvoiceItemsArchive" : "InvoiceItems";
    const QString invoices = archive ? "InvoicesArchive" : "Invoices";
    const qint64 invoice = p.db().scalar("SELECT MIN([Index]) FROM " + invoices).toLongLong();
    const auto addItem = [&](data::Database& db, int n) {
        db.execute("INSERT INTO " + items + " ([Invoice Index], [Item ID], [Item Description], [Unit Price], [Tx%]) "
                   "VALUES (?, ?, ?, ?, 0)",
                   {invoice, "T" + QString::number(n), "Tape " + QString::number(n),
                    QVariant::fromValue(*data::Currency::parse("7"))});
    };
    for (int n = 1; n <= 5; ++n) addItem(p.db(), n);
    auto* s = qobject_cast<invoices::frmInvoice*>(p.mdi->openScreen(screen));
    if (!s) return {"no screen", {}};
    QCoreApplication::processEvents();
    QTableView* g = s->MSFlexGrid1;
    if (g->model()->rowCount() != 5) return {"not five items", {}};
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, invoices::kSelectorColumn)).center());
    QCoreApplication::processEvents();

    auto other = p.env.workstation("BETA", "2222");
    data::Database& there = *other->state.gDatabase;
    const auto remove = [&](int n) { there.execute("DELETE FROM " + items + " WHERE [Item ID] = ?", {"T" + QString::number(n)}); };
    switch (around) {
    case Around::RowBeforeRemoved: remove(1); break;
    case Around::RowAdded: addItem(there, 6); break;
    case Around::RowsMoved:   // saved again there: they follow the others now
        remove(1), remove(2), addItem(there, 1), addItem(there, 2);
        break;
    case Around::ChosenRemoved: remove(3); break;
    }
    const auto stored = [&] {
        return p.db().scalar("SELECT group_concat(d, ',') FROM (SELECT [Item Description] AS d FROM " + items +
                             " ORDER BY [Index])").toString().split(',');
    };
    const QStringList before = stored();
    p.ticks(3);
    p.ws->prompt->clear();
    QTest::mouseClick(s->cmdDeleteItem, Qt::LeftButton);
    QCoreApplication::processEvents();
    if (s->mode == app::Mode::Edit) s->cmdSave_Click();
    QStringList after = stored();
    Outcome o{{}, p.ws->prompt->texts()};
    for (const QString& d : before)
        if (!after.contains(d)) o.actedOn += d;
    return o;
}

// The payment pop-up's invoice list: invoice 00001 ticked among the client's
// others, a refill as the pop-up comes to the front again, then Apply.
Outcome paymentTick(Program& p, const QString&, Around around)
{
    const auto invoice = [&](data::Database& db, const QString& number, const QString& date) {
        db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], SubTotal, [Current Balance]) "
                   "VALUES (?, ?, 'Acme', 0, 0)",
                   {number, date});
    };
    invoice(p.db(), "00011", "2024-01-01");
    invoice(p.db(), "00013", "2024-04-01");
    const qint64 acme = p.db().scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    auto* main = qobject_cast<clients::frmMainScreen*>(p.mdi->openScreen(s::frmMainScreen));
    if (!main || !main->ShowClient(acme)) return {"no client", {}};
    auto other = p.env.workstation("BETA", "2222");
    data::Database& there = *other->state.gDatabase;
    const qint64 lastBefore = p.db().scalar("SELECT IFNULL(MAX([Index]), 0) FROM Payments").toLongLong();
    Outcome o;
    bool ran = false;
    QTimer::singleShot(0, p.mdi.get(), [&] {
        auto* popup = p.mdi->findChild<payments::frmPopupPayment*>();
        if (!popup) return;
        ran = true;
        // The modal pop-up closes however the steps end, so a failed step fails the test rather than stopping it.
        struct Closes {
            payments::frmPopupPayment* popup;
            ~Closes()
            {
                if (popup->isVisible()) popup->cmdClose->click();
            }
        } closes{popup};
        popup->txtAmount->setText("5");
        for (int r = 1; r < popup->gridRows(); ++r)
            if (popup->gridText(r, 2) == "00001") popup->MSFlexGrid1_Click(r, 0);
        switch (around) {
        case Around::RowBeforeRemoved: there.execute("DELETE FROM Invoices WHERE [Invoice Number] = '00013'"); break;
        case Around::RowAdded: invoice(there, "00014", "2024-05-01"); break;
        case Around::RowsMoved: there.execute("UPDATE Invoices SET [Invoice Date] = '2024-06-01' WHERE [Invoice Number] = '00011'"); break;
        case Around::ChosenRemoved:
            there.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], SubTotal) "
                          "SELECT [Invoice Number], [Invoice Date], [Client Name], SubTotal FROM Invoices "
                          "WHERE [Invoice Number] = '00001'");
            there.execute("DELETE FROM Invoices WHERE [Invoice Number] = '00001'");
            break;
        }
        QEvent activated(QEvent::WindowActivate);   // the refill as it comes to the front again
        QCoreApplication::sendEvent(popup, &activated);
        p.ws->prompt->clear();
        p.ws->prompt->answers = {ui::Answer::Yes};   // were Apply to ask, Yes would book it to no invoice
        popup->cmdApply->click();
        o.told = p.ws->prompt->texts();
    });
    main->cmdPayment->click();
    if (!ran) return {"no pop-up", {}};
    // The payment rows Apply wrote, by the invoice each names.
    for (const data::Row& r : p.db().rows("SELECT i.[Invoice Number] FROM Payments y LEFT JOIN Invoices i "
                                          "ON i.[Index] = y.[Invoice Index] WHERE y.[Index] > ?",
                                          {lastBefore}))
        o.actedOn += r[0].isNull() ? QString("no invoice") : r[0].toString();
    return o;
}

} // namespace

// Every refresh or refill that keeps a choice, as the program lists them (each
// keeper of a choice names the screens it serves): another workstation
// removes, adds or moves the rows around the choice, the refresh runs, and the
// command acts on the row chosen, or says by its name that it is gone and acts
// on nothing. The rows of the table are the keepers' screens; a keeper added
// to the program without its case here fails.
TEST(ChoiceSurvivesTheRefresh, EveryKeptChoiceIsActedOnOrNamedGoneAfterTheOtherWorkstationMovesItsRows)
{
    using Driver = std::function<Outcome(Program&, const QString&, Around)>;
    struct Drive {
        Driver run;
        QString chosen;   // the row chosen, by the name the command acts on and the user is told
    };
    const std::map<QString, Drive> drivers = {
        {s::frmInvoice, {itemsGrid, "Tape 3"}},
        {s::frmInvoiceArchive, {itemsGrid, "Tape 3"}},
        {s::frmPopupPayment, {paymentTick, "00001"}},
    };
    int refreshes = 0;
    for (const ui::KeptChoice::Keeper* keeper : ui::KeptChoice::keepers()) {
        for (const QString& screen : keeper->screens()) {
            SCOPED_TRACE((keeper->refresh() + " on " + screen).toStdString());
            {
                Program p;
                EXPECT_TRUE(p.mdi->screens().isRegistered(screen)) << "not a screen of the program";
            }
            const auto d = drivers.find(screen);
            ASSERT_NE(d, drivers.end()) << "no case for this refresh";
            ++refreshes;
            for (Around around : kAround) {
                SCOPED_TRACE(aroundName(around));
                Program p;
                const Outcome o = d->second.run(p, screen, around);
                if (around == Around::ChosenRemoved) {
                    EXPECT_EQ(o.actedOn.toStdString(), "");
                    ASSERT_EQ(o.told.size(), 1) << o.told.join(" / ").toStdString();
                    EXPECT_TRUE(o.told.front().contains(d->second.chosen)) << o.told.front().toStdString();
                    EXPECT_TRUE(o.told.front().contains("another workstation")) << o.told.front().toStdString();
                } else {
                    EXPECT_EQ(o.actedOn.toStdString(), d->second.chosen.toStdString()) << o.told.join(" / ").toStdString();
                }
            }
        }
    }
    // The invoice items grid of Invoices Entry and of Invoices Archive Entry, and the payment pop-up's invoices.
    EXPECT_EQ(refreshes, 3);
}
