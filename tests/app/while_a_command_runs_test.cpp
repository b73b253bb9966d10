// While a command asks or waits, nothing else runs that could change what it
// acts on, open a box over it or delete a window under it: what comes due
// meanwhile waits for the command's end and then runs in its turn.
#include "app/FileBusyWait.h"
#include "platform/help/Help.h"
#include "support/BusyFile.h"
#include "support/ModalPrompt.h"
#include "support/TestEnv.h"
#include "ui/CommandUnderWay.h"
#include "ui/FileFailures.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::HeldFile;
using testing_support::TestEnv;

namespace {

// The desktop's opener, stood in for by a script that gives up a moment
// after it started (no browser set up), leaving a mark when it has ended.
struct OpenerThatGivesUp {
    QTemporaryDir bin;
    QByteArray path = qgetenv("PATH");
    QString ended = bin.filePath("ended");
    OpenerThatGivesUp()
    {
        QFile script(bin.filePath("xdg-open"));
        script.open(QIODevice::WriteOnly);
        script.write(QString("#!/bin/sh\nsleep 0.2\ntouch '%1'\nexit 3\n").arg(ended).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", (bin.path() + ":").toUtf8() + path);
        platform::desktop::setOpener({});
    }
    ~OpenerThatGivesUp() { qputenv("PATH", path); }
};

} // namespace

// A page opened on the desktop whose opener gives up while a later command
// waits for the busy file: its report is told once that command has ended,
// after the command's own words, never as a box over the wait's notice.
TEST(WhileACommandRuns, AProcessEndingDuringTheBusyWaitIsToldOnceTheCommandHasEnded)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    testing_support::ModalPrompt prompt;
    QWidget window;
    window.resize(500, 400);
    window.show();
    const auto notice = std::make_shared<app::FileBusyNotice>(&window);
    const app::BusyWaiterInPlace waits(notice);
    OpenerThatGivesUp opener;

    ASSERT_TRUE(platform::desktop::open(QUrl("https://example.com/help"), [&] { prompt.error("The page could not be opened."); }));
    HeldFile held(env.dbPath(), HeldFile::Hold::Whole);
    ASSERT_TRUE(held.holding());
    // The user stops waiting once the opener has ended and had time to report.
    int passesSinceEnded = 0;
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!QFile::exists(opener.ended) || ++passesSinceEnded < 20) return;
        if (QPushButton* stop = notice->stopButton()) stop->click();
    });
    user.start();
    const bool done = ui::runCommand([&] { return &prompt; },
                                     [&] { ws->state.gDatabase->execute("UPDATE Clients SET City = 'Leeds'"); });
    user.stop();
    EXPECT_FALSE(done);
    EXPECT_TRUE(QFile::exists(opener.ended)) << "the wait ended before the opener did";
    for (int i = 0; i < 500 && prompt.shown.size() < 2; ++i) QTest::qWait(10);
    EXPECT_EQ(prompt.texts(), (QStringList{data::fileBusyText(), "The page could not be opened."}));
    EXPECT_EQ(prompt.deepest, 1) << "a box was shown over another";
}

// What waits for a command runs once the last one has ended, in the order it
// came; what went away meanwhile is passed over; a modal dialog's own commands
// run while the command that opened it is set aside, and what they leave runs
// when they end.
TEST(WhileACommandRuns, WhatCameMeanwhileRunsInOrderOnceTheLastCommandHasEnded)
{
    QStringList ran;
    {
        const ui::CommandUnderWay outer;
        ui::whenCommandEnds(nullptr, [&] { ran << "first"; });
        auto* gone = new QObject;
        ui::whenCommandEnds(gone, [&] { ran << "gone"; });
        delete gone;
        {
            const ui::CommandUnderWay inner;
            ui::whenCommandEnds(nullptr, [&] { ran << "second"; });
        }
        {
            const ui::OwnGround dialog;
            EXPECT_FALSE(ui::commandUnderWay());
            {
                const ui::CommandUnderWay dialogsCommand;
                ui::whenCommandEnds(nullptr, [&] { ran << "third"; });
            }
            // The dialog's own command has ended: what it left runs; what the set-aside ones left waits.
            QCoreApplication::processEvents();
            EXPECT_EQ(ran, QStringList{"third"});
        }
        EXPECT_TRUE(ui::commandUnderWay());
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, QStringList{"third"});
    }
    EXPECT_FALSE(ui::commandUnderWay());
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (QStringList{"third", "first", "second"}));
    ui::whenCommandEnds(nullptr, [&] { ran << "now"; });
    EXPECT_EQ(ran.last(), "now");
}
