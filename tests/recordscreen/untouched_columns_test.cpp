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
struct TwoDesks : testing_support::TwoOnOneFile {
    // The screens write dates in the United States short form; the regional reading agrees with it here.
    TwoDesks() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    struct Parts { TestEnv::Workstation& a; TestEnv::Workstation& b; data::Database& db; } all{*a, *b, db};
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

// Every record screen, and two more pairs of columns on the client's and the routine's.
std::vector<OneRowScreen> cases()
{
    using clients::frmMainScreen;
    std::vector<OneRowScreen> all = everyRecordScreen();
    all.push_back({"clients: B's street, A's phone", opener<frmMainScreen>(), "Clients", kClient,
                   [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtPhone; },
                   [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtPhone, "555 0123"); }, "Phone", "555 0123",
                   "Street", "9 New Road", [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtStreet; },
                   "9 New Road"});
    all.push_back({"routines: B's Friday, A's duration", opener<calendar::frmRoutines>(), "Routines", kRoutine,
                   [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).cboDuration; },
                   [](app::RecordScreen& s) {
                       auto* d = as<calendar::frmRoutines>(s).cboDuration;
                       d->setCurrentIndex(d->findText("2.0 Hours"));
                   },
                   "Duration", "2.0 Hours", "Days", "M, F",
                   [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).chkDay[5]; }, "ticked"});
    return all;
}

} // namespace

TEST(UntouchedColumns, AnotherWorkstationsSaveSurvivesAnEditOfOtherColumns)
{
    for (const OneRowScreen& c : cases()) {
        SCOPED_TRACE(c.name);
        TwoDesks d;
        auto& [a, b, db] = d.parts();
        const qint64 row = seedOneRow(db, c.table, c.row);

        auto screen = openShown(c.open, a.state);
        const std::string before = boxText(c.theirBox(*screen));
        ASSERT_NE(before, c.theirShown);

        // B saves its change; A has not refreshed.
        b.state.gDatabase->execute(QString("UPDATE %1 SET %2 = ?, [Select] = NULL WHERE [Index] = ?")
                                        .arg(data::quoteName(c.table), data::quoteName(c.theirColumn)),
                                    {c.theirValue, row});
        EXPECT_EQ(boxText(c.theirBox(*screen)), before);

        c.myEdit(*screen);
        ASSERT_EQ(screen->mode, app::Mode::Edit) << a.prompt->lastText().toStdString();
        EXPECT_EQ(boxText(c.theirBox(*screen)), c.theirShown);   // the row as stored when the edit began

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
    const LookupCase cases[] = {
        {"clients", opener<clients::frmMainScreen>(), "Clients", kClient,
         [](app::RecordScreen& s) { return as<clients::frmMainScreen>(s).cboClientName->lineEdit(); }, "Client Name",
         "Fax"},
        {"expenditures", opener<expenditures::frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
         "Expenditures", kExpenditureRow.constData(),
         [](app::RecordScreen& s) { return as<expenditures::frmExpenditures>(s).txtDescription; }, "Description",
         "Remarks"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.screen);
        TwoDesks d;
        auto& [a, b, db] = d.parts();
        const qint64 row = seedOneRow(db, c.table, c.row);
        auto screen = openShown(c.open, a.state);
        QLineEdit* box = c.lookupBox(*screen);
        typeAtEnd(box, " Ltd");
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
