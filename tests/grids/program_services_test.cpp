// The program's services as screens use them: the main window's report
// runner, go-to requests, help pages, the printer, and the list's own export.
#include "app/MainMDI.h"
#include "GridFixtures.h"
#include "grids/GridClients.h"
#include "grids/ProgramListServices.h"
#include "app/frmProgress.h"
#include "app/ButtonKeys.h"
#include "platform/help/Help.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLabel>
#include <QApplication>
#include <QKeyEvent>
#include "support/FakeDesktop.h"
#include "support/TestEnv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace grids;

namespace {

struct GoToTaker : QWidget, app::GoToTarget {
    std::vector<app::GoTo> taken;
    void takeGoTo(const app::GoTo& r) override { taken.push_back(r); }
};

} // namespace

TEST(ProgramServices, ReportFailureIsReportedAndGoToIsHandedOver)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::MainMDI mdi(ws->state);
    EXPECT_EQ(ws->state.services, &mdi);
    QString error;
    EXPECT_FALSE(mdi.previewReport({env.folder() + "/Missing.rpt", "{Clients.Select} = 'x1111'", true}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(mdi.reportRunner().isRunning());

    // A layout the program draws itself is handed to whoever registered it.
    std::vector<app::ReportRequest> drawn;
    mdi.registerReportLayout("Invoices.dsr", [&](const app::ReportRequest& r) { drawn.push_back(r); });
    EXPECT_TRUE(mdi.previewReport({env.folder() + "/Invoices.dsr", "{InvoicesArchive.Index} = 4", true}, &error));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].selection, "{InvoicesArchive.Index} = 4");

    GoToTaker* taker = nullptr;
    mdi.registerScreen(app::screens::frmMainScreen, [&](app::MainMDI&) { return taker = new GoToTaker; });
    EXPECT_EQ(mdi.openScreen(app::screens::GridPayment, app::ClientPayments{"Ann"}), nullptr);   // not registered
    ASSERT_NE(mdi.openScreen(app::screens::frmMainScreen, app::GoToClient{17}), nullptr);
    ASSERT_TRUE(ws->state.goToClient);
    EXPECT_EQ(ws->state.goToClient->clientIndex, 17);
    ASSERT_EQ(taker->taken.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<app::GoToClient>(taker->taken[0]));
    mdi.openScreen(app::screens::frmMainScreen);   // no request: nothing handed over
    EXPECT_EQ(taker->taken.size(), 1u);

    QDir().mkpath(env.folder() + "/help");
    QFile page(env.folder() + "/help/1010.html");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QList<QUrl> opened;
    platform::desktop::setOpener([&](const QUrl& u) { opened << u; return true; });
    EXPECT_TRUE(mdi.showHelp(1010));
    EXPECT_FALSE(mdi.showHelp(987654));
    platform::desktop::setOpener({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].toLocalFile().endsWith("/help/1010.html"));

    mdi.setStatusText(1, "Counting");
    EXPECT_EQ(mdi.statusPanel(1), "Counting");
}

// Without a printer installed a printout goes to a PDF file the user names;
// declining the file prints nothing.
TEST(ProgramServices, WithoutAPrinterEveryPrintoutOffersAPdfFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::MainMDI mdi(ws->state);
    gridtest::addClients(*ws->state.gDatabase, 20);

    ws->prompt->files.push_back(env.folder() + "/clients");
    auto p = mdi.printer(true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(p->outputFileName(), env.folder() + "/clients.pdf");
    EXPECT_EQ(p->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(ws->prompt->shown.back().kind, "save");
    EXPECT_EQ(mdi.printer(false), nullptr);   // the user declined the file

    // The list printout through it.
    gridtest::FakeServices own;
    GridClients list(ws->state, &own);
    list.show();
    ws->prompt->files.push_back(env.folder() + "/list.pdf");
    QTest::mouseClick(list.cmdPrintScreen, Qt::LeftButton);
    EXPECT_GT(QFileInfo(env.folder() + "/list.pdf").size(), 0);
    list.cmdClose_Click();
}

TEST(ProgramServices, TheListsOwnExport)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    std::vector<ExportRequest> exported;
    std::unique_ptr<GridClients> list(
        createGridClients(ws->state, nullptr, [&](const ExportRequest& r) { exported.push_back(r); }));
    list->cmdXLS_Click();
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_EQ(exported[0].headers.value(2), "Client Name");
}

// The export keeps the windows going while it writes (its progress box and
// Cancel): an Enter, a Space or a click the impatient user gives the list
// meanwhile, or one still waiting when the workbook is done, writes no second
// workbook. Once it is done the button works again.
TEST(ProgramServices, KeysAndClicksGivenWhileTheListExportsStartNoSecondExport)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::ButtonKeys::install();   // Enter presses the button with the focus, as in the program
    gridtest::addClients(*ws->state.gDatabase, 3);
    int exports = 0;
    grids::GridClients* shown = nullptr;
    std::unique_ptr<GridClients> list(createGridClients(ws->state, nullptr, [&](const ExportRequest&) {
        if (++exports > 1) return;
        QPushButton* excel = shown->cmdXLS;
        QTest::keyClick(excel, Qt::Key_Return);
        QTest::keyClick(excel, Qt::Key_Space);
        QTest::mouseClick(excel, Qt::LeftButton);
        QCoreApplication::processEvents();   // as the progress box serves its Cancel
        // Typed as the last rows went out, read once the export is done.
        QCoreApplication::postEvent(excel, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        QCoreApplication::postEvent(excel, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier));
    }));
    shown = list.get();
    list->show();
    QApplication::setActiveWindow(list.get());
    list->cmdXLS->setFocus();
    QTest::mouseClick(list->cmdXLS, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(exports, 1);
    QTest::keyClick(list->cmdXLS, Qt::Key_Return);
    EXPECT_EQ(exports, 2);
    list->cmdClose_Click();
}

// The desktop's opener can take seconds over the workbook before it tells
// that no program opens spreadsheets. Until then the export is still under
// way: its button shows it, and an Enter, a click or a Space given meanwhile
// writes no second workbook; the late report is one box. Then the button
// works again.
TEST(ProgramServices, AWorkbookStillBeingOpenedTakesNoSecondExportAndItsLateReportIsOneBox)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::ButtonKeys::install();
    gridtest::addClients(*ws->state.gDatabase, 3);
    // The user's documents folder, where the workbooks go.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    const QDir exports(home.path() + "/Documents/Dictalyne Exports");
    const auto workbooks = [&] { return exports.entryList({"*.xlsx"}, QDir::Files).size(); };
    // An opener that finds no program only when the test says so.
    testing_support::FakeDesktop d;
    d.install("");
    const QString go = d.dir.path() + "/go";
    d.script("xdg-open", QString("echo \"$@\" >> '%1'\nn=0\nwhile [ ! -f '%2' ] && [ $n -lt 600 ]; do "
                                 "/bin/sleep 0.05; n=$((n+1)); done\nexit 3\n")
                             .arg(d.log("open"), go));
    const auto boxes = [&] {
        int n = 0;
        for (const auto& m : ws->prompt->shown) n += m.text.contains("so it was not opened.");
        return n;
    };

    std::unique_ptr<GridClients> list(createGridClients(ws->state, nullptr));
    list->show();
    QApplication::setActiveWindow(list.get());
    list->cmdXLS->setFocus();
    QTest::mouseClick(list->cmdXLS, Qt::LeftButton);
    EXPECT_EQ(workbooks(), 1);
    EXPECT_FALSE(d.read("open").isEmpty());   // the opener is at work
    EXPECT_FALSE(list->cmdXLS->isEnabled()) << "nothing shows the export under way";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(list->cmdXLS, Qt::Key_Return);
    QTest::keyClick(list->cmdXLS, Qt::Key_Space);
    QTest::mouseClick(list->cmdXLS, Qt::LeftButton);
    EXPECT_EQ(workbooks(), 1);
    EXPECT_EQ(boxes(), 0);

    {
        QFile found(go);   // the opener finds no program
        ASSERT_TRUE(found.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() > 0 && list->cmdXLS->isEnabled(); }, 30000));
    EXPECT_EQ(boxes(), 1);
    EXPECT_EQ(list->cmdXLS->toolTip(), "Export to Excel");

    // Once told, the button writes the next workbook.
    QTest::mouseClick(list->cmdXLS, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes() == 2 && list->cmdXLS->isEnabled(); }, 30000));
    EXPECT_EQ(workbooks(), 2);
    list->cmdClose_Click();
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
}

// Print List's Cancel into a PDF file leaves no file under the chosen name,
// as a cancelled export leaves none: half a list is no printout.
TEST(ProgramServices, ACancelledListPrintoutLeavesNoFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed here";
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::MainMDI mdi(ws->state);
    gridtest::addClients(*ws->state.gDatabase, 300);
    gridtest::FakeServices own;
    GridClients list(ws->state, &own);
    list.show();
    const QString file = env.folder() + "/list.pdf";
    ws->prompt->files.push_back(file);

    // The user presses the progress box's Cancel once the third page is under way.
    bool pressed = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<app::frmProgress*>(w); box && box->isVisible() && !pressed
                && box->lblProgress->text().startsWith("Printing Page 3 of ")) {
                pressed = true;
                QTest::mouseClick(box->cmdCancel, Qt::LeftButton);
            }
    });
    watch.start(0);
    QTest::mouseClick(list.cmdPrintScreen, Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(QFile::exists(file));
    for (const auto& m : ws->prompt->shown) EXPECT_EQ(m.kind, "save") << m.text.toStdString();
    list.cmdClose_Click();
}
