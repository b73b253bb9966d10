// A list screen with two views on one window (invoices and the items of one
// invoice), and one list embedded in another screen, paged by ten over a base
// clause: each list keeps its own search, sort and saved layout.
#include "GridFixtures.h"
#include "grids/ListBrowser.h"
#include "grids/ListView.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

using namespace grids;
using testing_support::TestEnv;

namespace {

ListDefinition invoicesView()
{
    ListDefinition d;
    d.word = "Invoice";
    d.caption = "Invoices";
    d.table = "Invoices";
    d.builtInLayout = {{"Select", 600}, {"Index", 0}, {"Invoice Number", 1500}, {"Invoice Date", 1500},
                       {"Client Name", 1500}, {"SubTotal", 1500}, {"ToNumber", 0}};
    d.dateColumns = {"Invoice Date"};
    d.moneyColumns = {"SubTotal"};
    d.layout = {"Grid Settings", "Invoices Grid", "GridInvoice"};
    d.reports = {{"Invoices.dsr"}, "", "Data Reports/Invoices", "DataReportsInvoicesGrid", "Invoices.dsr", ""};
    d.window = {"GridInvoiceWindow", 7400, 11800, 0, 0};
    return d;
}

ListDefinition itemsView()
{
    ListDefinition d;
    d.word = "InvoiceItems";
    d.caption = "Invoices";
    d.table = "InvoiceItems";
    d.builtInLayout = {{"Select", 600}, {"Index", 0}, {"Date", 1500}, {"Item ID", 1500},
                       {"Item Description", 3000}, {"Total Cost", 1500}, {"ToNumber", 0}};
    d.dateColumns = {"Date"};
    d.moneyColumns = {"Total Cost"};
    d.layout = {"Grid Settings", "InvoiceItems Grid", "GridInvoiceItems"};
    d.reports = {{"InvoiceItemsSummary.rpt"}, "", "Data Reports/InvoiceItems", "DataReportsInvoiceItemsGrid",
                 "InvoiceItemsSummary.rpt", ""};
    return d;
}

// Invoices 1001.. with `items(i)` items each.
void addInvoices(data::Database& db, int n, int itemsOfFirst)
{
    data::Database::Transaction tx(db);
    for (int i = 1; i <= n; ++i) {
        db.execute("INSERT INTO Invoices ([Invoice Number], [Client Name], [SubTotal]) VALUES (?, ?, ?)",
                   {QString::number(1000 + i), QString("Client %1").arg(i % 3), qlonglong(i * 10000)});
        const int items = i == 1 ? itemsOfFirst : 3;
        for (int k = 1; k <= items; ++k)
            db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Total Cost]) "
                       "VALUES (?, ?, ?, ?)",
                       {i, QString("ID%1").arg(k, 2, 10, QChar('0')), QString("Work %1").arg(k), qlonglong(k * 10000)});
    }
    tx.commit();
}

void search(ListBrowser& l, const QString& column, const QString& op, const QString& value)
{
    l.cboField->setCurrentIndex(l.cboField->findText(column));
    l.cboOperator->setCurrentIndex(l.cboOperator->findText(op));
    l.txtValue->setText(value);
    QTest::mouseClick(l.cmdSearch, Qt::LeftButton);
}

void sortDown(ListBrowser& l, const QString& column)
{
    l.Combo1->setCurrentIndex(l.Combo1->findText(column));
    l.Combo1_Click();
    QTest::mouseClick(l.cmdSort2, Qt::LeftButton);
}

} // namespace

TEST(ListViews, TwoViewsKeepTheirOwnSearchSortAndLayout)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    addInvoices(*ws->state.gDatabase, 30, 20);
    gridtest::FakeServices services;
    auto l = std::make_unique<ListBrowser>(QList<ListDefinition>{invoicesView(), itemsView()}, ws->state, &services);
    l->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l.get()));
    EXPECT_EQ(l->windowTitle(), "Invoices");
    EXPECT_EQ(l->activeView(), 0);
    EXPECT_EQ(l->Label8->text(), "30");

    // The invoices view: narrowed, sorted, a column widened.
    search(*l, "Client Name", "[=] Equals", "Client 1");
    EXPECT_EQ(l->Label8->text(), "10");
    sortDown(*l, "Invoice Number");
    EXPECT_EQ(l->gridText(1, 2), "1028");
    l->setColumnWidth(4, 2400);

    // "View Invoice Items" of the first invoice: the items view over its base clause.
    l->view(1).engine().setBaseWhere({{{"[InvoiceItems].[Invoice Index] = ?", {1}}}});
    l->showView(1);
    EXPECT_EQ(l->activeView(), 1);
    EXPECT_TRUE(l->view(1).isVisible());
    EXPECT_FALSE(l->view(0).isVisible());
    EXPECT_EQ(l->MSFlexGrid1, l->view(1).MSFlexGrid1);
    EXPECT_EQ(l->Label8->text(), "20");
    EXPECT_EQ(l->headerTexts(), (QStringList{"Select", "Index", "Date", "Item ID", "Item Description", "Total Cost",
                                             "ToNumber"}));
    EXPECT_EQ(l->cboField->itemText(0), "Date");
    EXPECT_EQ(ws->state.settings->read("Grid Settings", "Invoices Grid", "GridInvoiceField4Width"), "2400");
    search(*l, "Total Cost", "[>] Greater than", "$5");
    EXPECT_EQ(l->Label8->text(), "15");
    sortDown(*l, "Item ID");
    EXPECT_EQ(l->gridText(1, 3), "ID20");   // fifteen rows: no spacers
    l->setColumnWidth(3, 900);

    // "View Invoices": the invoices as they were left, with their own layout.
    l->showView(0);
    EXPECT_EQ(l->Label8->text(), "10");
    EXPECT_EQ(l->gridText(1, 2), "1028");
    EXPECT_EQ(l->columnWidths().value(4), 2400);
    EXPECT_EQ(l->Combo1->itemText(1), "Invoice Number");
    EXPECT_EQ(ws->state.settings->read("Grid Settings", "InvoiceItems Grid", "GridInvoiceItemsField3Width"), "900");
    // The chooser reads whichever list it serves.
    EXPECT_EQ(l->chooserGrid("InvoiceItems").value(3).width, 900);
    EXPECT_EQ(l->chooserGrid("Invoice").value(4).width, 2400);

    // Back to the items: still narrowed and sorted; Refresh returns to the base clause only.
    l->showView(1);
    EXPECT_EQ(l->Label8->text(), "15");
    EXPECT_EQ(l->gridText(1, 3), "ID20");   // fifteen rows: no spacers
    QTest::mouseClick(l->cmdRefGrid, Qt::LeftButton);
    EXPECT_EQ(l->Label8->text(), "20");

    // Ticks in each view go with the screen.
    l->MSFlexGrid1_Click(3, 0);
    l->showView(0);
    l->MSFlexGrid1_Click(2, 0);
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Select] = 'x1111'").toInt(), 1);
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] = 'x1111'").toInt(), 1);
    l->cmdClose_Click();
    l.reset();
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Select] IS NOT NULL").toInt(), 0);
    EXPECT_EQ(ws->state.gDatabase->scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] IS NOT NULL").toInt(), 0);

    // Opened again: each view reads its own stored layout.
    ListBrowser again(QList<ListDefinition>{invoicesView(), itemsView()}, ws->state, &services);
    EXPECT_EQ(again.columnWidths().value(4), 2400);
    again.view(1).engine().setBaseWhere({{{"[InvoiceItems].[Invoice Index] = ?", {2}}}});
    again.showView(1);
    EXPECT_EQ(again.columnWidths().value(3), 900);
    EXPECT_EQ(again.Label8->text(), "3");
}

namespace {

// Expenditures "Item 01" to "Item 37": thirty on Visa, the last seven on Cash.
void addAccountRows(data::Database& db)
{
    data::Database::Transaction tx(db);
    for (int i = 1; i <= 37; ++i)
        db.execute("INSERT INTO Expenditures ([Account], [Description], [Cost]) VALUES (?, ?, ?)",
                   {i <= 30 ? "Visa" : "Cash", QString("Item %1").arg(i, 2, 10, QChar('0')), qlonglong(i * 10000)});
    tx.commit();
}

// One account's activity, as a record screen holds it: pages of ten.
ListDefinition activityView()
{
    ListDefinition d;
    d.word = "Activity";
    d.table = "Expenditures";
    d.builtInLayout = {{"Select", 600}, {"Index", 0}, {"Description", 2000}, {"Cost", 1200}, {"ToNumber", 0}};
    d.moneyColumns = {"Cost"};
    d.layout = {"Grid Settings", "Activity Grid", "GridActivity"};
    d.pageRows = 10;
    return d;
}

void showAccount(ListView& list, const char* account)
{
    list.engine().setBaseWhere({{{"[Expenditures].[Account] = ?", {account}}}});
}

// The activity list over one account on a screen of its own, shown; the
// poller does not run.
struct EmbeddedList : testing::Test {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    QWidget screen;
    std::unique_ptr<ListView> shown;

    ListView& open(const char* account)
    {
        addAccountRows(*ws->state.gDatabase);
        screen.resize(800, 600);
        shown = std::make_unique<ListView>(activityView(), ws->state, &screen);
        shown->place(QRect(10, 200, 600, 200));
        showAccount(*shown, account);
        shown->RetrieveRegistrySettings();
        screen.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
        return *shown;
    }
};

} // namespace

TEST_F(EmbeddedList, PagesByTenOverItsBaseClause)
{
    ListView& list = open("Visa");
    list.Timer1_Timer();

    EXPECT_EQ(list.engine().count(), 30);
    EXPECT_FALSE(list.gridShowsHBar());
    EXPECT_EQ(list.gridRows(), 14);          // header, spacer, eleven records, spacer
    EXPECT_EQ(list.topRow(), 2);
    EXPECT_EQ(list.gridText(2, 2), "Item 01");
    EXPECT_EQ(list.VScroll1->maximum(), 19);

    QTest::keyClick(list.MSFlexGrid1, Qt::Key_PageDown);
    EXPECT_EQ(list.engine().top(), 10);
    EXPECT_EQ(list.gridText(2, 2), "Item 11");
    QTest::keyClick(list.MSFlexGrid1, Qt::Key_PageDown);
    EXPECT_EQ(list.engine().top(), 19);      // the last page: records 20 to 30 of the account
    EXPECT_EQ(list.gridText(12, 2), "Item 30");
    QTest::keyClick(list.MSFlexGrid1, Qt::Key_PageUp);
    EXPECT_EQ(list.engine().top(), 9);

    // A search narrows inside the account; refresh goes back to the account, not the table.
    ASSERT_EQ(list.engine().search("Cost", "[>] Greater than", "$25"), ListEngine::SearchResult::Found);
    list.DoSql(list.engine().shown());
    EXPECT_EQ(list.engine().count(), 5);
    EXPECT_EQ(list.gridRows(), 6);           // a short list: no spacers
    list.engine().refresh();
    list.DoSql(list.engine().shown());
    EXPECT_EQ(list.engine().count(), 30);
}

// A fill that takes the list past one page shows its bar and stops the
// cells where the bar begins at once, before the poller's next tick; one
// that takes it back under a page hides the bar and gives the cells its room.
TEST_F(EmbeddedList, AFillSetsTheBarAndItsRoomAtOnce)
{
    ListView& list = open("Cash");
    ASSERT_FALSE(list.Timer1->isActive());

    const QWidget* cells = list.MSFlexGrid1->viewport();
    const auto cellsEnd = [&] { return cells->mapTo(&list, QPoint(cells->width(), 0)).x(); };
    const int edge = list.MSFlexGrid1->width() - list.MSFlexGrid1->frameWidth();
    ASSERT_FALSE(list.VScroll1->isVisible());
    ASSERT_EQ(cellsEnd(), edge);
    const struct {
        const char* account;
        bool bar;
    } fills[] = {{"Visa", true}, {"Cash", false}, {"Visa", true}};
    for (const auto& f : fills) {
        SCOPED_TRACE(f.account);
        showAccount(list, f.account);
        list.DoSql(list.engine().shown());
        EXPECT_EQ(list.VScroll1->isVisible(), f.bar);
        if (f.bar) EXPECT_LE(cellsEnd(), list.VScroll1->x());
        else EXPECT_EQ(cellsEnd(), edge);
    }
}

namespace {
// Counts the statements the handle runs that read a list's keys.
struct KeyReads {
    int count = 0;
    explicit KeyReads(data::Database& db)
    {
        sqlite3_trace_v2(
            db.handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* self, void* stmt, void*) {
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
                if (sql && QByteArray(sql).startsWith("SELECT [Index] FROM (SELECT")) ++static_cast<KeyReads*>(self)->count;
                return 0;
            },
            this);
        db_ = &db;
    }
    ~KeyReads() { sqlite3_trace_v2(db_->handle(), 0, nullptr, nullptr); }
    data::Database* db_;
};
} // namespace

// A sort or a search runs the list's query once: the screen's rebuild after
// it shows the rows the sort or search has just read.
TEST(ListViews, ASortOrASearchReadsTheListOnce)
{
    TestEnv env;
    auto ws = env.workstation("ALPHA", "1111");
    addInvoices(*ws->state.gDatabase, 30, 2);
    gridtest::FakeServices services;
    auto l = std::make_unique<ListBrowser>(QList<ListDefinition>{invoicesView()}, ws->state, &services);
    l->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l.get()));
    {
        KeyReads reads(*ws->state.gDatabase);
        sortDown(*l, "Invoice Number");
        EXPECT_EQ(reads.count, 1);
    }
    EXPECT_EQ(l->engine().rowCells(0).value(2), "1030");
    {
        KeyReads reads(*ws->state.gDatabase);
        search(*l, "Client Name", "[=] Equals", "Client 1");
        EXPECT_EQ(reads.count, 1);
    }
    EXPECT_EQ(l->engine().count(), 10);
    EXPECT_EQ(l->engine().rowCells(0).value(2), "1028");
    {
        // A rebuild of its own (a column moved, a timed refresh) reads the rows afresh.
        KeyReads reads(*ws->state.gDatabase);
        l->DoSqlAgain();
        EXPECT_EQ(reads.count, 1);
    }
    l->cmdClose_Click();
}
