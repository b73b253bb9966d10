// The invoice run end to end on real .doc and .wpd files read by the
// document engine: list the folder, pick the client, count, check the rows.
// The counts are the engine's for the shared fixtures (tests/fixtures/wordproc).
#include "clients/frmAddBilling.h"
#include "counting/InvoiceRunTab.h"
#include "counting/WordCountTab.h"
#include "data/Recordset.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace counting;
using data::Currency;
using testing_support::TestEnv;

namespace {

// Real documents are copied into a temporary folder, a client is written to a fresh database, and
// the Run Invoice tab is driven through its own widgets and click handler. The results are then
// read back from the invoice tables instead of from the tab. The first test checks rows, totals
// and untouched documents for each billing setup. The second enters a rate through the billing
// pop-up and requires the run and the Check Document tab to reach the same price. Both need the
// client row in place before the tab is built, and both skip when a fixture is absent.
const char* const kDocs[] = {"blank_paragraphs.doc", "bold_word.doc", "notes.doc", "wp_features.wpd"};

// The two lists run in parallel, one element for each invoice item row in order. An hourly invoice
// has one more row than it has documents.
struct Expected {
    QStringList descriptions;
    QStringList prices;     // "" for none
};

// The Run Invoice tab over `folder` for the file's one client, "Client", with
// `documents` listed: the run's new invoice, 0 when it made none.
qint64 runInvoice(app::AppState& st, const QString& folder, int documents)
{
    // The recordset is opened here, so the client must already be in the database. The callbacks
    // below hold references to these locals; the tab is declared last and is therefore destroyed
    // first.
    data::Recordset clients(st.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
    CountingState counting;
    MainScreenAccess access;
    access.clientsRecordset = [&clients] { return &clients; };
    qint64 shown = 0;
    access.showNewInvoice = [&shown](qint64 i) { shown = i; };
    InvoiceRunTab tab(st, counting, access);
    tab.cboBilling->addItem("Client");
    tab.setDirPath(folder);
    // This is EXPECT because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_EQ(tab.lstFiles->count(), documents);
    // The result is read straight after this call, so the whole run has to finish inside it. If
    // the run makes no invoice, showNewInvoice is not called and 0 is returned.
    tab.cmdRunInvoice_Click();
    return shown;
}


} // namespace

TEST(FixtureRun, EachBillingMethodOnRealDocuments)
{
    for (const char* n : kDocs)
        if (!QFile::exists(testing_support::fixturePath(QString("wordproc/") + n)))
            GTEST_SKIP() << "fixture " << n << " missing";

    struct Case {
        const char* method;
        const char* setColumns;
        // The answer to the hours prompt; nullopt queues no answer.
        std::optional<QString> hours;
        Expected expected;
        const char *subTotal, *tax;
    };
    // Money columns set by SQL hold ten-thousandths: 10000 is $1.00, 5000 is $0.50 and 300000 is
    // $30.00. Character prices are count / CharactersPerLine x rate, so 38 characters cost 38 / 10
    // x 0.50 = 1.90. The four prices add up to 12.80, and 8% of that is 1.024, stored as 1.02. In
    // the Gross case 6 font changes on a 65-character line come to less than a line, and the price
    // stays at whole lines.
    const Case cases[] = {
        {"Gross", "[Gross Cost] = 10000, CharactersPerLine = 65, [Blank Lines] = 0, FontBold = 1, FontValue = 3",
         std::nullopt,
         {{"blank_paragraphs.doc:  3 Gross Lines at $1.00/Lines", "bold_word.doc:  1 Gross Lines at $1.00/Lines (w/6 font changes)",
           "notes.doc:  2 Gross Lines at $1.00/Lines", "wp_features.wpd:  9 Gross Lines at $1.00/Lines (w/6 font changes)"},
          {"3", "1", "2", "9"}},
         "15", "1.20"},
        {"Character", "[Character Cost] = 5000, CharactersPerLine = 10, [Blank Spaces] = 1", std::nullopt,
         {{"blank_paragraphs.doc:  38 Characters at $0.50/10 Characters",
           "bold_word.doc:  43 Characters at $0.50/10 Characters", "notes.doc:  84 Characters at $0.50/10 Characters",
           "wp_features.wpd:  91 Characters at $0.50/10 Characters"},
          {"1.90", "2.15", "4.20", "4.55"}},
         "12.80", "1.02"},
        // The notes' characters are billed too when the client's count includes notes.
        {"Character", "[Character Cost] = 5000, CharactersPerLine = 10, [Blank Spaces] = 1, FootNote = 1", std::nullopt,
         {{"blank_paragraphs.doc:  38 Characters at $0.50/10 Characters",
           "bold_word.doc:  43 Characters at $0.50/10 Characters", "notes.doc:  209 Characters at $0.50/10 Characters",
           "wp_features.wpd:  109 Characters at $0.50/10 Characters"},
          {"1.90", "2.15", "10.45", "5.45"}},
         "19.95", "1.60"},
        {"Character", "[Character Cost] = 5000, CharactersPerLine = 10, [Blank Spaces] = 0, FootNote = 1", std::nullopt,
         {{"blank_paragraphs.doc:  32 Characters at $0.50/10 Characters",
           "bold_word.doc:  35 Characters at $0.50/10 Characters", "notes.doc:  172 Characters at $0.50/10 Characters",
           "wp_features.wpd:  94 Characters at $0.50/10 Characters"},
          {"1.60", "1.75", "8.60", "4.70"}},
         "16.65", "1.33"},
        {"Hourly", "[Hourly Cost] = 300000, FootNote = 1", QString("1.5"),
         {{"blank_paragraphs.doc:  5 Gross Lines", "bold_word.doc:  1 Gross Lines", "notes.doc:  4 Gross Lines",
           "wp_features.wpd:  11 Gross Lines", "1.5 Hours at $30.00/Hour"},
          {"", "", "", "", "45"}},
         "45", "3.60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Each case gets its own database, which keeps "Client" the sole client and lets the
        // UPDATE below go without a WHERE.
        TestEnv env;
        auto ws = env.workstation();
        app::AppState& st = ws->state;
        st.gTaxRate = "8";
        const QString folder = env.folder() + "/docs";
        // QFile::copy does not create the target folder.
        QDir().mkpath(folder);
        for (const char* n : kDocs)
            ASSERT_TRUE(QFile::copy(testing_support::fixturePath(QString("wordproc/") + n), folder + "/" + n));
        st.gDatabase->execute("INSERT INTO Clients ([Client Name], [Billing Method]) VALUES ('Client', ?)",
                              {QString(c.method)});
        st.gDatabase->execute(QString("UPDATE Clients SET ") + c.setColumns);
        // Queued before the run starts, because the prompt is answered while the click handler is
        // still running.
        if (c.hours) ws->prompt->inputs = {*c.hours};
        const qint64 shown = runInvoice(st, folder, 4);
        ASSERT_NE(shown, 0) << ws->prompt->lastText().toStdString();

        const auto rows = st.gDatabase->rows(
            "SELECT [Item ID], [Item Description], [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ? "
            "ORDER BY [Index]",
            {shown});
        // This must stop the test on a mismatch, since the loop below indexes the expected lists
        // by row.
        ASSERT_EQ(int(rows.size()), c.expected.descriptions.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][0].toString(), QString::number(i + 1));
            EXPECT_EQ(rows[i][1].toString(), c.expected.descriptions[int(i)]);
            const QString price = c.expected.prices[int(i)];
            // A document row on an hourly invoice has a NULL price, not zero; the hours row
            // carries the amount.
            if (price.isEmpty()) EXPECT_TRUE(rows[i][2].isNull());
            else EXPECT_EQ(Currency::fromRaw(rows[i][2].toLongLong()), *Currency::parse(price));
        }
        const auto inv = st.gDatabase->rows("SELECT SubTotal, Tax, [Select] FROM Invoices WHERE [Index] = ?", {shown});
        EXPECT_EQ(Currency::fromRaw(inv[0][0].toLongLong()), *Currency::parse(c.subTotal));
        EXPECT_EQ(Currency::fromRaw(inv[0][1].toLongLong()), *Currency::parse(c.tax));
        // The new invoice is left marked with the name of the workstation that ran it.
        EXPECT_EQ(inv[0][2].toString(), "ALPHA");
        // The documents are read where they are and never changed.
        for (const char* n : kDocs) {
            QFile a(folder + "/" + n), b(testing_support::fixturePath(QString("wordproc/") + n));
            ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            EXPECT_EQ(a.readAll(), b.readAll()) << n;
        }
    }
}

// A rate below the cent typed into the billing pop-up is stored as typed, and
// the invoice run and the Check Document tab (the same rate typed there)
// price the same real document alike, to the cent, in every region.
TEST(FixtureRun, CheckDocumentTheRunAndTheStoredRateAgree)
{
    const QString doc = "wp_features.wpd";
    if (!QFile::exists(testing_support::fixturePath("wordproc/" + doc))) GTEST_SKIP() << "fixture missing";
    using namespace testing_support;
    // The rates show up rounding that comes too early. 9 lines at 0.0125 make 0.1125, so 0.11, but
    // a rate first cut to 0.01 would give 0.09. Likewise 9 x 1.2345 = 11.1105 gives 11.11, where
    // 1.23 would give 11.07. 91 characters at 0.0003 make 0.00273, which rounds to 0.00.
    const struct {
        const char* method;
        const char* rate;
        const char* expected;   // the exact price rounded once to the cent
    } cases[] = {
        {"Gross", "0.0125", "0.11"},       // 9 lines
        {"Character", "0.0125", "0.11"},   // 91 characters, 10 to a line
        {"Gross", "1.2345", "11.11"},
        {"Character", "0.0003", "0.00"},
    };
    inEveryRegion([&](const Region& region) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.method) + " at " + c.rate);
            TestEnv env;
            auto ws = env.workstation();
            app::AppState& st = ws->state;
            const QString folder = env.folder() + "/docs";
            QDir().mkpath(folder);
            ASSERT_TRUE(QFile::copy(testing_support::fixturePath("wordproc/" + doc), folder + "/" + doc));
            // No rate is set here, so the one found later can only come from the pop-up.
            st.gDatabase->execute("INSERT INTO Clients ([Client Name], [Billing Method], CharactersPerLine, "
                                  "[Blank Lines], [Blank Spaces]) VALUES ('Client', ?, 10, 0, 1)",
                                  {QString(c.method)});
            const bool gross = QString(c.method) == "Gross";
            // The rate as a user of this region would type it, with the region's own number
            // format.
            const QString typed = typedAmount(c.rate, region.locale);
            {
                clients::frmAddBilling billing(st, "Client");
                QTest::keyClicks(gross ? billing.txtGrossCost : billing.txtCharacterCost, typed);
                QTest::mouseClick(billing.cmdOK, Qt::LeftButton);
                ASSERT_EQ(billing.result(), QDialog::Accepted) << ws->prompt->lastText().toStdString();
            }
            // All four decimals must survive: 0.0125 is stored as 125, not as the 100 of a rounded
            // cent.
            EXPECT_EQ(Currency::fromRaw(st.gDatabase->scalar(gross ? "SELECT [Gross Cost] FROM Clients"
                                                                   : "SELECT [Character Cost] FROM Clients")
                                            .toLongLong()),
                      *Currency::parse(c.rate));

            const qint64 shown = runInvoice(st, folder, 1);
            ASSERT_NE(shown, 0) << ws->prompt->lastText().toStdString();
            // One document on a Gross or Character invoice makes a single item row, so its Unit
            // Price is the whole bill.
            const Currency billed = Currency::fromRaw(
                st.gDatabase->scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ?", {shown}).toLongLong());

            CountingState counting;
            WordCountTab check(st, counting);
            // These settings repeat the client's columns: 10 characters to a line, spaces counted,
            // blank lines not. If they differed, the two prices could differ for reasons other
            // than the rate.
            check.txtCharacters->setText("10");
            check.chkspace->setChecked(true);
            check.chkLine->setChecked(false);
            QLineEdit* rateBox = gross ? check.txtCostGross : check.txtCostCharacter;
            rateBox->setText(typed);
            // setText does not raise editingFinished as typing and leaving the box would, so the
            // check is called by hand.
            ASSERT_TRUE(check.NumberCheck(rateBox));
            EXPECT_EQ(rateBox->text(), typed);   // left as typed
            check.txtFilePath->setText(folder + "/" + doc);
            check.cmdCount_Click();
            const QString priced = (gross ? check.lblGrossCost : check.lblCharacterCost)->text();

            EXPECT_EQ(billed, *Currency::parse(c.expected));
            // The label holds formatted text, so the expected amount goes through moneyText to
            // take the current region's form.
            EXPECT_EQ(priced, ui::moneyText(*Currency::parse(c.expected)));
        }
    });
}
