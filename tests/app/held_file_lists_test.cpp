// The lists while another program holds the database file whole: a command
// the file refuses tells it once and leaves the list as it was shown (its
// page, its count, its search typed), and nothing of it moves the user
// elsewhere; once the file is free the same command does its work.
#include "HeldFileRows.h"
#include "app/MainMDI.h"
#include "app/ScreenRegistry.h"
#include "grids/ListBrowser.h"
#include "program/ScreenCatalogue.h"
#include "support/BusyFile.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using testing_support::BusyWaiterDoubleInPlace;
using testing_support::HeldFile;
using testing_support::TestEnv;

namespace {

// The whole program on a file with a row of every list, no screen open yet.
struct Program {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    app::MainMDI mdi{ws->state};

    Program()
    {
        data::Database& db = *ws->state.gDatabase;
        for (int i = 1; i <= 5; ++i)
            db.execute("INSERT INTO Clients ([Client Name], City) VALUES (?, 'Leeds')", {QString("Client %1").arg(i)});
        testing_support::addDeletable(db);
        ws->state.gDatabase.reset();
        app::registerProgramScreens(mdi);
        EXPECT_TRUE(mdi.Load());
        mdi.show();
        QCoreApplication::processEvents();
    }
    ~Program() { mdi.screens().closeAll(); }
    grids::ListBrowser* open(const QString& name)
    {
        auto* l = qobject_cast<grids::ListBrowser*>(mdi.openScreen(name));
        QCoreApplication::processEvents();
        return l;
    }
    QStringList told() const
    {
        QStringList out;
        for (const auto& s : ws->prompt->shown)
            if (s.kind == "message" && s.buttons == ui::Buttons::Ok) out << s.text;
        return out;
    }
    bool inFront(QWidget* screen) const
    {
        const QMdiSubWindow* front = mdi.mdiArea()->activeSubWindow();
        return front && front->widget() == screen;
    }
};

// Every cell of the page the list shows, and its count.
QStringList shownPage(grids::ListBrowser& l)
{
    QStringList out{l.Label8->text()};
    for (int r = 1; r < l.gridRows(); ++r) {
        QStringList row;
        for (int c = 0; c < l.MSFlexGrid1->columnCount(); ++c) row << l.gridText(r, c);
        out << row.join('|');
    }
    return out;
}

const QStringList kLists{app::screens::GridClients,      app::screens::GridInvoice,
                         app::screens::GridInvoiceArch,  app::screens::GridPayment,
                         app::screens::GridPaymentArch,  app::screens::GridExpenditures,
                         app::screens::GridExpendituresArch, app::screens::GridRoutines};

} // namespace

// Refresh Grid, and the list coming to the front again, while the file is
// held whole: the page stays as it was shown, never blank rows under the
// count; Refresh Grid tells the busy file once. Once the file is free the
// rows show, and Refresh Grid reads them without a word.
TEST(HeldFileLists, ARereadTheFileRefusesKeepsThePageShown)
{
    const struct {
        const char* name;
        std::function<void(Program&, grids::ListBrowser&)> before;   // with the file free
        std::function<void(Program&, grids::ListBrowser&, const QString& name)> act;   // with the file held
        int told;   // how often the busy file is told
    } ways[] = {
        {"Refresh Grid", [](Program&, grids::ListBrowser&) {},
         [](Program&, grids::ListBrowser& l, const QString&) { QTest::mouseClick(l.cmdRefGrid, Qt::LeftButton); }, 1},
        // A click on the list's window behind: its rows are read again as it
        // comes back, a read the user did not ask for, which tells nothing.
        {"the list clicked to the front again",
         [](Program& p, grids::ListBrowser&) { p.mdi.openScreen(app::screens::frmWelcome); },
         [](Program& p, grids::ListBrowser&, const QString& name) {
             p.mdi.mdiArea()->setActiveSubWindow(p.mdi.screens().window(name));
         },
         0},
    };
    for (const auto& way : ways) {
        for (const QString& name : kLists) {
            SCOPED_TRACE(name.toStdString() + ", " + way.name);
            Program p;
            grids::ListBrowser* l = p.open(name);
            ASSERT_TRUE(l);
            ASSERT_EQ(p.mdi.screens().window(name)->widget(), l);
            const QStringList page = shownPage(*l);
            ASSERT_GE(page.size(), 2) << "no rows to show";
            ASSERT_TRUE(page[1].contains(QRegularExpression("\\w"))) << page.join('\n').toStdString();
            way.before(p, *l);
            QCoreApplication::processEvents();
            p.ws->prompt->clear();
            {
                BusyWaiterDoubleInPlace waiter;
                HeldFile other(p.env.dbPath(), HeldFile::Hold::Whole);
                ASSERT_TRUE(other.holding());
                way.act(p, *l, name);
                QCoreApplication::processEvents();
                EXPECT_EQ(p.told().join(" | ").count(data::fileBusyText()), way.told) << p.told().join(" | ").toStdString();
                EXPECT_EQ(p.told().size(), way.told) << p.told().join(" | ").toStdString();
                EXPECT_EQ(shownPage(*l), page) << "the page did not stay as it was shown";
            }
            QCoreApplication::processEvents();
            EXPECT_EQ(shownPage(*l), page) << "the rows do not show once the file is free";
            p.ws->prompt->clear();
            QTest::mouseClick(l->cmdRefGrid, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
            EXPECT_EQ(shownPage(*l), page);
        }
    }
}

// A list's Entry Form while the file is held whole: the entry screen cannot
// read its rows, and the command is refused whole: the busy file told once,
// no entry screen left open blank, the list open and in front with the search
// typed into it. Once the file is free Entry Form opens the entry screen in
// the list's place.
TEST(HeldFileLists, AnEntryFormTheFileRefusesLeavesTheListAsItWas)
{
    const struct {
        QString list, entry;
    } cases[] = {
        {app::screens::GridInvoice, app::screens::frmInvoice},
        {app::screens::GridInvoiceArch, app::screens::frmInvoiceArchive},
        {app::screens::GridExpenditures, app::screens::frmExpenditures},
        {app::screens::GridExpendituresArch, app::screens::frmExpendituresArchive},
        {app::screens::GridClients, app::screens::frmMainScreen},
        {app::screens::GridRoutines, app::screens::frmRoutines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Program p;
        QPointer<grids::ListBrowser> l = p.open(c.list);
        ASSERT_TRUE(l);
        // The Main Screen stands open from the start; the others are opened by the command.
        const bool entryOpen = p.mdi.screens().isOpen(c.entry);
        ASSERT_TRUE(l->cmdEntryForm->isVisible() && l->cmdEntryForm->isEnabled());
        l->txtValue->setFocus();
        QTest::keyClicks(l->txtValue, "Zed");
        p.ws->prompt->clear();
        {
            BusyWaiterDoubleInPlace waiter;
            HeldFile other(p.env.dbPath(), HeldFile::Hold::Whole);
            ASSERT_TRUE(other.holding());
            QTest::mouseClick(l->cmdEntryForm, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(p.told().join(" | ").toStdString(), data::fileBusyText().toStdString());
            ASSERT_TRUE(l) << "the list closed";
            EXPECT_TRUE(p.mdi.screens().isOpen(c.list)) << "the list closed";
            EXPECT_EQ(p.mdi.screens().isOpen(c.entry), entryOpen) << "the entry screen stands blank in the list's place";
            EXPECT_TRUE(p.inFront(l)) << "the list is not in front";
            EXPECT_EQ(l->txtValue->text(), "Zed") << "the search typed went";
        }
        QCoreApplication::processEvents();
        p.ws->prompt->clear();
        QTest::mouseClick(l->cmdEntryForm, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.told().isEmpty()) << p.told().join(" | ").toStdString();
        EXPECT_TRUE(p.mdi.screens().isOpen(c.entry));
        EXPECT_FALSE(p.mdi.screens().isOpen(c.list));
    }
}
