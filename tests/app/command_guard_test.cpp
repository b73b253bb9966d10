// The guard every wired command runs through (ui::onClick, as a screen's
// button is wired), met by each way the database file can refuse the
// command's write: another program's open write or whole lock past the wait
// (the user's Stop Waiting), and a file none may write. The command shows the
// hourglass, as a long step does, and writes. The guard tells the file's own
// words once (a read-only file never in the busy file's), lets nothing reach
// the event loop, and gives the user's pointer back; with the file free the
// same command is done. The table of every command (every_command_busy_test)
// gives each real command the same holds, but most of them tell a read-only
// file themselves before the guard is reached.
#include "app/Application.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"
#include "ui/FileFailures.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::BusyWaiterDoubleInPlace;
using testing_support::HeldFile;

TEST(CommandGuard, AFileThatRefusesACommandIsToldInItsOwnWordsAndThePointerComesBack)
{
    const struct {
        const char* name;
        HeldFile::Hold hold;
        bool busy;   // told in the busy file's words; else the read-only file's
    } cases[] = {
        {"a write held", HeldFile::Hold::Write, true},
        {"the file locked whole", HeldFile::Hold::Whole, true},
        {"a read-only file", HeldFile::Hold::ReadOnly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestEnv env;
        auto ws = env.workstation();
        data::Database& db = *ws->state.gDatabase;
        const auto walks = [&] { return db.scalar("SELECT COUNT(*) FROM Routines WHERE Event = 'Walk'").toInt(); };
        QPushButton button("Save");
        ui::onClick(&button, &button, [&ws] { return ws->state.prompt; }, [&db] {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            db.execute("INSERT INTO Routines (Event) VALUES ('Walk')");
            QApplication::restoreOverrideCursor();
        });
        button.show();
        QStringList escaped;
        auto before = app::Application::instance()->setEscapeWatch([&escaped](const QString& what) { escaped << what; });
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(env.dbPath(), c.hold, ws->state.gDatabase);
            ASSERT_TRUE(other.holding());
            QTest::mouseClick(&button, Qt::LeftButton);
        }
        app::Application::instance()->setEscapeWatch(std::move(before));
        EXPECT_TRUE(escaped.isEmpty()) << "a failure reached the event loop: " << escaped.join(" | ").toStdString();
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass stayed";
        const QStringList told = ws->prompt->texts();
        ASSERT_EQ(told.size(), 1) << told.join(" | ").toStdString();
        if (c.busy) {
            EXPECT_EQ(told[0], data::fileBusyText());
        } else {
            EXPECT_TRUE(told[0].startsWith("The database file ")) << told[0].toStdString();
            EXPECT_TRUE(told[0].endsWith(" cannot be written: the file is read-only. Nothing was saved."))
                << told[0].toStdString();
        }
        EXPECT_EQ(walks(), 0);

        // With the file free, the same command is done, and nothing is said.
        ws->prompt->clear();
        QTest::mouseClick(&button, Qt::LeftButton);
        EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->texts().join(" | ").toStdString();
        EXPECT_EQ(walks(), 1);
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();   // a pointer left is not the next case's
    }
}
