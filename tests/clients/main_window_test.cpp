// The Main Screen inside the main window: registered by name, opened at
// start-up with its counting tabs, activated and deactivated by the MDI area.
#include "app/MainMDI.h"
#include "clients/ClientScreens.h"
#include "clients/frmMainScreen.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportRunner.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"
#include "data/AmountLimit.h"
#include "data/Currency.h"
#include "grids/ListBrowser.h"
#include "app/ScreenNames.h"
#include <QListWidget>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QRadioButton>
#include <QTreeView>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestEnv;

TEST(MainScreenInMainWindow, OpensAtStartUpAndKeepsAnEditWhenLeft)
{
    TestEnv env;
    auto a = env.workstation();
    a->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City) VALUES ('Ann', 'Leeds'), ('Bob', 'Bath')");
    a->state.gDatabase.reset();
    app::MainMDI mdi(a->state);
    clients::registerClientScreens(mdi);
    ASSERT_TRUE(mdi.Load());
    mdi.show();
    auto* s = qobject_cast<clients::frmMainScreen*>(mdi.screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SSTab1->currentIndex(), 0);
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_FALSE(s->runInvoiceTab()->findChildren<QWidget*>().isEmpty());   // the counting side is on its page

    mdi.openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::keyClicks(s->txtCity, "x");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").toString(), "ALPHA");

    // Another child window becomes the active one: the edit waits, its lock held.
    mdi.mdiArea()->setActiveSubWindow(mdi.screens().window(app::screens::frmWelcome));
    QCoreApplication::processEvents();   // the leaving settles once the move is through
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").toString(), "ALPHA");
    mdi.openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    s->cmdCancel_Click();
    EXPECT_TRUE(a->state.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").isNull());
    mdi.mdiArea()->setActiveSubWindow(mdi.screens().window(app::screens::frmWelcome));
    QCoreApplication::processEvents();

    // Coming back starts again from the first client, or from a go-to request.
    a->state.goToClient = app::GoToClient{
        a->state.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Bob'").toLongLong()};
    mdi.openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_FALSE(a->state.goToClient);

    // Print runs the shipped client report for the shown client.
    ASSERT_TRUE(QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/Client_Details.rpt",
                            env.folder() + "/Client_Details.rpt"));
    a->prompt->clear();
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
    int previews = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<reports::PreviewWidget*>(w)) {
            ++previews;
            p->close();
            p->deleteLater();
        }
    EXPECT_EQ(previews, 1);
    mdi.close();
}

namespace {

// The program's main window with the Main Screen open on the clients tab.
struct MainWindow {
    std::unique_ptr<TestEnv::Workstation> ws;
    std::unique_ptr<app::MainMDI> mdi;
    clients::frmMainScreen* s = nullptr;

    explicit MainWindow(TestEnv& env, const QStringList& clientNames)
        : ws(env.workstation())
    {
        for (const QString& n : clientNames)
            ws->state.gDatabase->execute(
                "INSERT INTO Clients ([Client Name], [Billing Method]) VALUES (?, 'Gross')", {n});
        ws->state.gDatabase.reset();
        mdi = std::make_unique<app::MainMDI>(ws->state);
        clients::registerClientScreens(*mdi);
        if (!mdi->Load()) return;
        mdi->show();
        s = qobject_cast<clients::frmMainScreen*>(mdi->screen(app::screens::frmMainScreen));
    }
    ~MainWindow()
    {
        if (mdi) mdi->close();
    }
    // Another child window becomes the active one, then the Main Screen again
    // (which comes to the front as the window events of the switch run).
    void leaveAndComeBack()
    {
        mdi->mdiArea()->setActiveSubWindow(mdi->screens().window(app::screens::frmWelcome));
        mdi->openScreen(app::screens::frmMainScreen);
        QCoreApplication::processEvents();
    }
    // The Main Screen brought to the front on its clients tab.
    void showClientsTab()
    {
        mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
        QCoreApplication::processEvents();
    }
    QComboBox* billTo() const { return s->runInvoiceTab()->findChild<QComboBox*>("cboBilling"); }
};

void clickOption(QRadioButton* o) { QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(8, 8)); }

} // namespace

TEST(MainScreenInMainWindow, ExactlyOneBillingOptionIsAlwaysSelected)
{
    TestEnv env;
    MainWindow w(env, {"Ann"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    ASSERT_TRUE(s->optGross->isChecked());

    // A click on the selected option keeps it selected and starts no edit.
    clickOption(s->optGross);
    EXPECT_TRUE(s->optGross->isChecked());
    EXPECT_EQ(s->mode, app::Mode::Browse);

    // A click on another option selects it alone and starts the edit.
    clickOption(s->optHourly);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_TRUE(s->optHourly->isChecked());
    EXPECT_FALSE(s->optGross->isChecked() || s->optCharacters->isChecked());
    clickOption(s->optHourly);
    EXPECT_TRUE(s->optHourly->isChecked());

    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(w.ws->state.gDatabase->scalar("SELECT [Billing Method] FROM Clients").toString(), "Hourly");
}

TEST(MainScreenInMainWindow, NamesAndAddressesKeepTheirApostrophes)
{
    TestEnv env;
    MainWindow w(env, {"Ann"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    QTest::keyClicks(s->txtCity, "O'Fallon");
    QTest::keyClick(s->txtCity, Qt::Key_Tab);
    EXPECT_EQ(s->txtCity->text(), "O'Fallon");
    QTest::keyClicks(s->cboClientName->lineEdit(), "'s");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    const data::Row r = w.ws->state.gDatabase->rows("SELECT [Client Name], City FROM Clients").front();
    EXPECT_EQ(r[0].toString(), "Ann's");
    EXPECT_EQ(r[1].toString(), "O'Fallon");
}

TEST(MainScreenInMainWindow, MySettingsCancelShowsTheValuesInForce)
{
    TestEnv env;
    MainWindow w(env, {});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    s->SSTab1->setCurrentIndex(3);
    QTest::keyClicks(s->tabMySettings->txtMyName, "Me");
    s->tabMySettings->txtTax->selectAll();
    QTest::keyClicks(s->tabMySettings->txtTax, "7.5");
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    ASSERT_EQ(w.ws->state.gTaxRate, "7.5");

    // Changes typed and chosen, then cancelled.
    s->tabMySettings->txtTax->selectAll();
    QTest::keyClick(s->tabMySettings->txtTax, Qt::Key_Delete);
    QTest::keyClicks(s->tabMySettings->txtTax, "0");
    QTest::mouseClick(s->tabMySettings->chkNetworking, Qt::LeftButton);
    s->tabMySettings->cboInv3->setCurrentIndex(s->tabMySettings->cboInv3->count() - 1);
    QTest::keyClicks(s->tabMySettings->txtMyName, " Typed");
    ASSERT_TRUE(s->tabMySettings->cmdCancelMy->isEnabled());

    QTest::mouseClick(s->tabMySettings->cmdCancelMy, Qt::LeftButton);
    EXPECT_EQ(s->tabMySettings->txtTax->text(), "7.5");
    EXPECT_FALSE(s->tabMySettings->chkNetworking->isChecked());
    EXPECT_EQ(s->tabMySettings->cboInv3->currentText(), w.ws->state.gInvoiceNumberFormat);
    EXPECT_EQ(s->tabMySettings->txtMyName->text(), "Me");
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());

    // A later Apply stores what is shown, not what was cancelled.
    QTest::keyClicks(s->tabMySettings->txtMyCity, "Leeds");
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    EXPECT_EQ(w.ws->settings->read("Options", "Dictalyne", "TaxRate"), "7.5");
    EXPECT_EQ(w.ws->state.gNetworking, "");
}

TEST(MainScreenInMainWindow, BillToKeepsTheChosenClientWhenTheScreenComesBack)
{
    TestEnv env;
    MainWindow w(env, {"Ann", "Bob", "Cy"});
    ASSERT_NE(w.s, nullptr);
    QComboBox* billTo = w.billTo();
    ASSERT_NE(billTo, nullptr);
    w.s->SSTab1->setCurrentIndex(0);
    billTo->setCurrentIndex(billTo->findText("Bob"));
    w.leaveAndComeBack();
    EXPECT_EQ(billTo->currentText(), "Bob");

    // Chosen by the user, then renamed on another workstation while the
    // screen was left: still chosen, under its new name.
    billTo->setFocus();
    QTest::keyClick(billTo, Qt::Key_Up);
    QTest::keyClick(billTo, Qt::Key_Down);
    ASSERT_EQ(billTo->currentText(), "Bob");
    w.mdi->mdiArea()->setActiveSubWindow(w.mdi->screens().window(app::screens::frmWelcome));
    auto beta = env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("UPDATE Clients SET [Client Name] = 'Bob Ltd' WHERE [Client Name] = 'Bob'");
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(billTo->currentText(), "Bob Ltd");

    // A client deleted meanwhile is no longer offered.
    w.mdi->mdiArea()->setActiveSubWindow(w.mdi->screens().window(app::screens::frmWelcome));
    w.ws->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] = 'Bob Ltd'");
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(billTo->currentText(), "");
    EXPECT_EQ(billTo->count(), 2);
}

TEST(MainScreenInMainWindow, RunInvoiceFolderListStartsOpenAtTheCurrentFolder)
{
    TestEnv env;
    MainWindow w(env, {"Ann"});
    ASSERT_NE(w.s, nullptr);
    auto* tree = w.s->runInvoiceTab()->findChild<QTreeView*>("Dir1");
    ASSERT_NE(tree, nullptr);
    const auto path = [](const QModelIndex& i) { return i.data(QFileSystemModel::FilePathRole).toString(); };
    const QModelIndex current = tree->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(QDir(path(current)).canonicalPath(), QDir::current().canonicalPath());
    for (QModelIndex p = current.parent(); p.isValid(); p = p.parent())
        EXPECT_TRUE(tree->isExpanded(p)) << path(p).toStdString();
}

namespace {
// The user's regional settings for one test.
struct Region {
    const QLocale before;
    explicit Region(const QLocale& l) { QLocale::setDefault(l); }
    ~Region() { QLocale::setDefault(before); }
};
} // namespace

TEST(MainScreenInMainWindow, MoneyAndDatesFollowTheRegionalSettings)
{
    Region germany(QLocale(QLocale::German, QLocale::Germany));
    TestEnv env;
    MainWindow w(env, {"Ann"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    data::Database& db = *w.ws->state.gDatabase;
    db.execute("UPDATE Clients SET [Last Payment Date] = '2026-03-07', [Last Payment Amount] = 12345600");
    w.leaveAndComeBack();
    EXPECT_EQ(s->txtPaymentDate->text(), "07.03.2026");
    EXPECT_EQ(s->txtPaymentAmount->text(), QString::fromUtf8("1.234,56\u00A0\u20AC"));

    // "12,50" is twelve and a half here.
    s->txtGrossCost->setFocus();
    QTest::keyClicks(s->txtGrossCost, "12,50");
    QTest::keyClick(s->txtGrossCost, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT [Gross Cost] FROM Clients").toLongLong(), 125000);
    EXPECT_EQ(s->txtGrossCost->text(), QString::fromUtf8("12,50\u00A0\u20AC"));

    // "12.50" is no amount here: refused with the box's message, nothing stored.
    s->txtHourlyCost->setFocus();
    QTest::keyClicks(s->txtHourlyCost, "12.50");
    QTest::keyClick(s->txtHourlyCost, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.ws->prompt->lastText(), "The value of '12.50' is not a valid currency format.");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(db.scalar("SELECT [Hourly Cost] FROM Clients").isNull());
}

namespace {

qint64 clientIndex(data::Database& db, const QString& name)
{
    return db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = ?", {name}).toLongLong();
}

QStringList namesListed(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->itemText(i);
    return out;
}

// Another screen asks the Main Screen to show a client (the clients list, the
// payments lists, the invoice run): the request, then the screen shown on its
// clients tab. The window events that follow are let run, as after any click.
void askFor(app::MainMDI& mdi, qint64 client)
{
    mdi.openScreen(app::screens::frmMainScreen, app::GoToClient{client});
    QCoreApplication::processEvents();
}

void leaveFor(app::MainMDI& mdi, const QString& other)
{
    mdi.mdiArea()->setActiveSubWindow(mdi.screens().window(other));
    QCoreApplication::processEvents();
}

// Shows `box` over the main window and closes it. Where the platform takes the
// screen's window out of the front under a box, the screen is left and comes
// back around it: both are done here as well.
void closeBoxOver(app::MainMDI& mdi, app::RecordScreen& s, QDialog& box)
{
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    QApplication::setActiveWindow(&box);
    QCoreApplication::processEvents();
    EXPECT_TRUE(QApplication::activeModalWidget());
    s.Deactivate();
    box.reject();
    QApplication::setActiveWindow(&mdi);
    QCoreApplication::processEvents();
    s.Activate();
}

} // namespace

// Coming to the front reads the clients again and shows the first in name
// order, or the client another screen asked for: what other workstations
// added, changed or deleted meanwhile shows, a client that is gone is said
// ("Unable to Find Record") and the first shown, and the request is used once.
TEST(MainScreenComingToTheFront, ShowsTheFirstClientOrTheOneAskedForAsTheFileHoldsItNow)
{
    TestEnv env;
    MainWindow w(env, {"Bob", "Cy", "Dee"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    data::Database& db = *w.ws->state.gDatabase;
    auto b = env.workstation("BETA", "2222");
    w.showClientsTab();
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Cy");

    // Browsing Cy; meanwhile the other workstation adds Ann, moves Bob and deletes Dee.
    b->state.gDatabase->execute("INSERT INTO Clients ([Client Name], City, [Billing Method]) VALUES ('Ann', 'Leeds', 'Gross')");
    b->state.gDatabase->execute("UPDATE Clients SET City = 'Bath' WHERE [Client Name] = 'Bob'");
    const qint64 dee = clientIndex(db, "Dee");
    b->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] = 'Dee'");
    w.ws->prompt->clear();
    leaveFor(*w.mdi, app::screens::frmWelcome);
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_EQ(namesListed(s->cboClientName), QStringList({"Ann", "Bob", "Cy"}));
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();
    EXPECT_EQ(s->mode, app::Mode::Browse);

    // Asked for Bob from another screen: Bob as stored now, on the clients tab, the request used.
    s->SSTab1->setCurrentIndex(0);
    leaveFor(*w.mdi, app::screens::frmWelcome);
    askFor(*w.mdi, clientIndex(db, "Bob"));
    EXPECT_EQ(s->SSTab1->currentIndex(), 2);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->txtCity->text(), "Bath");
    EXPECT_FALSE(w.ws->state.goToClient);
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();

    // Asked for Dee, who is gone: said once, the first client shown, the request used.
    leaveFor(*w.mdi, app::screens::frmWelcome);
    askFor(*w.mdi, dee);
    EXPECT_EQ(w.ws->prompt->texts(), QStringList({"Unable to Find Record"}));
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_FALSE(w.ws->state.goToClient);
    EXPECT_EQ(s->mode, app::Mode::Browse);

    // Coming back again starts from the first client with nothing said.
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    w.ws->prompt->clear();
    w.leaveAndComeBack();
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_TRUE(w.ws->prompt->shown.empty());
}

// Going to another window keeps the edit (its lock held, the typed text
// there); once it is cancelled, the client asked for there is shown on coming
// back. A request made while an edit lasts waits: the edit stays, and the
// request is taken when the screen next comes to the front after it.
TEST(MainScreenComingToTheFront, AnEditIsKeptOnLeavingAndARequestWaitsWhileItLasts)
{
    TestEnv env;
    MainWindow w(env, {"Ann", "Bob", "Cy"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    data::Database& db = *w.ws->state.gDatabase;
    const auto holder = [&](const QString& name) {
        return db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = ?", {name});
    };
    w.showClientsTab();
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    ASSERT_EQ(holder("Bob").toString(), "ALPHA");

    leaveFor(*w.mdi, app::screens::frmWelcome);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(holder("Bob").toString(), "ALPHA");
    EXPECT_TRUE(s->txtCity->text().endsWith("x"));
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->mode, app::Mode::Edit);
    s->cmdCancel_Click();
    EXPECT_TRUE(holder("Bob").isNull());
    leaveFor(*w.mdi, app::screens::frmWelcome);
    askFor(*w.mdi, clientIndex(db, "Cy"));
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    EXPECT_EQ(s->mode, app::Mode::Browse);

    // In front, editing Cy: a request for Bob waits.
    QTest::keyClicks(s->txtCity, "y");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    askFor(*w.mdi, clientIndex(db, "Bob"));
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    EXPECT_EQ(s->txtCity->text(), "y");
    EXPECT_EQ(holder("Cy").toString(), "ALPHA");
    ASSERT_TRUE(w.ws->state.goToClient);

    // Left and come back to, the edit is still there and the request waits on.
    leaveFor(*w.mdi, app::screens::frmWelcome);
    EXPECT_EQ(holder("Cy").toString(), "ALPHA");
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    EXPECT_TRUE(w.ws->state.goToClient);
    s->cmdCancel_Click();
    EXPECT_TRUE(holder("Cy").isNull());
    leaveFor(*w.mdi, app::screens::frmWelcome);
    w.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_FALSE(w.ws->state.goToClient);
    EXPECT_TRUE(db.scalar("SELECT City FROM Clients WHERE [Client Name] = 'Cy'").isNull());
}

// A Main Screen opened for a client shows that client on its first showing.
TEST(MainScreenComingToTheFront, AFirstShowingTakesTheRequest)
{
    TestEnv env;
    MainWindow w(env, {"Ann", "Bob"});
    ASSERT_NE(w.s, nullptr);
    data::Database& db = *w.ws->state.gDatabase;
    const auto closeIt = [&] {
        w.mdi->screens().window(app::screens::frmMainScreen)->close();
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.mdi->screen(app::screens::frmMainScreen));
    };
    closeIt();
    w.ws->prompt->clear();
    askFor(*w.mdi, clientIndex(db, "Bob"));
    auto* s = qobject_cast<clients::frmMainScreen*>(w.mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->SSTab1->currentIndex(), 2);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_FALSE(w.ws->state.goToClient);
    EXPECT_TRUE(w.ws->prompt->shown.empty()) << w.ws->prompt->lastText().toStdString();

    closeIt();
    askFor(*w.mdi, 999);
    s = qobject_cast<clients::frmMainScreen*>(w.mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(w.ws->prompt->texts(), QStringList({"Unable to Find Record"}));
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_FALSE(w.ws->state.goToClient);
}

// A box or dialog over the screen is not the user leaving it: the client shown
// and an edit stay as they were when it closes.
TEST(MainScreenComingToTheFront, ABoxOverTheScreenKeepsItsWork)
{
    TestEnv env;
    MainWindow w(env, {"Ann", "Bob"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    data::Database& db = *w.ws->state.gDatabase;
    w.showClientsTab();
    QApplication::setActiveWindow(w.mdi.get());
    const auto boxOver = [&] {
        QDialog box(w.mdi.get());
        closeBoxOver(*w.mdi, *s, box);
    };
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    boxOver();
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->mode, app::Mode::Browse);

    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    boxOver();
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->txtCity->text(), "x");
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Clients WHERE [Client Name] = 'Bob'").toString(), "ALPHA");
}

// Add Payment leaves a request for the shown client that the pop-up's closing
// does not take: the next time the screen comes to the front, however much
// later, it shows that client again rather than the first.
TEST(MainScreenComingToTheFront, AddPaymentsRequestWaitsForTheNextComingToTheFront)
{
    testing_support::ProgramWindow p({"INSERT INTO Clients ([Client Name], [Billing Method]) "
                                      "VALUES ('Ann', 'Gross'), ('Bob', 'Gross'), ('Cy', 'Gross')"});
    auto* s = qobject_cast<clients::frmMainScreen*>(
        p.mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2}));
    ASSERT_NE(s, nullptr);
    QCoreApplication::processEvents();
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Cy");
    int popUps = 0;
    p.mdi->showModal = [&](QDialog& d) {
        ++popUps;
        closeBoxOver(*p.mdi, *s, d);
    };
    QTest::mouseClick(s->cmdPayment, Qt::LeftButton);
    p.mdi->showModal = nullptr;
    QCoreApplication::processEvents();
    ASSERT_EQ(popUps, 1);
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    EXPECT_TRUE(p.ws->state.goToClient);

    QTest::mouseClick(s->cmdFindPrev, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Bob");
    leaveFor(*p.mdi, app::screens::frmWelcome);
    p.mdi->openScreen(app::screens::frmMainScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    EXPECT_FALSE(p.ws->state.goToClient);
}

// Another top-level window taking the focus (a report preview, another
// program) is not another screen of the main window: the edit stays.
TEST(MainScreenComingToTheFront, AnotherTopLevelWindowKeepsTheEdit)
{
    TestEnv env;
    MainWindow w(env, {"Ann", "Bob"});
    ASSERT_NE(w.s, nullptr);
    auto* s = w.s;
    w.showClientsTab();
    QApplication::setActiveWindow(w.mdi.get());
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    {
        QWidget other;
        other.show();
        QApplication::setActiveWindow(&other);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), &other);
        EXPECT_EQ(s->mode, app::Mode::Edit);
    }
    QApplication::setActiveWindow(w.mdi.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->txtCity->text(), "x");
}

// Additional Settings opens the counting settings of the shown client over
// the Main Screen, in the whole program.
TEST(MainScreenInMainWindow, AdditionalSettingsOpensTheCountSettingsOfTheShownClient)
{
    testing_support::ProgramWindow p({"INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('Ann', 'Gross'), "
                                      "('Bob', 'Gross')"});
    auto* s = qobject_cast<clients::frmMainScreen*>(p.mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    p.mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{2});
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Bob");
    QString shown;
    QWidget* over = nullptr;
    p.mdi->showModal = [&](QDialog& d) {
        shown = QString(d.metaObject()->className()) + " " + d.windowTitle();
        over = d.parentWidget();
        d.reject();
    };
    ASSERT_TRUE(s->cmdAddSettings->isEnabled());
    QTest::mouseClick(s->cmdAddSettings, Qt::LeftButton);
    EXPECT_EQ(shown.toStdString(), "counting::frmSettings Additional Settings");
    EXPECT_EQ(over, s);
    EXPECT_EQ(p.ws->state.gClientIndex,
              p.ws->state.gDatabase->scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Bob'").toLongLong());
}

TEST(MainScreenInMainWindow, ANormalExitLeavesNoMarkOfUseBesideTheFile)
{
    testing_support::ProgramWindow p({"INSERT INTO Clients ([Client Name]) VALUES ('Ann')"});
    const QString mark = p.env.dbPath() + "-inuse";
    // While a workstation has the file open, the mark tells upkeep so.
    EXPECT_TRUE(QFile::exists(mark));
    auto other = p.env.workstation("BETA", "2222");
    ASSERT_TRUE(p.mdi->close());
    p.mdi.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(QFile::exists(mark)) << "another workstation still has the file open";
    other.reset();
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(QDir(p.env.folder()).entryList({"Dictalyne.mdb*"}, QDir::Files), QStringList{"Dictalyne.mdb"});
}

namespace {

// The clients list's Client_Summary.rpt printed: the prompt's texts are
// cleared before, so they hold what the print told.
void printClientSummary(testing_support::ProgramWindow& program)
{
    QDir(program.env.folder()).mkpath(".");
    QFile::copy(QString(DICTALYNE_SOURCE_DIR) + "/reports/Client_Summary.rpt", program.env.folder() + "/Client_Summary.rpt");
    auto* list = qobject_cast<grids::ListBrowser*>(program.mdi->openScreen(app::screens::GridClients));
    ASSERT_NE(list, nullptr);
    int row = -1;
    for (int i = 0; i < list->gridReports->count(); ++i)
        if (list->gridReports->item(i)->text() == "Client_Summary.rpt") row = i;
    ASSERT_GE(row, 0);
    list->gridReports_Click(row);
    program.ws->prompt->clear();
    QTest::mouseClick(list->cmdPrint, Qt::LeftButton);
}

} // namespace

// A report whose total passes the largest amount is shown with its rows all
// the same, the total as "###", and the user is told why, from the clients list.
TEST(MainWindowReports, ATotalPastTheLargestAmountSaysSo)
{
    const QString largest = QString::number(data::Currency::largest().raw());
    const QByteArray ann = ("INSERT INTO Clients ([Client Name], Balance, [Select]) VALUES ('Ann', " + largest + ", 'x1111')").toUtf8();
    const QByteArray bob = ("INSERT INTO Clients ([Client Name], Balance, [Select]) VALUES ('Bob', " + largest + ", 'x1111')").toUtf8();
    testing_support::ProgramWindow program({ann.constData(), bob.constData()});
    printClientSummary(program);
    EXPECT_EQ(program.ws->prompt->texts(), QStringList{data::amountTooLargeText()});
    reports::PreviewWidget* preview = program.mdi->reportRunner().lastPreview();
    ASSERT_NE(preview, nullptr);
    QStringList texts;
    for (const reports::PageItem& it : preview->pages().page(0).items) texts << it.text;
    EXPECT_TRUE(texts.contains("Ann")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("Bob")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("###")) << texts.join(" | ").toStdString();
}

// The program's preview asks for its export file and tells a failed export
// through the program's prompt, as every other box of the program does.
TEST(MainWindowReports, ThePreviewAsksAndTellsThroughTheProgramsPrompt)
{
    testing_support::ProgramWindow program({"INSERT INTO Clients ([Client Name], Balance, [Select]) VALUES ('Ann', 100, 'x1111')"});
    printClientSummary(program);
    reports::PreviewWidget* preview = program.mdi->reportRunner().lastPreview();
    ASSERT_NE(preview, nullptr);
    ui::ScriptedPrompt& prompt = *program.ws->prompt;
    prompt.clear();
    prompt.files = {program.env.folder() + "/no such folder/Client_Summary.pdf"};
    QTest::mouseClick(preview->findChild<QToolButton*>("cmdExport"), Qt::LeftButton);
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].kind, "save");
    EXPECT_EQ(prompt.shown[0].title, "Export Report");
    EXPECT_EQ(prompt.shown[1].kind, "message");
    EXPECT_EQ(prompt.shown[1].title, ui::kErrorTitle);
}

// A client name longer than the name box takes (from an older file, or
// written by another workstation) shows whole and stays whole when another
// box of the client is edited and saved; typing a name still stops at 100.
TEST(MainScreenInMainWindow, ALongerStoredClientNameShowsAndSavesWholeWhileTypingStopsAtTheLimit)
{
    const QString name = QString("Ann of the long name ").repeated(6);   // 126 characters
    const QByteArray row = "INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('" + name.toUtf8() + "', 'Gross')";
    testing_support::ProgramWindow p({row.constData()});
    auto* s = qobject_cast<clients::frmMainScreen*>(p.mdi->screen(app::screens::frmMainScreen));
    ASSERT_NE(s, nullptr);
    p.mdi->openScreen(app::screens::frmMainScreen, app::MainScreenTab{0});
    QCoreApplication::processEvents();
    EXPECT_EQ(s->cboClientName->currentText().toStdString(), name.toStdString());

    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Browse) << p.ws->prompt->texts().join(" / ").toStdString();
    EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT [Client Name] FROM Clients").toString().toStdString(),
              name.toStdString());
    EXPECT_EQ(p.ws->state.gDatabase->scalar("SELECT City FROM Clients").toString(), "x");

    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    ASSERT_EQ(s->mode, app::Mode::Add);
    s->cboClientName->setFocus();
    QTest::keyClicks(s->cboClientName, QString(120, QChar('b')));
    EXPECT_EQ(s->cboClientName->currentText().size(), 100);
}
