// The invoice run end to end on small documents, one fixture client per
// billing method: the rows it writes, cancel, failure and unreadable documents.
#include "counting/InvoiceRun.h"
#include "data/RecordLock.h"
#include "invoices/InvoicePosting.h"
#include "CountingFixtures.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace counting;
using counting_test::model;
using data::Currency;
using testing_support::TestEnv;

namespace {

Currency money(const char* t) { return *Currency::parse(t); }

struct RunFixture : ::testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    counting_test::ModelLibrary docs;
    QString folder = env.folder() + "/docs";
    bool cancel = false;

    void SetUp() override
    {
        // a.doc: 4 lines, 2 of them blank, one bold word (2 bold changes).
        docs.byName["a.doc"] = model({"Hello world", "", "A *bold* word", ""});
        docs.byName["b.doc"] = model({"Never billed"});
        docs.byName["c.wpd"] = model({"One two three"});
        for (const char* n : {"a.doc", "b.doc", "bad.doc", "c.wpd"}) counting_test::touch(folder + "/" + n);
        db.execute("INSERT INTO Options ([Name], [Street], [Web Site]) VALUES ('Typing Co', '1 High St', NULL)");
    }

    qint64 addClient(const QString& name, const QString& method, const QVariantList& extra = {},
                     const QStringList& extraCols = {})
    {
        QStringList cols{"[Client Name]", "[Billing Method]"};
        QVariantList vals{name, method};
        for (const QString& c : extraCols) cols << "[" + c + "]";
        vals << extra;
        QStringList marks;
        for (int i = 0; i < vals.size(); ++i) marks << "?";
        db.execute("INSERT INTO Clients (" + cols.join(",") + ") VALUES (" + marks.join(",") + ")", vals);
        return db.lastInsertId();
    }

    InvoiceRunInput input(qint64 client, std::vector<RunEntry> entries)
    {
        InvoiceRunInput in;
        in.client = *ClientTerms::load(db, client);
        in.own = readOwnDetails(db);
        in.entries = std::move(entries);
        in.taxPercent = data::Decimal::fromInt(8);
        in.computerName = "ALPHA";
        in.programFolder = env.folder();
        in.today = QDate(2026, 12, 13);
        return in;
    }

    std::vector<RunEntry> fourEntries()
    {
        return {{"a.doc", folder + "/a.doc", true},
                {"b.doc", folder + "/b.doc", false},
                {"bad.doc", folder + "/bad.doc", true},
                {"c.wpd", folder + "/c.wpd", true}};
    }

    InvoiceRunResult run(InvoiceRunInput in, std::function<void()> pump = {})
    {
        InvoiceRun r(ws->state.gDatabase, std::move(in));
        r.open = docs.opener();
        r.control.countCancelled = &cancel;
        r.control.letEventsRun = std::move(pump);
        return r.run();
    }

    std::vector<data::Row> items(qint64 invoice)
    {
        return db.rows("SELECT [Item ID], [Item Description], [Unit Price], [Tx%], [Total Cost], [Client Index], "
                       "[Client Name], [Date] FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index]",
                       {invoice});
    }
    QVariant invoiceField(qint64 invoice, const QString& column)
    {
        return db.scalar("SELECT [" + column + "] FROM Invoices WHERE [Index] = ?", {invoice});
    }
    Currency stored(const QVariant& raw) { return Currency::fromRaw(raw.toLongLong()); }
    int count(const char* table) { return db.scalar(QString("SELECT COUNT(*) FROM ") + table).toInt(); }
    // The invoice's items as the invoice screen's grid holds them for its save.
    std::vector<invoices::ItemLine> gridOf(qint64 invoice)
    {
        std::vector<invoices::ItemLine> grid;
        for (const auto& row : db.rows("SELECT [Index], [Item ID], [Item Description], [Unit Price], [Tx%] "
                                       "FROM InvoiceItems WHERE [Invoice Index] = ? ORDER BY [Index]",
                                       {invoice}))
            grid.push_back({row[0].toLongLong(), row[1].toString(), row[2].toString(), invoices::storedMoney(row[3]),
                            invoices::storedPercent(row[4])});
        return grid;
    }
};

} // namespace

TEST_F(RunFixture, GrossInvoiceWithFontChangesBlankLinesAndAnUnreadableDocument)
{
    const qint64 acme = addClient("Acme Ltd", "Gross",
                                  {money("1.25").toVariant(), 65, false, true, 3, money("100").toVariant(), "555 0100"},
                                  {"Gross Cost", "CharactersPerLine", "Blank Lines", "FontBold", "FontValue", "Balance",
                                   "Phone"});
    InvoiceRunInput in = input(acme, fourEntries());
    in.numbering = {"Client Name", "Phone", "Minimum of 5 Digits"};
    const InvoiceRunResult r = run(in);
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written) << r.error.toStdString();
    EXPECT_EQ(r.invoiceNumber, QString("Acme Ltd 555 0100 %1").arg(r.invoiceIndex, 5, 10, QChar('0')));
    ASSERT_EQ(r.unreadable.size(), 1);
    EXPECT_TRUE(r.unreadable[0].startsWith("bad.doc: ")) << r.unreadable[0].toStdString();

    const auto rows = items(r.invoiceIndex);
    ASSERT_EQ(rows.size(), 3u);
    // a.doc: 4 lines + 6/65 font-change lines, less 2 blank lines.
    EXPECT_EQ(rows[0][0].toString(), "1");
    EXPECT_EQ(rows[0][1].toString(), "a.doc:  2 Gross Lines at $1.25/Lines (w/6 font changes)");
    EXPECT_EQ(stored(rows[0][2]), money("2.50"));
    EXPECT_EQ(rows[0][3].toDouble(), 8.0);
    EXPECT_EQ(stored(rows[0][4]), money("2.70"));
    EXPECT_EQ(rows[0][5].toLongLong(), acme);
    EXPECT_EQ(rows[0][6].toString(), "Acme Ltd");
    EXPECT_EQ(rows[0][7].toString(), "2026-12-13");
    // The unreadable document says so and bills nothing; numbering has no gap.
    EXPECT_EQ(rows[1][0].toString(), "2");
    EXPECT_EQ(rows[1][1].toString(), "bad.doc:  not counted, the document could not be read");
    EXPECT_TRUE(rows[1][2].isNull());
    EXPECT_TRUE(rows[1][4].isNull());
    EXPECT_EQ(rows[2][0].toString(), "3");
    EXPECT_EQ(rows[2][1].toString(), "c.wpd:  1 Gross Lines at $1.25/Lines");

    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "SubTotal")), money("3.75"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Tax")), money("0.30"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Previous Balance")), money("100"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Payment")), money("0"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Current Balance")), money("104.05"));
    EXPECT_EQ(invoiceField(r.invoiceIndex, "Select").toString(), "ALPHA");
    EXPECT_EQ(invoiceField(r.invoiceIndex, "Client Index").toLongLong(), acme);
    EXPECT_EQ(invoiceField(r.invoiceIndex, "Phone").toString(), "555 0100");
    EXPECT_EQ(invoiceField(r.invoiceIndex, "My Name").toString(), "Typing Co");
    EXPECT_EQ(invoiceField(r.invoiceIndex, "My Street").toString(), "1 High St");
    EXPECT_TRUE(invoiceField(r.invoiceIndex, "My Web Site").isNull());
    EXPECT_EQ(invoiceField(r.invoiceIndex, "Invoice Date").toString(), "2026-12-13");
    // The client is not touched until the invoice is saved.
    EXPECT_EQ(stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {acme})), money("100"));
    // The ticked documents were copied beside the program; the documents stay where they are.
    EXPECT_TRUE(QFile::exists(env.folder() + "/TempDocs/a.doc"));
    EXPECT_FALSE(QFile::exists(env.folder() + "/TempDocs/b.doc"));
    EXPECT_TRUE(QFile::exists(folder + "/a.doc"));
}

TEST_F(RunFixture, CharacterInvoice)
{
    const qint64 beta = addClient("Beta Co", "Character", {money("0.10").toVariant(), 10, true},
                                  {"Character Cost", "CharactersPerLine", "Blank Spaces"});
    const InvoiceRunResult r = run(input(beta, {{"a.doc", folder + "/a.doc", true}}));
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written);
    const auto rows = items(r.invoiceIndex);
    ASSERT_EQ(rows.size(), 1u);
    // "Hello world" and "A bold word": 22 characters with spaces.
    EXPECT_EQ(rows[0][1].toString(), "a.doc:  22 Characters at $0.10/10 Characters");
    EXPECT_EQ(stored(rows[0][2]), money("0.22"));
    // No balance: Previous Balance empty, Current Balance SubTotal + Tax.
    EXPECT_TRUE(invoiceField(r.invoiceIndex, "Previous Balance").isNull());
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Current Balance")), money("0.24"));
}

TEST_F(RunFixture, HourlyInvoiceEndsWithTheHoursRow)
{
    const qint64 gamma = addClient("Gamma", "Hourly", {money("40").toVariant()}, {"Hourly Cost"});
    InvoiceRunInput in = input(gamma, {{"a.doc", folder + "/a.doc", true}, {"b.doc", folder + "/b.doc", false}});
    in.hours = data::Decimal::parse("2.5");
    const InvoiceRunResult r = run(in);
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written);
    const auto rows = items(r.invoiceIndex);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toString(), "a.doc:  4 Gross Lines");
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[1][0].toString(), "2");
    EXPECT_EQ(rows[1][1].toString(), "2.5 Hours at $40.00/Hour");
    EXPECT_EQ(stored(rows[1][2]), money("100"));
    EXPECT_EQ(stored(rows[1][4]), money("108"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "SubTotal")), money("100"));
    EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Tax")), money("8"));
}

// The run's Tax is the invoice screen's: an exact half cent goes away from
// zero, as its currency text shows it, and the hours row's Total Cost adds
// up to SubTotal + Tax.
TEST_F(RunFixture, AHalfCentOfTaxIsTheCentItsTextShows)
{
    struct Case {
        const char *rate, *percent, *tax, *total;
    };
    const Case cases[] = {
        {"10.50", "5", "0.53", "11.03"},         // 0.525
        {"45.50", "19", "8.65", "54.15"},        // 8.645
        {"200", "1.2525", "2.51", "202.51"},     // 2.505
        {"13.33", "7.1234", "0.95", "14.28"},    // 0.9495...: the nearest cent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " at " + c.percent + "%");
        db.execute("DELETE FROM Clients");
        const qint64 gamma = addClient("Gamma", "Hourly", {money(c.rate).toVariant()}, {"Hourly Cost"});
        InvoiceRunInput in = input(gamma, {{"a.doc", folder + "/a.doc", true}});
        in.hours = data::Decimal::parse("1");
        in.taxPercent = *data::Decimal::parse(c.percent);
        const InvoiceRunResult r = run(in);
        ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written) << r.error.toStdString();
        EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Tax")), money(c.tax));
        EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Current Balance")), money(c.total));
        EXPECT_EQ(r.totals.tax, money(c.tax));
        const auto rows = items(r.invoiceIndex);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(stored(rows[1][4]), money(c.total));
    }
}

TEST_F(RunFixture, CancelBeforeAndDuringCountingLeavesNoInvoice)
{
    const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant(), true}, {"Gross Cost", "FontBold"});
    // Cancel pressed while the second entry's turn waits.
    int turns = 0;
    InvoiceRunResult r = run(input(acme, fourEntries()), [&] {
        if (++turns == 2) cancel = true;
    });
    EXPECT_EQ(r.outcome, InvoiceRunResult::Outcome::Cancelled);
    EXPECT_FALSE(cancel);    // the run that acted on it resets it
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(count("InvoiceItems"), 0);

    // Cancel pressed inside the font-change count of the first document.
    InvoiceRun run2(ws->state.gDatabase, input(acme, fourEntries()));
    run2.open = docs.opener();
    run2.control.countCancelled = &cancel;
    run2.control.statusText = [&](const QString& t) {
        if (t.startsWith("Working Font Changes (Bold)")) cancel = true;
    };
    r = run2.run();
    EXPECT_EQ(r.outcome, InvoiceRunResult::Outcome::Cancelled);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(count("InvoiceItems"), 0);
}

// The run's invoice is not yet in the client's balance: its first save posts
// it, even when a crash leaves it to be opened again and saved as an edit.
TEST_F(RunFixture, TheInvoiceIsRecordedAsNotYetPosted)
{
    const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant()}, {"Gross Cost"});
    const InvoiceRunResult r = run(input(acme, fourEntries()));
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written);
    invoices::InvoicePosting posting(ws->state.gDatabase, ws->state.identity);
    EXPECT_FALSE(posting.isPosted(r.invoiceIndex));
}

// The run's invoice cannot reach the archive before its first save, on any
// workstation, by the invoice screen's move or the list's: the archive keeps
// no mark of an amount never posted, and would hold it as charged. Saved, it
// moves as any invoice does, the client's Balance as the save left it.
TEST_F(RunFixture, TheInvoiceIsNotArchivedBeforeItsFirstSave)
{
    const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant(), money("10").toVariant()},
                                  {"Gross Cost", "Balance"});
    const InvoiceRunResult r = run(input(acme, fourEntries()));
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written);
    auto beta = env.workstation("BETA", "2222");
    // The run's lock is gone (Unlock All Records), as after a crash.
    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    invoices::InvoicePosting onAlpha(ws->state.gDatabase, ws->state.identity);
    invoices::InvoicePosting onBeta(beta->state.gDatabase, beta->state.identity);
    const auto tick = [&](const data::Identity& who) {
        db.execute("UPDATE Invoices SET [Select] = ? WHERE [Index] = ?", {who.rowMark(), r.invoiceIndex});
    };
    struct Path {
        const char* name;
        std::function<invoices::Outcome()> archive;
    };
    const auto byList = [&](invoices::InvoicePosting& p, const data::Identity& who) {
        return [&p, who, &tick, &r] {
            tick(who);
            const invoices::TickedResult t = p.archiveTicked();
            EXPECT_FALSE(t.failed) << t.error.toStdString();
            EXPECT_EQ(t.done, 0);
            return t.refused.size() == 1 && t.refused.front().invoice == r.invoiceIndex ? t.refused.front().outcome
                                                                                        : invoices::Outcome::Done;
        };
    };
    const Path paths[] = {
        {"the invoice screen on the workstation that counted", [&] { return onAlpha.archive(r.invoiceIndex).outcome; }},
        {"the invoice screen on another workstation", [&] { return onBeta.archive(r.invoiceIndex).outcome; }},
        {"the list on the workstation that counted", byList(onAlpha, ws->state.identity)},
        {"the list on another workstation", byList(onBeta, beta->state.identity)},
    };
    const std::size_t itemCount = items(r.invoiceIndex).size();
    ASSERT_GT(itemCount, 0u);
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.archive(), invoices::Outcome::NotSaved);
        EXPECT_EQ(count("InvoicesArchive"), 0);
        EXPECT_EQ(count("InvoiceItemsArchive"), 0);
        EXPECT_EQ(invoiceField(r.invoiceIndex, "Invoice Number").toString(), r.invoiceNumber);
        EXPECT_EQ(items(r.invoiceIndex).size(), itemCount);
        EXPECT_FALSE(onBeta.isPosted(r.invoiceIndex));
        db.execute("UPDATE Invoices SET [Select] = NULL");
    }
    EXPECT_EQ(stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {acme})), money("10"));

    // Saved on the invoice screen, it is in the client's balance, and moves.
    std::vector<invoices::ItemLine> grid = gridOf(r.invoiceIndex);
    invoices::InvoiceHeader h;
    h.number = r.invoiceNumber;
    h.date = QDate(2026, 12, 13);
    h.clientIndex = acme;
    h.clientName = "Acme Ltd";
    h.previousBalance = money("10");
    h.previousBalanceFilled = h.previousBalance;
    ASSERT_TRUE(onAlpha.save(r.invoiceIndex, true, h, grid).ok());
    const Currency saved = stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {acme}));
    EXPECT_EQ(saved, stored(invoiceField(r.invoiceIndex, "Current Balance")));
    EXPECT_NE(saved, money("10"));
    const invoices::PostingResult moved = onBeta.archive(r.invoiceIndex);
    ASSERT_TRUE(moved.ok()) << moved.error.toStdString();
    EXPECT_EQ(count("InvoicesArchive"), 1);
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {acme})), saved);
}

TEST_F(RunFixture, AFailureWhileWritingLeavesNoHalfInvoice)
{
    const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant()}, {"Gross Cost"});
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON InvoiceItems WHEN NEW.[Item ID] = '2' "
               "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    const InvoiceRunResult r = run(input(acme, fourEntries()));
    EXPECT_EQ(r.outcome, InvoiceRunResult::Outcome::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(count("Invoices"), 0);
    EXPECT_EQ(count("InvoiceItems"), 0);
    EXPECT_EQ(count("InvoicesUnposted"), 0);
}

TEST_F(RunFixture, SecondRunForTheSameNumberGetsASuffix)
{
    const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant()}, {"Gross Cost"});
    InvoiceRunInput in = input(acme, {{"c.wpd", folder + "/c.wpd", true}});
    in.numbering = {"Client Name", "", "Minimum of 3 Digits"};
    // Another invoice already holds the number this run will make.
    const qint64 next = db.scalar("SELECT COALESCE(MAX(seq), 0) + 1 FROM sqlite_sequence WHERE name = 'Invoices'")
                            .toLongLong();
    db.execute("INSERT INTO Invoices ([Invoice Number]) VALUES (?)",
               {QString("Acme Ltd %1").arg(next + 1, 3, 10, QChar('0'))});
    const InvoiceRunResult r = run(in);
    ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written);
    EXPECT_EQ(r.invoiceNumber, QString("Acme Ltd %1 [#2]").arg(r.invoiceIndex, 3, 10, QChar('0')));
}

// What the run stores is what its first save works out and stores again: a
// Current Balance rounded to the cent would show one amount before the save
// and another after it, and carry the rounded one into the chain meanwhile.
TEST_F(RunFixture, TheRunStoresTheBalanceItsFirstSaveKeeps)
{
    struct Case {
        const char *balance, *rate, *tax, *current;
    };
    const Case cases[] = {
        {"120.0444", "0.66", "0", "120.7044"},
        {"-24.5911", "48.14", "0", "23.5489"},
        {"120.0444", "12.3456", "8.25", "133.4144"},
        {"922337203685000.0001", "40", "8", "922337203685043.2001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        db.execute("DELETE FROM Clients");
        const qint64 gamma = addClient("Gamma", "Hourly", {money(c.rate).toVariant(), money(c.balance).toVariant()},
                                       {"Hourly Cost", "Balance"});
        InvoiceRunInput in = input(gamma, {{"a.doc", folder + "/a.doc", true}});
        in.hours = data::Decimal::parse("1");
        in.taxPercent = *data::Decimal::parse(c.tax);
        const InvoiceRunResult r = run(in);
        ASSERT_EQ(r.outcome, InvoiceRunResult::Outcome::Written) << r.error.toStdString();
        const Currency before = stored(invoiceField(r.invoiceIndex, "Current Balance"));
        EXPECT_EQ(before, money(c.current));
        EXPECT_EQ(r.totals.currentBalance, before);
        // Left unsaved, it is in no balance of the client's.
        EXPECT_EQ(stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {gamma})), money(c.balance));

        // Saved as the invoice screen saves it, its boxes as the row fills them.
        std::vector<invoices::ItemLine> grid = gridOf(r.invoiceIndex);
        invoices::InvoiceHeader h;
        h.number = r.invoiceNumber;
        h.date = in.today;
        h.clientIndex = gamma;
        h.clientName = "Gamma";
        h.previousBalance = money(c.balance);
        h.previousBalanceFilled = h.previousBalance;
        invoices::InvoicePosting posting(ws->state.gDatabase, ws->state.identity);
        const auto saved = posting.save(r.invoiceIndex, false, h, grid);
        ASSERT_TRUE(saved.ok()) << saved.error.toStdString();
        EXPECT_EQ(stored(invoiceField(r.invoiceIndex, "Current Balance")), before);
        EXPECT_EQ(stored(db.scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {gamma})), before);
        // The document's row bills nothing by itself: its price stays empty, not $0.00.
        const auto rows = items(r.invoiceIndex);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_TRUE(rows[0][2].isNull());
        EXPECT_TRUE(rows[0][4].isNull());
        db.execute("DELETE FROM InvoiceItems");
        db.execute("DELETE FROM Invoices");
    }
}

// The run writes its invoice with the client as stored when it writes, not as
// it stood when the run started: another workstation may book a payment,
// rename the client or delete it while the documents are counted. A client
// gone by then gets no invoice, and the run says why.
TEST_F(RunFixture, TheInvoiceTakesTheClientAsStoredWhenItIsWritten)
{
    struct Case {
        const char* what;
        const char* meanwhile;     // run by another workstation while the first document is counted
        const char* name;          // the invoice's Client Name; nullptr: no invoice
        const char* previous;
    };
    const Case cases[] = {
        {"nothing", "", "Acme Ltd", "100"},
        {"a payment booked", "UPDATE Clients SET Balance = MoneySub(Balance, ?)", "Acme Ltd", "75"},
        {"the client renamed", "UPDATE Clients SET [Client Name] = 'Acme Group'", "Acme Group", "100"},
        {"the client deleted", "DELETE FROM Clients", nullptr, nullptr},
    };
    auto beta = env.workstation("BETA", "2222");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.execute("DELETE FROM Clients");
        const qint64 acme = addClient("Acme Ltd", "Gross", {money("1.25").toVariant(), money("100").toVariant()},
                                      {"Gross Cost", "Balance"});
        const int invoicesBefore = count("Invoices");
        InvoiceRun r(ws->state.gDatabase, input(acme, {{"a.doc", folder + "/a.doc", true}}));
        const auto open = docs.opener();
        r.open = [&](const QString& path) {
            const QString sql = c.meanwhile;
            if (!sql.isEmpty()) beta->state.gDatabase->execute(sql, sql.contains('?') ? QVariantList{money("25").toVariant()} : QVariantList{});
            return open(path);
        };
        r.control.countCancelled = &cancel;
        const InvoiceRunResult result = r.run();
        if (!c.name) {
            EXPECT_EQ(result.outcome, InvoiceRunResult::Outcome::Failed);
            EXPECT_EQ(result.error, "the client Acme Ltd has been deleted on another workstation while the documents were "
                                    "counted.");
            EXPECT_EQ(count("Invoices"), invoicesBefore);
            continue;
        }
        ASSERT_EQ(result.outcome, InvoiceRunResult::Outcome::Written) << result.error.toStdString();
        EXPECT_EQ(invoiceField(result.invoiceIndex, "Client Name").toString(), c.name);
        EXPECT_EQ(stored(invoiceField(result.invoiceIndex, "Previous Balance")), money(c.previous));
        EXPECT_EQ(items(result.invoiceIndex).front()[6].toString(), c.name);
    }
}
