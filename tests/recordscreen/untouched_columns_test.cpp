// Two workstations on one row: B saves a column while A shows the row from
// before; A then edits another column and saves. B's value must survive A's
// save, A's own change must be written, and the edit must show the row as
// stored when it began. Every record screen, driven as a user drives it.
#include "accounts/frmAccounts.h"
#include "calendar/frmRoutines.h"
#include "clients/frmMainScreen.h"
#include "counting/frmSettings.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/frmInvoice.h"
#include "OneRowScreens.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

using namespace one_row;

// Workstations A and B on one file.
struct TwoDesks {
    // The screens write dates in the United States short form; the regional reading agrees with it here.
    TwoDesks() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> alpha = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    struct Parts { TestEnv::Workstation& a; TestEnv::Workstation& b; data::Database& db; } all{*alpha, *beta, *alpha->state.gDatabase};
    Parts& parts() { return all; }
};

// Opens the client screen and lets it show its first row.
std::unique_ptr<clients::frmMainScreen> clientScreen(app::AppState& st)
{
    auto s = std::make_unique<clients::frmMainScreen>(st);
    s->show();
    QCoreApplication::processEvents();
    return s;
}

struct Case {
    const char* screen;
    Open open;
    const char* table;
    const char* row;                 // INSERT of the one row shown
    const char* theirColumn;         // what B saves meanwhile
    QVariant theirValue;
    std::function<QWidget*(app::RecordScreen&)> theirBox;
    QString theirShown;              // how A's box shows B's value once A edits
    std::function<void(app::RecordScreen&)> myEdit;
    const char* myColumn;
    QString myStored;
};

std::vector<Case> cases()
{
    using clients::frmMainScreen;
    using expenditures::frmExpenditures;
    using invoices::frmInvoice;
    const QString invoices = QString(kInvoice).arg("Invoices"), archivedInvoices = QString(kInvoice).arg("InvoicesArchive");
    static const QByteArray inv = invoices.toUtf8(), invArch = archivedInvoices.toUtf8();
    static const QByteArray exp = QString(kExpenditure).arg("Expenditures").toUtf8(),
                            expArch = QString(kExpenditure).arg("ExpendituresArchive").toUtf8();
    auto invoiceCase = [](const char* name, Open open, const char* table, const char* row) {
        return Case{name, open, table, row, "Fax", "555 0777",
                    [](app::RecordScreen& s) { return as<frmInvoice>(s).txtFax; }, "555 0777",
                    [](app::RecordScreen& s) { retype(as<frmInvoice>(s).txtCity, "Leeds"); }, "City", "Leeds"};
    };
    auto expenditureCase = [](const char* name, Open open, const char* table, const char* row) {
        return Case{name, open, table, row, "Remarks", "changed on B",
                    [](app::RecordScreen& s) { return as<frmExpenditures>(s).txtRemarks; }, "changed on B",
                    [](app::RecordScreen& s) { retype(as<frmExpenditures>(s).txtCheck, "2001"); }, "Check No",
                    "2001"};
    };
    return {
        {"clients: B's fax, A's city", opener<frmMainScreen>(), "Clients", kClient, "Fax", "555 0777", [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtFax; },
         "555 0777", [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtCity, "Leeds"); }, "City", "Leeds"},
        {"clients: B's street, A's phone", opener<frmMainScreen>(), "Clients", kClient, "Street", "9 New Road",
         [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtStreet; }, "9 New Road",
         [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtPhone, "555 0123"); }, "Phone", "555 0123"},
        invoiceCase("invoices", opener<frmInvoice>(invoices::InvoiceTables::current()), "Invoices", inv.constData()),
        invoiceCase("archived invoices", opener<frmInvoice>(invoices::InvoiceTables::archive()), "InvoicesArchive",
                    invArch.constData()),
        expenditureCase("expenditures", opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
                        "Expenditures", exp.constData()),
        expenditureCase("archived expenditures",
                        opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::archive()),
                        "ExpendituresArchive", expArch.constData()),
        {"accounts: B's city, A's street", opener<accounts::frmAccounts>(), "Accounts", kAccount, "City", "York",
         [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtCity; }, "York",
         [](app::RecordScreen& s) { retype(as<accounts::frmAccounts>(s).txtStreet, "4 Low St"); }, "Street",
         "4 Low St"},
        {"routines: B's Friday, A's duration", opener<calendar::frmRoutines>(), "Routines", kRoutine, "Days", "M, F",
         [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).chkDay[5]; }, "ticked",
         [](app::RecordScreen& s) {
             auto* d = as<calendar::frmRoutines>(s).cboDuration;
             d->setCurrentIndex(d->findText("2.0 Hours"));
         },
         "Duration", "2.0 Hours"},
        {"routines: B's duration, A's Tuesday", opener<calendar::frmRoutines>(), "Routines", kRoutine, "Duration",
         "1.5 Hours", [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).cboDuration; }, "1.5 Hours",
         [](app::RecordScreen& s) { as<calendar::frmRoutines>(s).chkDay[2]->click(); }, "Days", "M, Tu"},
    };
}

} // namespace

TEST(UntouchedColumns, AnotherWorkstationsSaveSurvivesAnEditOfOtherColumns)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.screen);
        TwoDesks d;
        auto& [a, b, db] = d.parts();
        db.execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Acme', 0)");
        db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
        if (QString(c.table) == "Clients" || QString(c.table) == "Accounts") db.execute("DELETE FROM " + QString(c.table));
        db.execute(c.row);
        const qint64 row = db.lastInsertId();

        auto screen = c.open(a.state);
        screen->show();
        QCoreApplication::processEvents();
        const std::string before = boxText(c.theirBox(*screen));
        ASSERT_NE(before, c.theirShown.toStdString());

        // B saves its change; A has not refreshed.
        b.state.gDatabase->execute(QString("UPDATE %1 SET %2 = ?, [Select] = NULL WHERE [Index] = ?")
                                        .arg(data::quoteName(c.table), data::quoteName(c.theirColumn)),
                                    {c.theirValue, row});
        EXPECT_EQ(boxText(c.theirBox(*screen)), before);

        c.myEdit(*screen);
        ASSERT_EQ(screen->mode, app::Mode::Edit) << a.prompt->lastText().toStdString();
        EXPECT_EQ(boxText(c.theirBox(*screen)), c.theirShown.toStdString());   // the row as stored when the edit began

        screen->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << a.prompt->lastText().toStdString();
        const auto stored = [&](const char* column) {
            return db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(column), data::quoteName(c.table)),
                             {row});
        };
        EXPECT_EQ(stored(c.theirColumn).toString().toStdString(), c.theirValue.toString().toStdString());
        EXPECT_EQ(stored(c.myColumn).toString().toStdString(), c.myStored.toStdString());
        EXPECT_TRUE(stored("Select").isNull());
    }
}

// A save from a lookup takes no lock: the other workstation's change is shown
// and told first; then what the user typed is written and nothing else the
// boxes still show from before.
TEST(UntouchedColumns, ASaveFromALookupWritesOnlyWhatWasTyped)
{
    struct LookupCase {
        const char* screen;
        Open open;
        const char* table;
        const char* row;
        std::function<QLineEdit*(app::RecordScreen&)> lookupBox;
        const char* lookupColumn;
        const char* theirColumn;
    };
    static const QByteArray exp = QString(kExpenditure).arg("Expenditures").toUtf8();
    const LookupCase cases[] = {
        {"clients", opener<clients::frmMainScreen>(), "Clients", kClient,
         [](app::RecordScreen& s) { return as<clients::frmMainScreen>(s).cboClientName->lineEdit(); }, "Client Name",
         "Fax"},
        {"expenditures", opener<expenditures::frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
         "Expenditures", exp.constData(),
         [](app::RecordScreen& s) { return as<expenditures::frmExpenditures>(s).txtDescription; }, "Description",
         "Remarks"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.screen);
        TwoDesks d;
        auto& [a, b, db] = d.parts();
        db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 0)");
        db.execute(c.row);
        const qint64 row = db.lastInsertId();
        auto screen = c.open(a.state);
        screen->show();
        QCoreApplication::processEvents();
        QLineEdit* box = c.lookupBox(*screen);
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, " Ltd");
        ASSERT_EQ(screen->mode, app::Mode::Lookup);
        const QString typed = box->text();
        b.state.gDatabase->execute(QString("UPDATE %1 SET %2 = 'changed on B' WHERE [Index] = ?")
                                       .arg(data::quoteName(c.table), data::quoteName(c.theirColumn)),
                                   {row});
        screen->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(screen->mode, app::Mode::Lookup);
        EXPECT_TRUE(a.prompt->lastText().contains("changed on another workstation")) << a.prompt->lastText().toStdString();
        EXPECT_EQ(box->text(), typed);
        screen->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << a.prompt->lastText().toStdString();
        const auto stored = [&](const char* column) {
            return db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(column), data::quoteName(c.table)),
                             {row}).toString().toStdString();
        };
        EXPECT_EQ(stored(c.lookupColumn), typed.toStdString());
        EXPECT_EQ(stored(c.theirColumn), "changed on B");
        screen->close();   // closed as the user closes it, while the box has the focus
    }
}

// The two settings panels that write a row: the client's count settings and
// the business details of My Settings.
TEST(UntouchedColumns, SettingsPanelsWriteOnlyWhatWasChanged)
{
    TwoDesks d;
    auto& [a, b, db] = d.parts();
    db.execute(kClient);
    db.execute("INSERT INTO Options ([Name], City, Fax) VALUES ('Dictation Pros', 'Derby', '555 0100')");
    a.state.gClientIndex = db.scalar("SELECT [Index] FROM Clients").toLongLong();

    counting::frmSettings dialog(a.state);
    b.state.gDatabase->execute("UPDATE Clients SET FontBold = 1");
    dialog.chkItalic->click();
    dialog.cmdApply->click();
    EXPECT_EQ(db.scalar("SELECT FontBold FROM Clients").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT FontItalic FROM Clients").toInt(), 1);

    auto screen = clientScreen(a.state);
    auto& s = *screen;
    b.state.gDatabase->execute("UPDATE Options SET Fax = '555 0777'");
    s.tabMySettings->txtMyCity->setFocus();
    s.tabMySettings->txtMyCity->selectAll();
    QTest::keyClicks(s.tabMySettings->txtMyCity, "Leeds");
    ASSERT_TRUE(s.tabMySettings->cmdApply->isEnabled());
    s.tabMySettings->cmdApply->click();
    EXPECT_EQ(db.scalar("SELECT City FROM Options").toString().toStdString(), "Leeds");
    EXPECT_EQ(db.scalar("SELECT Fax FROM Options").toString().toStdString(), "555 0777");
}
