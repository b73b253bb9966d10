// A save whose record lock is no longer this workstation's: another
// workstation ran Unlock All Records while the edit was under way, and then
// left the row as it was, changed it, or took it itself. Every record screen,
// driven as a user drives it, with two workstations on one file. What the
// user typed is never thrown away: a row left as it was is saved, a changed
// row is shown beside the typing and the change told, a row held elsewhere is
// refused with the typing kept for a later save.
#include "accounts/frmAccounts.h"
#include "calendar/frmRoutines.h"
#include "clients/frmMainScreen.h"
#include "data/RecordLock.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/frmInvoice.h"
#include "OneRowScreens.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TwoOnOneFile;

namespace {

using namespace one_row;

struct Screen {
    const char* name;
    Open open;
    const char* table;
    const char* row;   // INSERT of the one row shown
    // What the user types, into which box, and what the save stores of it.
    std::function<QWidget*(app::RecordScreen&)> myBox;
    std::function<void(app::RecordScreen&)> myEdit;
    const char* myColumn;
    QString myStored;
    // What the other workstation stores meanwhile, and how the screen shows it.
    const char* theirColumn;
    QVariant theirValue;
    std::function<QWidget*(app::RecordScreen&)> theirBox;
    std::string theirShown;
};

std::vector<Screen> screens()
{
    using clients::frmMainScreen;
    using expenditures::frmExpenditures;
    using invoices::frmInvoice;
    static const QByteArray inv = QString(kInvoice).arg("Invoices").toUtf8(),
                            invArch = QString(kInvoice).arg("InvoicesArchive").toUtf8(),
                            exp = QString(kExpenditure).arg("Expenditures").toUtf8(),
                            expArch = QString(kExpenditure).arg("ExpendituresArchive").toUtf8();
    const auto invoice = [](const char* name, Open open, const char* table, const char* row) {
        return Screen{name, open, table, row, [](app::RecordScreen& s) { return as<frmInvoice>(s).txtCity; },
                      [](app::RecordScreen& s) { retype(as<frmInvoice>(s).txtCity, "Leeds"); }, "City", "Leeds",
                      "Fax", "555 0777", [](app::RecordScreen& s) { return as<frmInvoice>(s).txtFax; }, "555 0777"};
    };
    const auto expenditure = [](const char* name, Open open, const char* table, const char* row) {
        return Screen{name, open, table, row, [](app::RecordScreen& s) { return as<frmExpenditures>(s).txtCheck; },
                      [](app::RecordScreen& s) { retype(as<frmExpenditures>(s).txtCheck, "2001"); }, "Check No",
                      "2001", "Remarks", "changed on B",
                      [](app::RecordScreen& s) { return as<frmExpenditures>(s).txtRemarks; }, "changed on B"};
    };
    return {
        {"the Main Screen's client tab", opener<frmMainScreen>(), "Clients", kClient,
         [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtCity; },
         [](app::RecordScreen& s) { retype(as<frmMainScreen>(s).txtCity, "Leeds"); }, "City", "Leeds", "Fax",
         "555 0777", [](app::RecordScreen& s) { return as<frmMainScreen>(s).txtFax; }, "555 0777"},
        invoice("invoices", opener<frmInvoice>(invoices::InvoiceTables::current()), "Invoices", inv.constData()),
        invoice("archived invoices", opener<frmInvoice>(invoices::InvoiceTables::archive()), "InvoicesArchive",
                invArch.constData()),
        expenditure("expenditures", opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
                    "Expenditures", exp.constData()),
        expenditure("archived expenditures", opener<frmExpenditures>(expenditures::ExpenditureScreenConfig::archive()),
                    "ExpendituresArchive", expArch.constData()),
        {"accounts", opener<accounts::frmAccounts>(), "Accounts", kAccount,
         [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtStreet; },
         [](app::RecordScreen& s) { retype(as<accounts::frmAccounts>(s).txtStreet, "4 Low St"); }, "Street",
         "4 Low St", "City", "York", [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtCity; }, "York"},
        {"routines", opener<calendar::frmRoutines>(), "Routines", kRoutine,
         [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).chkDay[2]; },
         [](app::RecordScreen& s) { as<calendar::frmRoutines>(s).chkDay[2]->click(); }, "Days", "M, Tu", "Duration",
         "1.5 Hours", [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).cboDuration; }, "1.5 Hours"},
    };
}

// What the other workstation does while the edit is under way, after it has
// run Unlock All Records.
enum class Meanwhile { LeavesTheRow, ChangesTheRow, TakesTheRow };

struct Situation {
    const char* name;
    Meanwhile meanwhile;
};

const Situation kSituations[] = {
    {"lock cleared, row left as it was", Meanwhile::LeavesTheRow},
    {"lock cleared, row changed there", Meanwhile::ChangesTheRow},
    {"lock cleared, row taken there", Meanwhile::TakesTheRow},
};

} // namespace

TEST(ClearedLock, ASaveKeepsWhatWasTypedOnEveryRecordScreen)
{
    // The screens write dates in the United States short form; the regional reading agrees with it here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Screen& c : screens()) {
        for (const Situation& sit : kSituations) {
            SCOPED_TRACE(std::string(c.name) + ": " + sit.name);
            TwoOnOneFile file;
            auto &a = file.a, &b = file.b;
            data::Database& db = file.db;
            const qint64 row = seedOneRow(db, c.table, c.row);
            const auto stored = [&](const char* column) {
                return db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(column), data::quoteName(c.table)),
                                 {row});
            };
            const QString myBefore = stored(c.myColumn).toString();

            auto screen = openShown(c.open, a->state);
            c.myEdit(*screen);
            ASSERT_EQ(screen->mode, app::Mode::Edit) << a->prompt->lastText().toStdString();
            const std::string typed = boxText(c.myBox(*screen));
            ASSERT_EQ(stored("Select").toString(), "ALPHA");

            data::RecordLocks::unlockAll(*b->state.gDatabase);
            if (sit.meanwhile == Meanwhile::ChangesTheRow)
                b->state.gDatabase->execute(QString("UPDATE %1 SET %2 = ? WHERE [Index] = ?")
                                                .arg(data::quoteName(c.table), data::quoteName(c.theirColumn)),
                                            {c.theirValue, row});
            if (sit.meanwhile == Meanwhile::TakesTheRow) ASSERT_TRUE(b->state.locks().takeLock(c.table, row));

            a->prompt->clear();
            auto* save = screen->findChild<QPushButton*>("cmdSave");
            save->click();
            const std::string told = a->prompt->texts().join("\n").toStdString();
            switch (sit.meanwhile) {
            case Meanwhile::LeavesTheRow:
                EXPECT_EQ(told, "");
                EXPECT_EQ(screen->mode, app::Mode::Browse);
                EXPECT_EQ(stored(c.myColumn).toString(), c.myStored);
                EXPECT_TRUE(stored("Select").isNull());
                break;
            case Meanwhile::ChangesTheRow:
                // Nothing written yet; the typing and the other's change on the screen, the change told.
                EXPECT_EQ(screen->mode, app::Mode::Edit);
                EXPECT_EQ(boxText(c.myBox(*screen)), typed);
                EXPECT_EQ(boxText(c.theirBox(*screen)), c.theirShown);
                EXPECT_NE(told.find("cleared by Unlock All Records, and the record was changed since you began"),
                          std::string::npos)
                    << told;
                EXPECT_NE(told.find("\"" + c.theirShown + "\""), std::string::npos) << told;
                EXPECT_NE(told.find("Nothing has been saved yet"), std::string::npos) << told;
                EXPECT_EQ(stored(c.myColumn).toString(), myBefore);
                EXPECT_EQ(stored("Select").toString(), "ALPHA");   // taken back for the edit
                // Saved again, both changes stand.
                a->prompt->clear();
                save->click();
                EXPECT_EQ(screen->mode, app::Mode::Browse) << a->prompt->lastText().toStdString();
                EXPECT_EQ(stored(c.myColumn).toString(), c.myStored);
                EXPECT_EQ(stored(c.theirColumn).toString(), c.theirValue.toString());
                EXPECT_TRUE(stored("Select").isNull());
                break;
            case Meanwhile::TakesTheRow:
                EXPECT_EQ(screen->mode, app::Mode::Edit);
                EXPECT_EQ(boxText(c.myBox(*screen)), typed);
                EXPECT_EQ(told.rfind("Record is currently locked by Computer: BETA.", 0), 0u) << told;
                // Said as it came about: the edit's lock cleared, the row taken since, not "at about the same time".
                EXPECT_NE(told.find("The lock this edit held was cleared by Unlock All Records, and that workstation "
                                    "has taken the record since."),
                          std::string::npos)
                    << told;
                EXPECT_EQ(told.find("about the same time"), std::string::npos) << told;
                EXPECT_NE(told.find("What you typed is still on the screen"), std::string::npos) << told;
                // Saving again is no way out while the row is held: said, and so it is.
                EXPECT_NE(told.find("until then every Save is refused this way"), std::string::npos) << told;
                EXPECT_EQ(told.find("save it again"), std::string::npos) << told;
                a->prompt->clear();
                save->click();
                EXPECT_EQ(a->prompt->texts().join("\n").toStdString(), told);
                EXPECT_EQ(stored(c.myColumn).toString(), myBefore);
                EXPECT_EQ(stored("Select").toString(), "BETA");
                // Once the other workstation lets it go, the same typing is saved.
                ASSERT_TRUE(b->state.locks().releaseLock(c.table, row));
                save->click();
                EXPECT_EQ(screen->mode, app::Mode::Browse) << a->prompt->lastText().toStdString();
                EXPECT_EQ(stored(c.myColumn).toString(), c.myStored);
                break;
            }
        }
    }
}
