// The Main Screen clients tab's own commands as a user meets them: the
// neighbour buttons, the lookup's edges and the print of each kind of report
// choice, offscreen against a real file.
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "support/FailingStatements.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace clients;
using testing_support::TestEnv;

namespace {

qint64 addClient(app::AppState& st, const QString& name)
{
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], [Billing Method]) VALUES (?, 'Gross')", {name});
    return st.gDatabase->lastInsertId();
}

std::unique_ptr<frmMainScreen> clientsTab(app::AppState& st)
{
    auto w = std::make_unique<frmMainScreen>(st, nullptr);
    w->show();
    w->SSTab1->setCurrentIndex(2);
    return w;
}

} // namespace

// Grid opens the clients list, by its button and by Alt+G; Additional
// Settings opens the counting settings for the shown client, or for none
// while a client is added.
TEST(MainScreenCommands, NeighbourButtonsOpenTheirScreensForTheShownClient)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    a->services->available << app::screens::GridClients << app::screens::frmSettings;
    auto s = clientsTab(**a);

    QTest::mouseClick(s->cmdGrid, Qt::LeftButton);
    QTest::keyClick(s.get(), Qt::Key_G, Qt::AltModifier);
    ASSERT_EQ(a->services->screens.size(), 2u);
    EXPECT_EQ(a->services->screens[0].first, app::screens::GridClients);
    EXPECT_EQ(a->services->screens[1].first, app::screens::GridClients);

    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::mouseClick(s->cmdAddSettings, Qt::LeftButton);
    ASSERT_EQ(a->services->dialogs.size(), 1u);
    EXPECT_EQ(a->services->dialogs[0].first, app::screens::frmSettings);
    EXPECT_EQ(a->state.gClientIndex, bob);

    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    QTest::mouseClick(s->cmdAddSettings, Qt::LeftButton);
    EXPECT_EQ(a->services->dialogs.size(), 2u);
    EXPECT_EQ(a->state.gClientIndex, 0);
}

// The lookup asks for a name when the file holds no client to find (another
// workstation deleted them all meanwhile) and stays in the lookup. A name box
// emptied is looked for as any name: not found, Retry keeps the lookup, and a
// name typed afterwards is found.
TEST(MainScreenCommands, ALookupAsksForANameOnlyWhenNoClientIsLeft)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    addClient(**a, "Ann");
    addClient(**a, "Bob");
    auto s = clientsTab(**a);
    QLineEdit* name = s->cboClientName->lineEdit();

    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    ASSERT_EQ(s->mode, app::Mode::Lookup);
    a->prompt->clear();
    a->prompt->answers.push_back(ui::Answer::Retry);
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(a->prompt->texts(), QStringList{"Unable to find the selected Client Name."});
    EXPECT_EQ(s->mode, app::Mode::Lookup);

    QTest::keyClicks(name, "bob");
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_TRUE(s->lblStatus()->isHidden());

    // Every client deleted elsewhere while this tab shows Bob.
    name->selectAll();
    QTest::keyClicks(name, "Ann");
    ASSERT_EQ(s->mode, app::Mode::Lookup);
    b->state.gDatabase->execute("DELETE FROM Clients");
    a->prompt->clear();
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(a->prompt->texts(), QStringList{"Enter a Client Name to be searched"});
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    EXPECT_EQ(name->text(), "Ann");
}

// Print says what it could not do, whatever the choice: a built-in report
// missing from the program folder, the label form this program lacks, a
// text file of the report folder; a report that is there is run.
TEST(MainScreenCommands, PrintTellsEveryChoiceItCannotRun)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    const QString folder = env.folder() + "/Data Reports/Clients";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& file : {folder + "/notes.txt", folder + "/Mine.rpt"}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* choice;
        bool runs;
    } cases[] = {
        {"Client_Summary.rpt", false},   // not in the program folder
        {"Mailing Label", false},        // no label form
        {"notes.txt", false},
        {"Mine.rpt", true},
    };
    for (const auto& c : cases) {
        a->settings->write("Reports", "Dictalyne", "DataReportsClients", c.choice);
        auto s = clientsTab(**a);
        s->Activate();
        a->prompt->clear();
        a->services->reports.clear();
        QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
        if (c.runs) {
            EXPECT_TRUE(a->prompt->shown.empty()) << c.choice;
            ASSERT_EQ(a->services->reports.size(), 1u) << c.choice;
            EXPECT_EQ(a->services->reports[0].selection, "{Clients.Index} = " + QString::number(ann));
        } else {
            EXPECT_EQ(a->prompt->texts(), QStringList{"Error Printing Report."}) << c.choice;
            EXPECT_TRUE(a->services->reports.empty()) << c.choice;
        }
    }
}

// Clients that cannot be read when the screen is built are told with the
// cause; the tab shows no client and the rest of the screen loads.
TEST(MainScreenCommands, ClientsThatCannotBeReadAtTheStartAreTold)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const auto unreadable = testing_support::FailingStatements::reads(env.dbPath(), "Clients");
    auto s = clientsTab(**a);
    ASSERT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(a->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"));
    EXPECT_TRUE(a->prompt->lastText().contains("Clients")) << a->prompt->lastText().toStdString();
    EXPECT_EQ(s->cboClientName->currentText(), "");
    EXPECT_EQ(s->cboClientName->count(), 0);
    EXPECT_FALSE(s->cmdFindNext->isEnabled());
    EXPECT_EQ(s->mode, app::Mode::Browse);
}
