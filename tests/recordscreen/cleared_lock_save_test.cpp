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
    for (const OneRowScreen& c : everyRecordScreen()) {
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
                EXPECT_NE(told.find("cleared meanwhile (by Unlock All Records, or by another workstation's save of the record), and the "
                            "record was changed since you began"),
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
