// The counting tabs on the real Main Screen: the pages are filled, "Bill To:"
// lists the clients, and a run bills the client picked there.
#include "clients/frmMainScreen.h"
#include "counting/InvoiceRunTab.h"
#include "counting/MainScreenTabs.h"
#include "counting/WordCountTab.h"
#include "CountingFixtures.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace counting;

// Runs one invoice from client rows in the database through to the stored invoice, using the tabs
// attached to a real screen. Clients and the document are set up before the screen exists, and the
// callback collects the index of each invoice shown. The picked client and the recordset's current
// client are then made to differ before the run.
TEST(MainScreenTabs, PlugIntoTheMainScreen)
{
    testing_support::TestEnv env;
    auto ws = env.workstation();
    app::AppState& st = ws->state;
    // Costs are stored in ten-thousandths, so 10000 is $1.00 and 20000 is $2.00; the different
    // rates let the billed line show whose rate was used.
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], [Billing Method], [Gross Cost]) VALUES "
                          "('Zed', 'Gross', 10000), ('Acme', 'Gross', 20000)");
    const QString folder = env.folder() + "/docs";
    counting_test::touch(folder + "/a.doc");
    counting_test::ModelLibrary docs;
    // The file on disk only gets the name listed; the text counted comes from this model, matched
    // by file name.
    docs.byName["a.doc"] = counting_test::model({"Hello world"});

    clients::frmMainScreen screen(st);
    std::vector<qint64> shown;
    const CountingTabs tabs = attachCountingTabs(screen.countingHost(), st, [&shown](qint64 i) { shown.push_back(i); });
    ASSERT_TRUE(tabs.invoiceTab && tabs.wordCountTab && tabs.state);
    EXPECT_TRUE(screen.runInvoiceTab()->isAncestorOf(tabs.invoiceTab));
    EXPECT_TRUE(screen.checkDocumentTab()->isAncestorOf(tabs.wordCountTab));
    ASSERT_EQ(tabs.invoiceTab->cboBilling->count(), 2);

    tabs.invoiceTab->setOpener(docs.opener());
    tabs.invoiceTab->setDirPath(folder);
    EXPECT_GT(tabs.invoiceTab->horizontalExtent(), 0);
    // No closing while a count runs.
    tabs.state->begin();
    EXPECT_FALSE(screen.close());
    // Ends the count begun by hand, so the run below can begin its own.
    tabs.state->end();

    tabs.invoiceTab->cboBilling->setCurrentText("Zed");
    tabs.invoiceTab->cboBilling_Click();
    EXPECT_EQ(screen.clientsRecordset()->text("Client Name"), "Zed");
    // Browsing the clients afterwards does not change who is billed.
    ASSERT_TRUE(screen.clientsRecordset()->findFirst("[Client Name] = ?", {"Acme"}));
    screen.FillTxtBoxes();
    tabs.invoiceTab->cmdRunInvoice_Click();
    ASSERT_EQ(shown.size(), 1u) << ws->prompt->lastText().toStdString();
    EXPECT_EQ(st.gDatabase->scalar("SELECT [Client Name] FROM Invoices").toString(), "Zed");
    // One line of text at Zed's rate; Acme's would read $2.00.
    EXPECT_EQ(st.gDatabase->scalar("SELECT [Item Description] FROM InvoiceItems").toString(),
              "a.doc:  1 Gross Lines at $1.00/Lines");
}
