// The counting tabs and dialogs driven as a user would: the document list,
// the run's checks and prompts, the snapshot taken when it starts, cancel,
// the word-count tab and the two settings dialogs.
#include "counting/InvoiceRunTab.h"
#include "counting/WordCountTab.h"
#include "counting/frmSettings.h"
#include "counting/frmSettings2.h"
#include "CountingFixtures.h"
#include "data/Recordset.h"
#include "data/AmountLimit.h"
#include "app/Application.h"
#include "support/FailingStatements.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"
#include "ui/FolderTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QTest>
#include <QTreeView>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace counting;
using counting_test::model;
using data::Currency;
using testing_support::TestEnv;

namespace {

struct TabFixture : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    app::AppState& st = ws->state;
    data::Database& db = *st.gDatabase;
    counting_test::ModelLibrary docs;
    QString folder = env.folder() + "/docs";
    CountingState counting;
    std::unique_ptr<data::Recordset> clients;
    QStringList status0, status1;
    bool editing = false;
    std::vector<qint64> shownInvoices;
    std::unique_ptr<InvoiceRunTab> tab;

    void SetUp() override
    {
        docs.byName["a.doc"] = model({"Hello world", "", "A *bold* word", ""});
        docs.byName["b.doc"] = model({"One two three"});
        docs.byName["c.doc"] = model({"Four *five* six"});
        for (const char* n : {"a.doc", "b.doc", "notes.txt", "Letters/c.doc"}) counting_test::touch(folder + "/" + n);
        st.gTaxRate = "8";
        st.gInvoiceNumberFormat = "No leading Zeros";
    }

    qint64 addClient(const QString& name, const QString& method, const QString& extra = {})
    {
        db.execute("INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost], [Hourly Cost]) "
                   "VALUES (?, ?, ?, ?)",
                   {name, method, Currency::fromUnits(2).toVariant(), Currency::fromUnits(40).toVariant()});
        const qint64 id = db.lastInsertId();
        if (!extra.isEmpty()) db.execute("UPDATE Clients SET " + extra + " WHERE [Index] = ?", {id});
        return id;
    }

    // The Main Screen as the tab sees it: the clients recordset, whether it
    // is editing, and the status texts and new invoices recorded.
    MainScreenAccess access()
    {
        MainScreenAccess a;
        a.clientsRecordset = [this] { return clients.get(); };
        a.editing = [this] { return editing; };
        a.statusText = [this](int panel, const QString& t) { (panel == 0 ? status0 : status1) << t; };
        a.showNewInvoice = [this](qint64 i) { shownInvoices.push_back(i); };
        return a;
    }

    void makeTab()
    {
        clients = std::make_unique<data::Recordset>(st.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
        tab = std::make_unique<InvoiceRunTab>(st, counting, access());
        tab->setOpener(docs.opener());
        for (int i = 0; i < clients->recordCount(); ++i) {
            clients->setAbsolutePosition(i);
            tab->cboBilling->addItem(clients->text("Client Name"));
        }
        if (clients->recordCount() > 0) clients->moveFirst();
        tab->setDirPath(folder);
    }

    void pick(const QString& name)
    {
        tab->cboBilling->setCurrentText(name);
        tab->cboBilling_Click();
    }

    QStringList listed() const
    {
        QStringList out;
        for (const auto& e : tab->entries()) out << e.name;
        return out;
    }
    int count(const char* table) { return db.scalar(QString("SELECT COUNT(*) FROM ") + table).toInt(); }
    QStringList descriptions()
    {
        QStringList out;
        for (const auto& r : db.rows("SELECT [Item Description] FROM InvoiceItems ORDER BY [Index]")) out << r[0].toString();
        return out;
    }
};

} // namespace

TEST_F(TabFixture, DocumentListTicksAndSubfolders)
{
    makeTab();
    EXPECT_EQ(listed(), (QStringList{"a.doc", "b.doc"}));
    EXPECT_EQ(status1.last(), "2 Files");
    EXPECT_TRUE(tab->isTicked(0) && tab->isTicked(1));
    EXPECT_TRUE(tab->lstFiles->item(0)->text().startsWith("a.doc    1KB    "));

    tab->cmdClear_Click();
    EXPECT_FALSE(tab->isTicked(0) || tab->isTicked(1));
    tab->cmdAll_Click();
    EXPECT_TRUE(tab->isTicked(0) && tab->isTicked(1));

    tab->setTicked(0, false);
    tab->cmdSubfolders_Click();
    tab->cmdSubfolders_Click();   // a second press adds nothing twice
    EXPECT_EQ(listed(), (QStringList{"a.doc", "b.doc", "Letters/c.doc"}));
    EXPECT_TRUE(tab->isTicked(0) && tab->isTicked(2));
    EXPECT_EQ(status1.last(), "3 Files");

    tab->setDirPath(folder + "/missing");
    EXPECT_EQ(tab->lstFiles->count(), 0);
    EXPECT_EQ(status1.last(), "0 Files");

    EXPECT_EQ(tab->lstFiles->width(), 4095 / 15);
    tab->cmdExpand_Click();
    EXPECT_EQ(tab->lstFiles->geometry(), QRect(8, 56, 457, 274));
    EXPECT_EQ(tab->cmdExpand->text(), ">|<");
    tab->cmdExpand_Click();
    EXPECT_EQ(tab->lstFiles->x(), 192);
    EXPECT_EQ(tab->cmdExpand->text(), "<>");
    EXPECT_EQ(tab->cmdExpand->toolTip(), "Expand File List");
}

// The folders shown under a folder of the folder list, as the user sees them.
QStringList shownFolders(QTreeView* tree, const QModelIndex& parent)
{
    QStringList names;
    for (int r = 0; r < tree->model()->rowCount(parent); ++r)
        names << tree->model()->index(r, 0, parent).data().toString();
    return names;
}

// A transcription office makes a folder for each day's work while the
// program runs: the folder list shows it as soon as the user opens the branch
// it is in, and forgets a folder removed meanwhile. Nothing watches the disk
// meanwhile: an idle program stays idle.
TEST_F(TabFixture, AnOpenedBranchShowsTheFoldersThereNow)
{
    QDir().mkpath(folder + "/2026-12-15");
    makeTab();
    const QModelIndex docs = tab->Dir1->currentIndex();
    ASSERT_TRUE(docs.isValid());
    tab->Dir1->expand(docs);
    EXPECT_EQ(shownFolders(tab->Dir1, docs), (QStringList{"2026-12-15", "Letters"}));

    QDir().mkpath(folder + "/2026-12-16");
    QDir(folder).rmdir("2026-12-15");
    tab->Dir1->collapse(docs);
    tab->Dir1->expand(docs);
    EXPECT_EQ(shownFolders(tab->Dir1, docs), (QStringList{"2026-12-16", "Letters"}));

    // Chosen in the list, the new folder's documents are listed.
    counting_test::touch(folder + "/2026-12-16/today.doc");
    tab->Dir1->setCurrentIndex(tab->Dir1->model()->index(0, 0, docs));
    EXPECT_EQ(QDir(tab->listedFolder()), QDir(folder + "/2026-12-16"));
    ASSERT_EQ(tab->lstFiles->count(), 1);
    EXPECT_TRUE(tab->lstFiles->item(0)->text().startsWith("today.doc"));

    // A folder made below the one shown is reached by its path too.
    QDir().mkpath(folder + "/2026-12-17/Court");
    tab->setDirPath(folder + "/2026-12-17/Court");
    EXPECT_EQ(QDir(tab->Dir1->currentIndex().data(QFileSystemModel::FilePathRole).toString()),
              QDir(folder + "/2026-12-17/Court"));

    EXPECT_TRUE(tab->findChildren<QFileSystemWatcher*>().isEmpty());
}

// A path typed into the folder list and Enter go to that folder, relative to
// the one shown or whole; a path that leads nowhere is told, and the list
// stays where it was.
TEST_F(TabFixture, APathTypedIntoTheFolderListGoesThereOrIsToldAsNotFound)
{
    QDir().mkpath(folder + "/Letters/2026");
    counting_test::touch(folder + "/Letters/2026/dec.doc");
    makeTab();
    struct Case {
        const char* name;
        QString typed;
        QString listed;       // empty: told as not found, the list stays
    };
    const Case cases[] = {
        {"a whole path", folder + "/Letters/2026", folder + "/Letters/2026"},
        {"a path that leads nowhere", folder + "/Letters/2025", {}},
        {"the path of a document", folder + "/b.doc", {}},
        {"a path from the folder shown", "./2026/", folder + "/Letters/2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tab->setDirPath(folder + "/Letters");
        ws->prompt->clear();
        tab->Dir1->setFocus();
        QTest::keyClicks(tab->Dir1, c.typed);
        QTest::keyClick(tab->Dir1, Qt::Key_Return);
        if (c.listed.isEmpty()) {
            EXPECT_EQ(ws->prompt->shown.size(), 1u);
            EXPECT_TRUE(ws->prompt->lastText().contains("was not found")) << ws->prompt->lastText().toStdString();
            EXPECT_EQ(QDir(tab->listedFolder()), QDir(folder + "/Letters"));
        } else {
            EXPECT_TRUE(ws->prompt->shown.empty()) << ws->prompt->lastText().toStdString();
            EXPECT_EQ(QDir(tab->listedFolder()), QDir(c.listed));
            EXPECT_EQ(QDir(tab->Dir1->currentIndex().data(QFileSystemModel::FilePathRole).toString()), QDir(c.listed));
        }
    }
    // Letters typed without a path still find a folder of the list by its name.
    tab->show();
    tab->setDirPath(folder);
    tab->Dir1->expand(tab->Dir1->currentIndex());
    QTest::keyClicks(tab->Dir1, "Lett");
    EXPECT_EQ(tab->Dir1->currentIndex().data().toString(), "Letters");
}

TEST_F(TabFixture, RunChecksComeBeforeAnythingIsWritten)
{
    makeTab();
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "A Client Name must be selected before an Invoice can be generated.");
    tab->cboBilling->addItem("Ghost");
    tab->cboBilling->setCurrentText("Ghost");
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Client records exist in your database. Enter Client records and try again.");

    addClient("Acme", "Gross");
    makeTab();
    pick("Acme");
    tab->cmdClear_Click();
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Files are Selected");
    tab->setDirPath(folder + "/missing");
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "No Files are Listed");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
    EXPECT_EQ(count("Invoices"), 0);
}

// "Bill To:" after another workstation renamed the client chosen: the run
// says so and shows the new name, which the next run bills; opening the list
// reads the clients again, the one chosen kept under its new name.
TEST_F(TabFixture, BillToFollowsAClientRenamedOrAddedElsewhere)
{
    addClient("Acme", "Gross");
    const qint64 baker = addClient("Baker", "Gross");
    makeTab();
    tab->show();
    pick("Baker");
    const auto offered = [this] {
        QStringList out;
        for (int i = 0; i < tab->cboBilling->count(); ++i) out << tab->cboBilling->itemText(i);
        return out;
    };
    auto beta = env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("UPDATE Clients SET [Client Name] = 'Baker Ltd' WHERE [Index] = ?", {baker});
    ws->prompt->clear();
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "The client Baker has been renamed Baker Ltd on another workstation. Bill To: now "
                                      "shows its new name: press Count and Preview Invoice again to bill it.");
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(offered(), (QStringList{"Acme", "Baker Ltd"}));
    EXPECT_EQ(tab->cboBilling->currentText(), "Baker Ltd");
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_EQ(db.scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {shownInvoices[0]}).toString(), "Baker Ltd");

    beta->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Cole')");
    beta->state.gDatabase->execute("UPDATE Clients SET [Client Name] = 'Baker & Co' WHERE [Index] = ?", {baker});
    tab->cboBilling->showPopup();
    EXPECT_EQ(offered(), (QStringList{"Acme", "Baker & Co", "Cole"}));
    EXPECT_EQ(tab->cboBilling->currentText(), "Baker & Co");
    tab->cboBilling->hidePopup();

    // A client deleted elsewhere is not offered again once the run has looked for it.
    beta->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {baker});
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "Unable to find the selected Client.");
    EXPECT_EQ(offered(), (QStringList{"Acme", "Cole"}));
}

TEST_F(TabFixture, HourlyRunAsksForTheHours)
{
    const qint64 gamma = addClient("Gamma", "Hourly");
    makeTab();
    pick("Gamma");
    ws->prompt->inputs = {QString(""), std::nullopt, QString("abc"), QString("2.5")};
    tab->cmdRunInvoice_Click();   // empty answer: ends silently
    tab->cmdRunInvoice_Click();   // Cancel: the same
    EXPECT_TRUE(ws->prompt->texts().filter("valid number").isEmpty());
    tab->cmdRunInvoice_Click();
    EXPECT_EQ(ws->prompt->lastText(), "Enter a valid number for hours worked.");
    EXPECT_EQ(count("Invoices"), 0);

    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_EQ(ws->prompt->shown.back().kind, "input");
    EXPECT_EQ(ws->prompt->shown.back().text, "Enter the total number of hours work for the selected client.");
    EXPECT_EQ(ws->prompt->shown.back().title, "Hours");
    EXPECT_EQ(descriptions(), (QStringList{"a.doc:  4 Gross Lines", "b.doc:  1 Gross Lines", "2.5 Hours at $40.00/Hour"}));
    EXPECT_EQ(db.scalar("SELECT [Invoice Number] FROM Invoices WHERE [Index] = ?", {shownInvoices[0]}).toString(),
              QString::number(shownInvoices[0]));
    ASSERT_TRUE(st.goToClient);
    EXPECT_EQ(st.goToClient->clientIndex, gamma);
    // Back to idle.
    EXPECT_FALSE(tab->cmdRunInvoice->isHidden());
    EXPECT_TRUE(tab->cmdCancelCount->isHidden());
    EXPECT_TRUE(tab->ProgressBar1->isHidden());
    EXPECT_FALSE(counting.busy());
}

TEST_F(TabFixture, BrowsingDuringTheRunChangesNeitherClientNorDocuments)
{
    const qint64 acme = addClient("Acme", "Gross", "FontBold = 1");
    addClient("Zed", "Gross");
    makeTab();
    pick("Acme");
    // While the run lets events run, the user moves to another client and unticks everything.
    MainScreenAccess watched = access();
    watched.statusText = [this](int, const QString& t) {
        if (!t.startsWith("Working")) return;
        clients->moveLast();
        tab->cmdClear_Click();
    };
    tab->setAccess(watched);
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM Invoices").toLongLong(), acme);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Client Name] = 'Acme'").toInt(), 2);
    EXPECT_EQ(descriptions(), (QStringList{"a.doc:  4 Gross Lines at $2.00/Lines (w/4 font changes)",
                                           "b.doc:  1 Gross Lines at $2.00/Lines"}));
}

TEST_F(TabFixture, CancelDuringTheRunLeavesNoInvoice)
{
    addClient("Acme", "Gross", "FontBold = 1");
    makeTab();
    pick("Acme");
    MainScreenAccess watched = access();
    watched.statusText = [this](int, const QString& t) {
        if (t.startsWith("Working")) {
            EXPECT_FALSE(tab->cmdCancelCount->isHidden());
            EXPECT_TRUE(tab->cmdRunInvoice->isHidden());
            tab->cmdCancelCount->click();
        }
    };
    tab->setAccess(watched);
    tab->cmdRunInvoice_Click();
    EXPECT_TRUE(shownInvoices.empty());
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(count("InvoiceItems"), 0);
    EXPECT_FALSE(counting.countCancelled);
    EXPECT_FALSE(tab->cmdRunInvoice->isHidden());
    EXPECT_TRUE(ws->prompt->shown.empty());
}

TEST_F(TabFixture, UnreadableDocumentIsReportedByName)
{
    addClient("Acme", "Gross");
    docs.byName.remove("b.doc");
    makeTab();
    pick("Acme");
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_TRUE(ws->prompt->lastText().contains("b.doc: The file is damaged.")) << ws->prompt->lastText().toStdString();
    EXPECT_EQ(descriptions()[1], "b.doc:  not counted, the document could not be read");
}

// A document whose name holds ".doc" before its end is counted and billed by
// its own file name: the list's line cut after its first ".doc" would name
// "my.doc", a file that does not exist.
TEST_F(TabFixture, ADocumentNamedWithDocInsideIsCountedByItsOwnName)
{
    addClient("Acme", "Gross");
    docs.byName["my.document.doc"] = model({"Seven words are in this line"});
    counting_test::touch(folder + "/my.document.doc");
    makeTab();
    ASSERT_TRUE(listed().contains("my.document.doc")) << listed().join(", ").toStdString();
    pick("Acme");
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    const QStringList billed = descriptions().filter("my.");
    ASSERT_EQ(billed.size(), 1) << descriptions().join(" | ").toStdString();
    EXPECT_TRUE(billed[0].startsWith("my.document.doc")) << billed[0].toStdString();
    EXPECT_FALSE(billed[0].contains("not counted")) << billed[0].toStdString();
}

// The document list scrolls sideways far enough to show its longest entry
// whole with five blanks after it, and no further.
TEST_F(TabFixture, TheDocumentListScrollsToItsLongestEntryAndFiveBlanks)
{
    const QString longName = QString("a very long document name that the narrow list cannot show at once").repeated(2) + ".doc";
    counting_test::touch(folder + "/" + longName);
    makeTab();
    tab->resize(600, 400);
    tab->show();
    QListWidget* list = tab->findChild<QListWidget*>("lstFiles");
    ASSERT_NE(list, nullptr);
    int longest = -1;
    for (int r = 0; r < list->count(); ++r)
        if (list->item(r)->text().startsWith(longName)) longest = r;
    ASSERT_GE(longest, 0);
    const QFontMetrics fm(list->font());
    const QString text = list->item(longest)->text();
    EXPECT_EQ(tab->horizontalExtent(), fm.horizontalAdvance(text + "     "));
    QCoreApplication::processEvents();
    const QRect row = list->visualItemRect(list->item(longest));
    // The row reaches five blanks past the end of its text, and the list scrolls to the row's end.
    // The row as a list draws it without the extent: its check box, margins and text.
    QListWidget plain;
    plain.setFont(list->font());
    auto* same = new QListWidgetItem(text, &plain);
    same->setFlags(same->flags() | Qt::ItemIsUserCheckable);
    same->setCheckState(Qt::Checked);
    const int drawn = plain.sizeHintForIndex(plain.model()->index(0, 0)).width();
    EXPECT_EQ(row.width(), drawn + fm.horizontalAdvance("     "));
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), row.width() - list->viewport()->width());
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
}

// Every ticked document is made a normal file before it is counted: a
// read-only one becomes writable. One whose attributes cannot be changed is
// still counted, and the user is told which it was and why.
TEST_F(TabFixture, DocumentsAreMadeNormalFilesAndOneThatCannotBeIsTold)
{
    addClient("Acme", "Gross");
    const QString readOnly = folder + "/a.doc";
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    makeTab();
    pick("Acme");
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_TRUE(QFile::permissions(readOnly) & QFile::WriteOwner);
    EXPECT_TRUE(ws->prompt->texts().filter("attributes").isEmpty());

    // A document on a medium that keeps its attributes.
    QStringList asked;
    tab->setAttributeReset([&](const QString& path, QString* why) {
        asked << QFileInfo(path).fileName();
        if (!path.endsWith("/b.doc")) return true;
        *why = "Read-only file system";
        return false;
    });
    pick("Acme");
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 2u);
    EXPECT_EQ(asked, QStringList({"a.doc", "b.doc"}));
    const QStringList told = ws->prompt->texts().filter("attributes");
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith("The attributes of this document could not be set to those of a normal file"))
        << told[0].toStdString();
    EXPECT_TRUE(told[0].endsWith("\n\nb.doc: Read-only file system")) << told[0].toStdString();
    // It is counted all the same.
    EXPECT_EQ(descriptions().filter(QRegularExpression("^b\\.doc:  \\d+ Gross Lines")).size(), 2);
}

// The client or the business's own details that cannot be read stop the run
// before anything is written, with the cause: no invoice is written without
// them, nor is a client the file could not read said to be missing.
TEST_F(TabFixture, AClientOrDetailsThatCannotBeReadStopTheRunBeforeAnythingIsWritten)
{
    addClient("Acme", "Gross");
    db.execute("INSERT INTO Options (Name, City) VALUES ('Typist Ltd', 'Leeds')");
    makeTab();
    pick("Acme");
    for (const char* table : {"Options", "Clients"}) {
        SCOPED_TRACE(table);
        ws->prompt->clear();
        {
            const auto broken = testing_support::FailingStatements::reads(env.dbPath(), table);
            tab->cmdRunInvoice_Click();
            EXPECT_EQ(ws->prompt->shown.size(), 1u);
            EXPECT_TRUE(ws->prompt->lastText().startsWith(app::Application::kFailureText)) << ws->prompt->lastText().toStdString();
            EXPECT_TRUE(shownInvoices.empty());
            EXPECT_FALSE(tab->cmdRunInvoice->isHidden());
        }
        EXPECT_EQ(count("Invoices"), 0);
        EXPECT_EQ(count("InvoiceItems"), 0);
    }
    tab->cmdRunInvoice_Click();
    ASSERT_EQ(shownInvoices.size(), 1u);
    EXPECT_EQ(db.scalar("SELECT [My Name] FROM Invoices").toString(), "Typist Ltd");
}

// A price past the largest amount (a rate near it times the lines, or times
// the hours) is told, nothing of the invoice is written, and the tab is
// ready for the next run.
TEST_F(TabFixture, APricePastTheLargestAmountIsToldAndNothingIsWritten)
{
    const struct { const char* client; const char* method; const char* hours; } cases[] = {
        {"Lines", "Gross", nullptr},
        {"Hours", "Hourly", "3"},
    };
    for (const auto& c : cases) {
        const qint64 id = addClient(c.client, c.method);
        db.execute("UPDATE Clients SET [Gross Cost] = ?, [Hourly Cost] = ? WHERE [Index] = ?",
                   {Currency::largest().toVariant(), Currency::largest().toVariant(), id});
    }
    makeTab();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.client);
        ws->prompt->shown.clear();
        if (c.hours) ws->prompt->inputs = {QString(c.hours)};
        pick(c.client);
        EXPECT_NO_THROW(tab->cmdRunInvoice_Click());
        EXPECT_TRUE(shownInvoices.empty());
        EXPECT_EQ(count("Invoices"), 0);
        EXPECT_EQ(count("InvoiceItems"), 0);
        EXPECT_TRUE(ws->prompt->lastText().contains(data::amountTooLargeText())) << ws->prompt->lastText().toStdString();
        EXPECT_FALSE(tab->cmdRunInvoice->isHidden());
        EXPECT_TRUE(tab->cmdCancelCount->isHidden());
        EXPECT_TRUE(tab->ProgressBar1->isHidden());
        EXPECT_FALSE(counting.busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(TabFixture, BillToPickMovesTheClientUnlessTheClientsTabIsEditing)
{
    addClient("Acme", "Gross");
    addClient("Zed", "Gross");
    makeTab();
    int shown = 0;
    MainScreenAccess watched = access();
    watched.showCurrentClient = [&shown] { ++shown; };
    tab->setAccess(watched);
    pick("Zed");
    EXPECT_EQ(clients->text("Client Name"), "Zed");
    EXPECT_EQ(shown, 1);
    editing = true;
    pick("Acme");
    EXPECT_EQ(clients->text("Client Name"), "Zed");
    EXPECT_EQ(shown, 1);
}

namespace {

struct WordCountFixture : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation();
    app::AppState& st = ws->state;
    counting_test::ModelLibrary docs;
    CountingState counting;
    QStringList status;
    std::unique_ptr<WordCountTab> tab;
    QString doc = env.folder() + "/docs/a.doc";

    void SetUp() override
    {
        docs.byName["a.doc"] = model({"Hello world", "", "A *bold* word", ""});
        counting_test::touch(doc);
        tab = std::make_unique<WordCountTab>(st, counting);
        tab->setOpener(docs.opener());
        tab->setStatusText([this](const QString& t) { status << t; });
    }
    QString stat(int n) const { return tab->lblstat[size_t(n - 1)]->text(); }
};

} // namespace

TEST_F(WordCountFixture, ChecksBeforeCounting)
{
    tab->cmdCount_Click();
    EXPECT_EQ(ws->prompt->lastText(), "Select a file name.");
    EXPECT_EQ(ws->prompt->lastTitle(), "Error Message");
    tab->txtFilePath->setText(env.folder() + "/none.doc");
    tab->cmdCount_Click();
    EXPECT_EQ(ws->prompt->lastText(), "Selected File does not exist at displayed location.");
    EXPECT_EQ(ws->prompt->lastTitle(), "Error Mesage");
    EXPECT_FALSE(QFile::exists(env.folder() + "/TempDocs"));
    EXPECT_EQ(stat(1), "");

    ws->prompt->files = {QString()};
    tab->cmdSelect_Click();   // cancelled dialog: nothing
    EXPECT_EQ(tab->txtFilePath->text(), env.folder() + "/none.doc");
}

TEST_F(WordCountFixture, CountsOneDocument)
{
    st.settings->write("Options", "Dictalyne", "FontBold", "1");
    tab->txtCharacters->setText("10");
    tab->txtCostCharacter->setText("0.10");
    tab->txtCostGross->setText("0.5");
    ws->prompt->files = {doc};
    tab->cmdSelect_Click();
    EXPECT_EQ(tab->txtFilePath->text(), doc);
    EXPECT_EQ(stat(1), "19");
    EXPECT_EQ(stat(2), "22");
    EXPECT_EQ(stat(3), "4");
    EXPECT_EQ(stat(4), "2");
    EXPECT_EQ(stat(5), "2");
    EXPECT_EQ(stat(6), "5");
    EXPECT_EQ(stat(7), "1");
    EXPECT_EQ(stat(8), "2");      // bold changes, one each
    for (int n = 9; n <= 16; ++n) EXPECT_EQ(stat(n), "N/A") << n;
    EXPECT_EQ(tab->lblCharacterCount->text(), "19");
    EXPECT_EQ(tab->lblCharacterCost->text(), "$0.19");
    EXPECT_EQ(tab->lblGrossCount->text(), "2");
    EXPECT_EQ(tab->lblGrossCost->text(), "$1.00");
    EXPECT_FALSE(QFile::exists(env.folder() + "/TempDocs"));
    EXPECT_EQ(status.last(), "");
    EXPECT_FALSE(tab->cmdCount->isHidden());
    EXPECT_TRUE(tab->ProgressBar2->isHidden());
}

TEST_F(WordCountFixture, CancelDuringTheFontCountChangesNoLabel)
{
    st.settings->write("Options", "Dictalyne", "FontBold", "1");
    tab->txtFilePath->setText(doc);
    tab->setStatusText([this](const QString& t) {
        if (t.startsWith("Working")) tab->cmdCancelCount2->click();
    });
    tab->cmdCount_Click();
    EXPECT_EQ(stat(1), "");
    EXPECT_FALSE(counting.countCancelled);
    EXPECT_FALSE(tab->cmdCount->isHidden());
    EXPECT_TRUE(QFile::exists(env.folder() + "/TempDocs/a.doc"));
}

TEST_F(WordCountFixture, UnreadableDocumentSaysSoAndCountsNothingOfTheDocumentBefore)
{
    // A document counted first, then a damaged one: the damaged one's count
    // completes with zeros, so no earlier figure stays beside its path.
    st.settings->write("Options", "Dictalyne", "FontBold", "1");
    tab->txtCharacters->setText("10");
    tab->txtCostCharacter->setText("0.10");
    tab->txtCostGross->setText("0.5");
    tab->txtFilePath->setText(doc);
    tab->cmdCount_Click();
    ASSERT_EQ(stat(1), "19");
    ASSERT_EQ(tab->lblGrossCost->text(), "$1.00");

    const QString damaged = env.folder() + "/docs/half.doc";
    counting_test::touch(damaged);
    tab->txtFilePath->setText(damaged);
    tab->cmdCount_Click();
    EXPECT_EQ(ws->prompt->lastText(), "Error The file is damaged.");
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(stat(n), "0") << n;
    for (int n = 9; n <= 16; ++n) EXPECT_EQ(stat(n), "N/A") << n;
    EXPECT_EQ(tab->lblCharacterCount->text(), "");
    EXPECT_EQ(tab->lblCharacterCost->text(), "$0.00");
    EXPECT_EQ(tab->lblGrossCount->text(), "");
    EXPECT_EQ(tab->lblGrossCost->text(), "$0.00");
    // The copy made for the count does not stay behind.
    EXPECT_FALSE(QFile::exists(env.folder() + "/TempDocs"));
    EXPECT_FALSE(tab->cmdCount->isHidden());
    EXPECT_TRUE(tab->ProgressBar2->isHidden());
}

// The checked document is made a normal file before it is counted; one
// whose attributes cannot be changed is counted as it is, and the user told.
TEST_F(WordCountFixture, TheDocumentIsMadeANormalFileOrTheUserIsTold)
{
    QFile::setPermissions(doc, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    tab->txtFilePath->setText(doc);
    tab->cmdCount_Click();
    EXPECT_TRUE(QFile::permissions(doc) & QFile::WriteOwner);
    EXPECT_EQ(stat(1), "19");
    EXPECT_TRUE(ws->prompt->texts().isEmpty()) << ws->prompt->lastText().toStdString();

    tab->setAttributeReset([](const QString&, QString* why) {
        *why = "Operation not permitted";
        return false;
    });
    tab->cmdCount_Click();
    EXPECT_EQ(stat(1), "19");
    EXPECT_EQ(ws->prompt->lastText().toStdString(),
              "The attributes of this document could not be set to those of a normal file (a read-only document "
              "stays read-only). It was counted as it is:\n\na.doc: Operation not permitted");
    EXPECT_EQ(ws->prompt->lastTitle(), "Dictalyne");
}

TEST_F(WordCountFixture, NumberCheckAndOneCountAtATime)
{
    tab->txtCostGross->setText("abc");
    EXPECT_FALSE(tab->NumberCheck(tab->txtCostGross));
    EXPECT_EQ(ws->prompt->lastText(), "The entry of 'abc' is not a valid number.");
    EXPECT_EQ(tab->txtCostGross->text(), "abc");
    tab->txtCostGross->setText("1,500");
    EXPECT_TRUE(tab->NumberCheck(tab->txtCostGross));

    ASSERT_TRUE(counting.begin());
    EXPECT_FALSE(tab->cmdCount->isEnabled());
    EXPECT_FALSE(tab->cmdSelect->isEnabled());
    counting.end();
    EXPECT_TRUE(tab->cmdCount->isEnabled());
}

// Settings the file cannot give are neither shown as the client's nor
// applied over them: said, and the dialog can only be cancelled.
TEST(CountSettings, SettingsThatCannotBeReadAreNeitherShownNorApplied)
{
    TestEnv env;
    auto ws = env.workstation();
    app::AppState& st = ws->state;
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], FontItalic) VALUES ('Acme', 1)");
    st.gClientIndex = st.gDatabase->lastInsertId();
    const auto broken = testing_support::FailingStatements::reads(env.dbPath(), "Clients");
    frmSettings dlg(st);
    ASSERT_EQ(ws->prompt->shown.size(), 1u);
    EXPECT_TRUE(ws->prompt->lastText().startsWith("The client's settings could not be read: "))
        << ws->prompt->lastText().toStdString();
    EXPECT_FALSE(dlg.cmdApply->isEnabled());
    EXPECT_TRUE(dlg.cmdCancel->isEnabled());
}

TEST(CountSettings, ClientDialog)
{
    TestEnv env;
    auto ws = env.workstation();
    app::AppState& st = ws->state;
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], FontItalic) VALUES ('Acme', 1)");
    st.gClientIndex = st.gDatabase->lastInsertId();
    {
        frmSettings dlg(st);
        EXPECT_EQ(dlg.windowTitle(), "Additional Settings");
        EXPECT_TRUE(dlg.chkItalic->isChecked());
        EXPECT_FALSE(dlg.chkBold->isChecked());
        EXPECT_EQ(dlg.cboValue->currentText(), "2");    // empty weight shows 2
        dlg.chkBold->setChecked(true);
        dlg.chkNotes->setChecked(true);
        dlg.cboValue->setCurrentText("5");
        dlg.cmdApply_Click();
    }
    const auto row = st.gDatabase->rows("SELECT FontBold, FontItalic, FontValue, FootNote, HeadFooter FROM Clients")[0];
    EXPECT_EQ(row[0].toInt(), 1);
    EXPECT_EQ(row[1].toInt(), 1);
    EXPECT_EQ(row[2].toInt(), 5);
    EXPECT_EQ(row[3].toInt(), 1);          // the column the invoice run reads
    EXPECT_TRUE(row[4].isNull());
    EXPECT_TRUE(st.gClientCountSettings.FontBold);
    EXPECT_EQ(st.gClientCountSettings.FontValue, 5);
    EXPECT_TRUE(st.gClientCountSettings.FootNote);

    {
        frmSettings dlg(st);
        dlg.chkBold->setChecked(false);
        dlg.cmdCancel_Click();
    }
    EXPECT_EQ(st.gDatabase->scalar("SELECT FontBold FROM Clients").toInt(), 1);

    // A client being added: the shared record only.
    st.gClientIndex = 0;
    st.gClientCountSettings = {};
    {
        frmSettings dlg(st);
        EXPECT_FALSE(dlg.chkBold->isChecked());
        EXPECT_EQ(dlg.cboValue->currentText(), "2");
        dlg.chkSize->setChecked(true);
        dlg.cmdApply_Click();
    }
    EXPECT_TRUE(st.gClientCountSettings.FontSize);
    EXPECT_EQ(st.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE FontSize = 1").toInt(), 0);
}

// A stored client whose settings columns are empty shows unticked boxes and a
// weight of 2; Apply stores what it shows, so the row no longer holds empties.
TEST(CountSettings, ApplyFillsAClientsEmptySettings)
{
    TestEnv env;
    auto ws = env.workstation();
    app::AppState& st = ws->state;
    st.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Acme')");
    st.gClientIndex = st.gDatabase->lastInsertId();
    {
        frmSettings dlg(st);
        EXPECT_EQ(dlg.cboValue->currentText(), "2");
        dlg.cmdApply_Click();
    }
    const auto row = st.gDatabase->rows("SELECT FontName, FontBold, FontItalic, FontSize, FontCaps, FontSub, "
                                        "FontSuper, FontStrike, FontUnderline, FootNote, FontValue FROM Clients")[0];
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_FALSE(row[i].isNull()) << i;
        EXPECT_EQ(row[i].toInt(), 0) << i;
    }
    EXPECT_EQ(row[10].toInt(), 2);
}

TEST(CountSettings, ProgramWideDialogStoresEachClick)
{
    TestEnv env;
    auto ws = env.workstation();
    frmSettings2 dlg(ws->state);
    EXPECT_FALSE(dlg.chkBold->isChecked());
    EXPECT_FALSE(ws->settings->exists("Options", "Dictalyne", "FontBold"));
    dlg.chkBold->click();
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "FontBold"), "1");
    dlg.chkBold->click();
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "FontBold"), "0");
    dlg.chkNotes->click();
    EXPECT_EQ(ws->settings->read("Options", "Dictalyne", "FootNotes"), "1");
    frmSettings2 again(ws->state);
    EXPECT_TRUE(again.chkNotes->isChecked());
}

// A price past the largest amount: the count still completes and returns to
// idle, no price is shown (neither a wrong one nor the last document's), and
// the user is told why, in every region.
TEST_F(WordCountFixture, APricePastTheLargestAmountIsToldAndTheCountCompletes)
{
    testing_support::inEveryRegion([&](const testing_support::Region& region) {
        ws->prompt->clear();
        tab->txtCharacters->setText("65");
        tab->txtCostCharacter->setText(testing_support::typedAmount("0.10", region.locale));
        tab->txtCostGross->setText(testing_support::typedAmount("0.5", region.locale));
        tab->txtFilePath->setText(doc);
        tab->cmdCount_Click();
        ASSERT_TRUE(ws->prompt->shown.empty());
        const QString largest = data::Currency::largest().format(region.locale);
        tab->txtCharacters->setText("1");
        tab->txtCostCharacter->setText(largest);
        tab->txtCostGross->setText(largest);
        for (QLineEdit* box : {tab->txtCharacters, tab->txtCostCharacter, tab->txtCostGross}) EXPECT_TRUE(tab->NumberCheck(box));
        tab->cmdCount_Click();
        EXPECT_EQ(tab->lblCharacterCount->text(), "19");
        EXPECT_EQ(tab->lblCharacterCost->text(), "");
        EXPECT_EQ(tab->lblGrossCount->text(), "2");
        EXPECT_EQ(tab->lblGrossCost->text(), "");
        EXPECT_EQ(stat(1), "19");
        EXPECT_EQ(ws->prompt->texts(), QStringList{data::amountTooLargeText()});
        EXPECT_FALSE(tab->cmdCount->isHidden());
        EXPECT_TRUE(tab->ProgressBar2->isHidden());
        EXPECT_TRUE(tab->cmdCancelCount2->isHidden());
        EXPECT_FALSE(counting.busy());
        EXPECT_FALSE(QFile::exists(env.folder() + "/TempDocs"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // A rate typed past the largest amount is told as too large, not as no number.
        ws->prompt->clear();
        const QString over = region.locale.toString(qlonglong(922337203685478));
        tab->txtCostGross->setText(over);
        EXPECT_FALSE(tab->NumberCheck(tab->txtCostGross));
        EXPECT_EQ(ws->prompt->lastText(), ui::amountRefusal(over, QString()));
        EXPECT_TRUE(ws->prompt->lastText().contains("too large")) << ws->prompt->lastText().toStdString();
    });
}

// The Check Document tab's rate boxes keep their text as typed when left
// ("0.1" is not rewritten as "$0.10") and price with every decimal typed; a
// fifth decimal is refused instead of pricing with a rate nobody typed.
TEST_F(WordCountFixture, RatesStayAsTypedAndKeepEveryDecimal)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        const QString fifth = typedAmount("0.01255", region.locale);
        tab->txtCostGross->setText(fifth);
        EXPECT_FALSE(tab->NumberCheck(tab->txtCostGross));
        EXPECT_EQ(ws->prompt->lastText(),
                  "The value of '" + fifth + "' has more than four decimals. Enter at most four decimals.");
        EXPECT_EQ(tab->txtCostGross->text(), fifth);

        tab->txtCharacters->setText("10");
        const struct {
            QLineEdit* box;
            QString typed;
        } rates[] = {{tab->txtCostGross, typedAmount("0.1", region.locale)},
                     {tab->txtCostGross, Currency::parse("0.1")->format(region.locale)},
                     {tab->txtCostCharacter, typedAmount("0.0125", region.locale)},
                     {tab->txtCostGross, typedAmount("1.5", region.locale)}};
        for (const auto& r : rates) {
            r.box->setText(r.typed);
            EXPECT_TRUE(tab->NumberCheck(r.box)) << r.typed.toStdString();
            EXPECT_EQ(r.box->text(), r.typed);
        }
        tab->txtFilePath->setText(doc);
        tab->cmdCount_Click();
        // 19 characters at $0.0125 per 10: 0.02375, rounded once to the cent; 2 lines at $1.50.
        EXPECT_EQ(tab->lblCharacterCost->text(), ui::moneyText(*Currency::parse("0.02")));
        EXPECT_EQ(tab->lblGrossCost->text(), ui::moneyText(*Currency::parse("3")));
    });
}

// Both "Additional Settings" dialogs open in the middle of the screen, not
// over the middle of the window they were opened from.
TEST(CountSettings, BothDialogsOpenInTheMiddleOfTheScreen)
{
    TestEnv env;
    auto ws = env.workstation();
    QWidget owner;
    owner.setGeometry(0, 0, 200, 150);   // a small window in the screen's corner
    owner.show();
    const QPoint middle = owner.screen()->availableGeometry().center();
    const auto opened = [&](QDialog& dlg) {
        dlg.show();
        QCoreApplication::processEvents();
        const QPoint at = dlg.geometry().center();
        dlg.close();
        return at;
    };
    {
        frmSettings dlg(ws->state, &owner);
        const QPoint at = opened(dlg);
        EXPECT_LE(std::abs(at.x() - middle.x()), 2) << "frmSettings";
        EXPECT_LE(std::abs(at.y() - middle.y()), 2) << "frmSettings";
    }
    {
        frmSettings2 dlg(ws->state, &owner);
        const QPoint at = opened(dlg);
        EXPECT_LE(std::abs(at.x() - middle.x()), 2) << "frmSettings2";
        EXPECT_LE(std::abs(at.y() - middle.y()), 2) << "frmSettings2";
    }
}
