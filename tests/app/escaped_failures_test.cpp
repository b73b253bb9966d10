// A failure no handler caught never leaves the event loop: the application
// tells the user, the loop goes on, and a change under way has rolled back.
#include "app/Application.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using testing_support::TestEnv;

namespace {

struct Thrower : QObject {
    std::function<void()> onEvent;
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User && onEvent) onEvent();
        return QObject::event(e);
    }
};

struct EscapedFailures : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation();
    app::Application* application = app::Application::instance();
    // The failures here are caused on purpose: what the user is told is what
    // is tested, so they fail no test, for these tests only.
    app::Application::EscapeWatch watchBefore;
    void SetUp() override
    {
        ASSERT_NE(application, nullptr);
        application->setPrompt(ws->prompt.get());
        watchBefore = application->setEscapeWatch({});
    }
    void TearDown() override
    {
        if (!application) return;
        application->setPrompt(nullptr);
        application->setEscapeWatch(std::move(watchBefore));
    }
};

} // namespace

TEST_F(EscapedFailures, AnyFailureFromAnEventHandlerOrATimerIsToldAndTheLoopGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
    };
    const Case cases[] = {
        {"database error", [] { throw data::DbError(data::err::Generic, "disk I/O error"); }},
        {"any other exception", [] { throw std::runtime_error("bad"); }},
        {"not an exception class", [] { throw 42; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ws->prompt->clear();
        Thrower t;
        t.onEvent = c.fail;
        QEvent e(QEvent::User);
        EXPECT_FALSE(QCoreApplication::sendEvent(&t, &e));
        EXPECT_EQ(ws->prompt->lastText(), "An error has been encountered, please try again");
        EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne Error Message");

        // From a timer's work, as a screen's queued step runs.
        ws->prompt->clear();
        bool after = false;
        QTimer::singleShot(0, c.fail);
        QTimer::singleShot(0, [&] { after = true; });
        for (int i = 0; i < 5 && !after; ++i) QCoreApplication::processEvents();
        EXPECT_TRUE(after);
        EXPECT_EQ(ws->prompt->texts(), QStringList{"An error has been encountered, please try again"});
    }
}

TEST_F(EscapedFailures, AChangeUnderWayWritesNothing)
{
    data::Database& db = *ws->state.gDatabase;
    db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('A', 'Checking', 1000000)");
    Thrower t;
    t.onEvent = [&] {
        data::Database::Transaction tx(db);
        db.execute("UPDATE Accounts SET Balance = Balance - 250000 WHERE Designation = 'A'");
        db.execute("INSERT INTO Expenditures (Account, Description, Cost) VALUES ('A', 'Paper', 250000)");
        throw data::DbError(data::err::Generic, "failed half-way");
    };
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&t, &e);
    EXPECT_EQ(ws->prompt->lastText(), "An error has been encountered, please try again");
    EXPECT_EQ(db.scalar("SELECT Balance FROM Accounts WHERE Designation = 'A'").toLongLong(), 1000000);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Expenditures").toInt(), 0);
}

TEST_F(EscapedFailures, TheWatchHearsOfEachFailureWithItsWordsBesideTheUser)
{
    // The test programs' watch fails the test that caused the failure; here
    // one that only counts stands in for it.
    QStringList heard;
    application->setEscapeWatch([&](const QString& what) { heard << what; });
    Thrower t;
    t.onEvent = [] { throw data::DbError(data::err::Generic, "disk I/O error"); };
    QEvent e(QEvent::User);
    QCoreApplication::sendEvent(&t, &e);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_TRUE(heard.front().contains("disk I/O error")) << heard.front().toStdString();
    EXPECT_EQ(ws->prompt->lastText(), "An error has been encountered, please try again");
}
