// Every record screen, and the billing pop-up, with a statement of the file
// failing while the user opens it, saves and steps through the rows: the
// failure is told, nothing stored is lost, and no screen shows part of one
// row as if it were another, nor edits another row than the one it shows.
#include "accounts/frmAccounts.h"
#include "app/Application.h"
#include "app/ScreenNames.h"
#include "calendar/frmRoutines.h"
#include "clients/frmAddBilling.h"
#include "clients/MySettingsTab.h"
#include "clients/frmMainScreen.h"
#include "expenditures/frmExpenditures.h"
#include "support/FailingStatements.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::FailingStatements;
using testing_support::TestEnv;

namespace {

using Open = std::function<std::unique_ptr<app::RecordScreen>(app::AppState&)>;

template <class Screen, class... Args>
Open opener(Args... args)
{
    return [=](app::AppState& st) -> std::unique_ptr<app::RecordScreen> {
        auto s = std::make_unique<Screen>(st, args...);
        s->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return s;
    };
}

template <class Screen>
Screen& as(app::RecordScreen& s)
{
    return dynamic_cast<Screen&>(s);
}

void retype(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

QString boxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return "?";
}

// A screen of the table, its two rows in the order it steps through them.
struct Case {
    const char* screen;
    Open open;
    QString table;
    std::vector<QString> rows;
    std::function<QWidget*(app::RecordScreen&)> shows;   // a box that tells the rows apart
    std::function<void(app::RecordScreen&)> edit;        // the user's change, which starts an edit
    const char* column;                                   // what the change stores
    QString stored;
};

QString expenditure(const QString& table, const char* description, const char* remarks)
{
    return QString("INSERT INTO %1 (Category, [Date], Description, Cost, Remarks, Posted) VALUES ('Supplies', "
                   "'2024-05-01', '%2', 100000, '%3', 'NO')")
        .arg(table, description, remarks);
}

std::vector<Case> cases()
{
    using accounts::frmAccounts;
    using calendar::frmRoutines;
    using clients::frmMainScreen;
    using expenditures::frmExpenditures;
    const auto expenditureCase = [](const char* name, expenditures::ExpenditureScreenConfig config) {
        const QString table = config.tables.table;
        return Case{name, opener<frmExpenditures>(config), table,
                    {expenditure(table, "Paper", "first"), expenditure(table, "Pens", "second")},
                    [](app::RecordScreen& s) { return as<frmExpenditures>(s).txtRemarks; },
                    [](app::RecordScreen& s) { retype(as<frmExpenditures>(s).txtCheck, "2001"); }, "Check No", "2001"};
    };
    return {
        {"clients", opener<frmMainScreen>(), "Clients",
         {"INSERT INTO Clients ([Client Name], City, Balance, [Billing Method]) VALUES ('Acme', 'Derby', 0, 'Gross')",
          "INSERT INTO Clients ([Client Name], City, Balance, [Billing Method]) VALUES ('Bravo', 'York', 0, 'Gross')"},
         [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtCity; },
         [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtPhone, "555 0123"); }, "Phone", "555 0123"},
        expenditureCase("expenditures", expenditures::ExpenditureScreenConfig::current()),
        expenditureCase("archived expenditures", expenditures::ExpenditureScreenConfig::archive()),
        {"accounts", opener<frmAccounts>(), "Accounts",
         {"INSERT INTO Accounts (Designation, Type, Balance, City) VALUES ('Bank', 'Checking', 0, 'Derby')",
          "INSERT INTO Accounts (Designation, Type, Balance, City) VALUES ('Card', 'Credit', 0, 'York')"},
         [](app::RecordScreen& s) { return as<frmAccounts>(s).txtCity; },
         [](app::RecordScreen& s) { retype(as<frmAccounts>(s).txtStreet, "4 Low St"); }, "Street", "4 Low St"},
        {"routines", opener<frmRoutines>(), "Routines",
         {"INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Swim', '07:00 AM', '1.0 Hours', 'M')",
          "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '08:00 AM', '1.0 Hours', 'Tu')"},
         [](app::RecordScreen& s) { return as<frmRoutines>(s).cboEvent; },
         [](app::RecordScreen& s) {
             auto* d = as<frmRoutines>(s).cboDuration;
             d->setCurrentIndex(d->findText("2.0 Hours"));
         },
         "Duration", "2.0 Hours"},
    };
}

// A workstation on a file that holds a case's rows.
struct Desk {
    // The screens write dates in the United States short form; the regional reading agrees with it here.
    Desk() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db() { return *ws->state.gDatabase; }
    ui::ScriptedPrompt& prompt() { return *ws->prompt; }
    std::vector<qint64> add(const std::vector<QString>& rows)
    {
        std::vector<qint64> keys;
        for (const QString& r : rows) {
            db().execute(r);
            keys.push_back(db().lastInsertId());
        }
        return keys;
    }
    // Every row of the table, as text: what a failure must leave as it was.
    QString dump(const QString& table)
    {
        QStringList out;
        for (const data::Row& r : db().rows("SELECT * FROM " + data::quoteName(table) + " ORDER BY [Index]")) {
            QStringList cells;
            for (const QVariant& v : r) cells << (v.isNull() ? "<null>" : v.toString());
            out << cells.join('|');
        }
        return out.join('\n');
    }
    QVariant stored(const QString& table, const char* column, qint64 row)
    {
        return db().scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(column), data::quoteName(table)),
                           {row});
    }
    // The messages shown since the last look, which are then forgotten.
    QStringList told()
    {
        QStringList texts;
        for (const auto& s : prompt().shown) texts << s.text;
        prompt().clear();
        return texts;
    }
};

bool allStartWith(const QStringList& texts, const QString& start)
{
    return !texts.isEmpty() && std::all_of(texts.begin(), texts.end(), [&](const QString& t) { return t.startsWith(start); });
}

} // namespace

// Opened on a table that cannot be read: said, and the screen shows no row
// rather than an empty one that could be typed over as if it were stored.
TEST(FailingStatements, OpeningOnAnUnreadableTableIsTold)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.screen);
        Desk d;
        d.add(c.rows);
        const QString before = d.dump(c.table);
        std::unique_ptr<app::RecordScreen> s;
        {
            FailingStatements broken = FailingStatements::reads(d.env.dbPath(), c.table);
            s = c.open(d.ws->state);
            const QStringList told = d.told();
            EXPECT_TRUE(allStartWith(told, app::Application::kFailureText)) << told.join(" / ").toStdString();
            EXPECT_EQ(s->mode, app::Mode::Browse);
            EXPECT_EQ(boxText(c.shows(*s)), "");
        }
        EXPECT_EQ(d.dump(c.table), before);
    }
}

// Next while the next row cannot be read: "Error Locating Record", and the
// screen stays on the row it shows, boxes and rows alike, so that the edit
// which follows changes that row and no other.
TEST(FailingStatements, AStepThatCannotReadStaysOnTheRowShown)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.screen);
        Desk d;
        const std::vector<qint64> rows = d.add(c.rows);
        auto s = c.open(d.ws->state);
        ASSERT_EQ(s->shownIndex(), rows[0]);
        const QString shown = boxText(c.shows(*s));
        ASSERT_FALSE(shown.isEmpty());
        d.told();
        {
            FailingStatements broken = FailingStatements::reads(d.env.dbPath(), c.table);
            s->cmdFindNext_Click();
            EXPECT_EQ(d.told(), QStringList{"Error Locating Record"});
            EXPECT_EQ(s->shownIndex(), rows[0]);
            EXPECT_EQ(boxText(c.shows(*s)), shown);
        }
        const QVariant other = d.stored(c.table, c.column, rows[1]);
        c.edit(*s);
        ASSERT_EQ(s->mode, app::Mode::Edit) << d.prompt().lastText().toStdString();
        EXPECT_EQ(boxText(c.shows(*s)), shown);
        s->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(d.told().join(" / ").toStdString(), "");
        EXPECT_EQ(d.stored(c.table, c.column, rows[0]).toString(), c.stored);
        EXPECT_EQ(d.stored(c.table, c.column, rows[1]), other);
        // And on to the next row once the file reads again.
        s->cmdFindNext_Click();
        EXPECT_EQ(s->shownIndex(), rows[1]);
        EXPECT_NE(boxText(c.shows(*s)), shown);
    }
}

// A save the file refuses: said, nothing written, the edit and what was typed
// kept for another save, which then goes through.
TEST(FailingStatements, ARefusedSaveIsToldAndKeepsTheTyping)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.screen);
        Desk d;
        const std::vector<qint64> rows = d.add(c.rows);
        auto s = c.open(d.ws->state);
        d.told();
        c.edit(*s);
        ASSERT_EQ(s->mode, app::Mode::Edit) << d.prompt().lastText().toStdString();
        const QString before = d.dump(c.table);
        {
            FailingStatements refused = FailingStatements::writes(d.env.dbPath(), c.table, c.column);
            s->findChild<QPushButton*>("cmdSave")->click();
            EXPECT_EQ(d.told().size(), 1);
            EXPECT_EQ(s->mode, app::Mode::Edit);
            EXPECT_EQ(d.dump(c.table), before);
        }
        s->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(d.told().join(" / ").toStdString(), "");
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(d.stored(c.table, c.column, rows[0]).toString(), c.stored);
    }
}

namespace {

const char* const kTermsClient = "INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], Balance) "
                                 "VALUES ('Acme', 'Gross', 12500, 0)";

} // namespace

// The billing pop-up over terms it cannot read: said, no box shows a term,
// and OK writes nothing over the stored ones.
TEST(FailingStatements, BillingPopUpOverUnreadableTermsWritesNothing)
{
    Desk d;
    d.add({kTermsClient});
    const QString before = d.dump("Clients");
    {
        FailingStatements broken = FailingStatements::reads(d.env.dbPath(), "Clients");
        clients::frmAddBilling dlg(d.ws->state, "Acme");
        const QStringList told = d.told();
        EXPECT_TRUE(allStartWith(told, app::Application::kFailureText)) << told.join(" / ").toStdString();
        EXPECT_EQ(dlg.txtGrossCost->text(), "");
        broken.mend();
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(d.dump("Clients"), before);
}

// The billing pop-up's OK refused by the file: said, the pop-up stays with
// the terms as typed, and OK again writes them.
TEST(FailingStatements, BillingPopUpKeepsTermsTheFileRefused)
{
    Desk d;
    const qint64 client = d.add({kTermsClient})[0];
    clients::frmAddBilling dlg(d.ws->state, "Acme");
    ASSERT_EQ(dlg.txtGrossCost->text(), "$1.25");
    dlg.txtGrossCost->setText("$2.50");
    const QString before = d.dump("Clients");
    {
        FailingStatements refused = FailingStatements::writes(d.env.dbPath(), "Clients", "Gross Cost");
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        const QStringList told = d.told();
        EXPECT_TRUE(allStartWith(told, app::Application::kFailureText)) << told.join(" / ").toStdString();
        EXPECT_TRUE(told.join("").contains(FailingStatements::kRefusal));
        EXPECT_NE(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.txtGrossCost->text(), "$2.50");
        EXPECT_EQ(d.dump("Clients"), before);
    }
    QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(d.stored("Clients", "Gross Cost", client).toLongLong(), 25000);
}

// My Settings over business details it cannot read: said, and Apply writes
// only what is typed into the boxes, never their emptiness over the stored
// details; the boxes then show the details as stored.
TEST(FailingStatements, MySettingsOverUnreadableDetailsKeepsTheStoredOnes)
{
    Desk d;
    d.db().execute("INSERT INTO Options (Name, City) VALUES ('Typist Ltd', 'Leeds')");
    std::unique_ptr<app::RecordScreen> s;
    {
        FailingStatements broken = FailingStatements::reads(d.env.dbPath(), "Options");
        s = opener<clients::frmMainScreen>()(d.ws->state);
        const QStringList told = d.told();
        EXPECT_TRUE(allStartWith(told, app::Application::kFailureText)) << told.join(" / ").toStdString();
    }
    clients::MySettingsTab& my = *as<clients::frmMainScreen>(*s).tabMySettings;
    EXPECT_EQ(my.txtMyName->text(), "");
    retype(my.txtMyPhone, "555 0100");
    my.cmdApply->click();
    EXPECT_EQ(d.told().join(" / ").toStdString(), "");
    const data::Row stored = d.db().rows("SELECT Name, City, Phone FROM Options")[0];
    EXPECT_EQ(stored[0].toString(), "Typist Ltd");
    EXPECT_EQ(stored[1].toString(), "Leeds");
    EXPECT_EQ(stored[2].toString(), "555 0100");
    EXPECT_EQ(my.txtMyName->text(), "Typist Ltd");
}

// The description list of the expenditure screens over a table it cannot
// read: said, rather than a button that does nothing.
TEST(FailingStatements, TheDescriptionListOverAnUnreadableTableIsTold)
{
    for (const auto& config : {expenditures::ExpenditureScreenConfig::current(), expenditures::ExpenditureScreenConfig::archive()}) {
        SCOPED_TRACE(config.tables.table.toStdString());
        Desk d;
        d.add({expenditure(config.tables.table, "Paper", "first")});
        auto s = opener<expenditures::frmExpenditures>(config)(d.ws->state);
        d.told();
        FailingStatements broken = FailingStatements::reads(d.env.dbPath(), config.tables.table);
        QTest::mouseClick(as<expenditures::frmExpenditures>(*s).cmdOpenGrid, Qt::LeftButton);
        const QStringList told = d.told();
        EXPECT_TRUE(allStartWith(told, app::Application::kFailureText)) << told.join(" / ").toStdString();
    }
}

// Deleting an expenditure while the accounts cannot be read: the balance
// question is still asked, never passed over as if there were no account, and
// the delete that cannot move the balance removes nothing.
TEST(FailingStatements, ADeleteWhileTheAccountsCannotBeReadLeavesNoBalanceWrong)
{
    Desk d;
    d.db().execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 900000)");
    d.db().execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) "
                   "VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, 'NO')");
    auto s = opener<expenditures::frmExpenditures>(expenditures::ExpenditureScreenConfig::current())(d.ws->state);
    const QString before = d.dump("Expenditures") + d.dump("Accounts");
    FailingStatements broken = FailingStatements::reads(d.env.dbPath(), "Accounts");
    d.told();
    d.prompt().answers = {ui::Answer::Yes, ui::Answer::Yes};
    s->findChild<QPushButton*>("cmdDelete")->click();
    const QStringList told = d.told();
    EXPECT_TRUE(told.contains("Update Account Balance?")) << told.join(" / ").toStdString();
    broken.mend();
    EXPECT_EQ(d.dump("Expenditures") + d.dump("Accounts"), before);
}

// Opened from the main window on a table that cannot be read: the screen
// reads its rows as it loads and again as it first comes to the front, yet
// the opening is one action of the user's and its failure is told once.
// Coming back to the screen from another one reads the rows again (where the
// screen reads them on coming to the front), and a failure then is told again.
TEST(FailingStatements, OpeningFromTheMainWindowTellsTheFailureOnce)
{
    namespace s = app::screens;
    const struct {
        QString screen, table, away;
        int toldOnReturn;
    } cases[] = {
        {s::frmMainScreen, "Clients", s::frmRoutines, 1},
        {s::frmAccounts, "Accounts", s::frmRoutines, 0},   // coming back reads no account
        {s::frmExpenditures, "Expenditures", s::frmRoutines, 1},
        {s::frmExpendituresArchive, "ExpendituresArchive", s::frmRoutines, 1},
        {s::frmInvoice, "Invoices", s::frmRoutines, 1},
        {s::frmInvoiceArchive, "InvoicesArchive", s::frmRoutines, 1},
        {s::frmRoutines, "Routines", s::frmAccounts, 1},
    };
    const auto settle = [] {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.toStdString());
        testing_support::ProgramWindow p({});
        settle();
        p.mdi->screens().closeAll();
        ui::ScriptedPrompt& prompt = *p.ws->prompt;
        FailingStatements broken = FailingStatements::reads(p.env.dbPath(), c.table);
        prompt.clear();
        auto* screen = dynamic_cast<app::RecordScreen*>(p.mdi->openScreen(c.screen));
        ASSERT_NE(screen, nullptr);
        settle();
        EXPECT_EQ(prompt.texts().size(), 1) << prompt.texts().join(" / ").toStdString();
        EXPECT_TRUE(allStartWith(prompt.texts(), app::Application::kFailureText)) << prompt.texts().join(" / ").toStdString();
        EXPECT_EQ(screen->mode, app::Mode::Browse);

        ASSERT_NE(p.mdi->openScreen(c.away), nullptr);
        settle();
        prompt.clear();
        ASSERT_EQ(p.mdi->openScreen(c.screen), screen);
        settle();
        EXPECT_EQ(prompt.texts().size(), c.toldOnReturn) << prompt.texts().join(" / ").toStdString();
        if (c.toldOnReturn)
            EXPECT_TRUE(allStartWith(prompt.texts(), app::Application::kFailureText)) << prompt.texts().join(" / ").toStdString();
        EXPECT_EQ(screen->mode, app::Mode::Browse);
    }
}
