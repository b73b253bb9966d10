// The clients list over 100,000 clients: open the list, show a page at its
// middle, search, sort as text and as numbers, and sum, through the list
// engine the screens use. Goals: a page under 50 ms, a search or sort under 1 s.
// The invoices list over 100,000 invoices and 500,000 items: opening, a page
// at the middle, switching to one invoice's items and back, and a search,
// each well under 100 ms.
#include "BenchTiming.h"
#include "app/AppState.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "grids/ListEngine.h"
#include "invoices/GridInvoice.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::medianMs;

// A page as a screen shows it: its layout, then the cells of each row in it.
void readPage(grids::ListEngine& list, bool hBar)
{
    // The layout is asked for once and then walked from row 1, leaving out row 0. Rows with a
    // negative position have no record to read and are skipped. The cells are fetched and dropped,
    // so a caller times the reading without any painting.
    const grids::PageLayout l = list.page(hBar);
    for (int r = 1; r < l.rows; ++r)
        if (l.positionOf(r) >= 0) list.rowCells(l.positionOf(r));
}

struct SilentPrompt : ui::ScriptedPrompt {};

// Takes two optional counts, clients and then invoices, each 100,000 by default. The invoices part
// uses the same database and state as the clients part and adds its own rows once the client
// figures are done.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    auto db = data::Database::open(dir.path() + "/Dictalyne.mdb");
    {
        data::Database::Transaction tx(*db);
        // With 100,000 rows each Client Name occurs once, in scattered order. Phone takes 10,000
        // values, each shared by ten rows, and has no padding: as text 555-10 comes before 555-9,
        // so text order and number order differ.
        for (int i = 0; i < rows; ++i)
            db->execute("INSERT INTO Clients ([Client Name], Street, City, Balance, [Gross Cost], [Billing Method], "
                        "[Blank Lines], Phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {QString("Client %1").arg((i * 7919) % rows, 6, 10, QChar('0')), "1 High Street", "Leeds",
                         qlonglong(i % 5000) * 10000, qlonglong(i % 300) * 10000, i % 2 ? "Gross" : "Hourly", i % 3 == 0,
                         QString("555-%1").arg((i * 37) % 10000)});
        tx.commit();
    }
    // The state keeps plain pointers to settings and prompt, so both are declared before it and
    // outlive it.
    data::SettingsStore settings(dir.path() + "/Dictalyne.ini");
    SilentPrompt prompt;
    prompt.answers.assign(100, ui::Answer::Yes);
    app::AppState state;
    state.gDatabase = db;
    state.identity = {"BENCH", "4242"};
    state.settings = &settings;
    state.prompt = &prompt;

    grids::ListEngine list(grids::clientsDefinition(), state);
    const double open = medianMs(5, [&] { list.run(); });
    std::printf("rows                      %d\n", list.count());
    std::printf("open list (query + count) %8.2f ms\n", open);

    // Moving to the middle is part of each run, so the figure covers setTop as well as reading the
    // page.
    const double page = medianMs(21, [&] {
        list.setTop(list.count() / 2);
        readPage(list, false);
    });
    std::printf("page at the middle        %8.2f ms   (goal < 50 ms)\n", page);

    // The refresh is timed together with the search. Balances cycle from 0 to 4999, so 2500 lies
    // about halfway and the search has a large result to handle.
    const double search = medianMs(3, [&] {
        list.refresh();
        list.search("Balance", "[>] Greater than", "2500");
    });
    std::printf("search Balance > 2500     %8.2f ms   (goal < 1000 ms), %d rows\n", search, list.count());
    list.refresh();
    const double like = medianMs(3, [&] {
        list.refresh();
        list.search("Client Name", "[Like]", "99");
    });
    std::printf("search Client Name like   %8.2f ms   (goal < 1000 ms), %d rows\n", like, list.count());
    // Done outside a timed step, so the sorts below do not carry its cost.
    list.refresh();

    const double textSort = medianMs(3, [&] { list.sort("Client Name", false, false); });
    std::printf("text sort Client Name     %8.2f ms   (goal < 1000 ms)\n", textSort);
    const double numSort = medianMs(3, [&] { list.sort("Phone", true, true); });
    std::printf("numeric sort Phone        %8.2f ms   (goal < 1000 ms, %d rows written each)\n", numSort, list.count());
    const double sum = medianMs(3, [&] { list.sumText("Gross Cost"); });
    // The sum printed comes from a fourth call, which is not timed.
    std::printf("sum Gross Cost            %8.2f ms   %s\n", sum, qPrintable(list.sumText("Gross Cost")));

    // Each click starts from the marks the one before it left, so the three runs are not alike.
    const double header = medianMs(3, [&] { list.clickMarkHeader(); });
    std::printf("header tick / untick all  %8.2f ms\n", header);
    // Set once before timing, unlike the first page figure, so this one is for reading alone; it
    // also asks for the layout with hBar true.
    list.setTop(list.count() / 2);
    const double pageAfterSort = medianMs(21, [&] { readPage(list, true); });
    std::printf("page after numeric sort   %8.2f ms   (goal < 50 ms)\n", pageAfterSort);

    // --- the invoices list --------------------------------------------------------------
    const int invoices = argc > 2 ? atoi(argv[2]) : 100000;
    {
        data::Database::Transaction tx(*db);
        for (int i = 0; i < invoices; ++i) {
            db->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], SubTotal, Tax, Payment, "
                        "[Previous Balance], [Current Balance]) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {QString("2024-%1").arg(i, 6, 10, QChar('0')), QDate(2020, 1, 1).addDays(i % 1500),
                         QString("Client %1").arg(i % 4000, 6, 10, QChar('0')), qlonglong(i % 900) * 10000, 0, 0, 0,
                         qlonglong(i % 900) * 10000});
            // Kept before the item loop, because each item inserted changes lastInsertId.
            const qlonglong inv = db->lastInsertId();
            // Total Costs are 1 to 5, so in the item search at the end 3, 4 and 5 lie above 2.
            for (int k = 0; k < 5; ++k)
                db->execute("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Item Description], [Unit Price], "
                            "[Tx%], [Total Cost], [Date]) VALUES (?, ?, ?, ?, ?, ?, ?)",
                            {inv, QString::number(k), "Dictation", qlonglong(k + 1) * 10000, 0,
                             qlonglong(k + 1) * 10000, QDate(2020, 1, 1).addDays(i % 1500)});
        }
        tx.commit();
    }
    grids::ListEngine inv(invoices::invoicesListDefinition(false), state);
    grids::ListEngine items(invoices::invoiceItemsListDefinition(false), state);
    const QStringList invShown = invoices::invoicesListDefinition(false).builtInShown();
    const QStringList itemShown = invoices::invoiceItemsListDefinition(false).builtInShown();
    const double invOpen = medianMs(5, [&] { inv.run(invShown); });
    std::printf("invoices                  %d, items %d\n", inv.count(),
                db->scalar("SELECT COUNT(*) FROM InvoiceItems").toInt());
    std::printf("open invoices list        %8.2f ms   (goal < 100 ms)\n", invOpen);
    const double invPage = medianMs(21, [&] {
        inv.setTop(inv.count() / 2);
        readPage(inv, false);
    });
    std::printf("invoices page at middle   %8.2f ms   (goal < 100 ms)\n", invPage);
    // The Index of the middle invoice, not its position; the items are tied to it through [Invoice
    // Index].
    const qint64 chosen = inv.indexAt(inv.count() / 2);
    // The condition is set before run, which then has one invoice's five items to find among
    // 500,000. The Index is passed as a bound value rather than written into the SQL.
    const double toItems = medianMs(11, [&] {
        items.setTop(0);
        items.setBaseWhere({{{"[InvoiceItems].[Invoice Index] = ?", {chosen}}}});
        items.run(itemShown);
        readPage(items, false);
    });
    std::printf("switch to one's items     %8.2f ms   (goal < 100 ms), %d items\n", toItems, items.count());
    // Runs the whole invoices query again before reading the page, so going back costs a full
    // reopening.
    const double back = medianMs(5, [&] {
        inv.run(invShown);
        readPage(inv, false);
    });
    std::printf("switch back to invoices   %8.2f ms   (goal < 100 ms)\n", back);
    // The number sought belongs to i = 50000, so a run with 50,000 invoices or fewer has no such
    // row and times a search that finds nothing.
    const double invSearch = medianMs(5, [&] {
        inv.refresh();
        inv.search("Invoice Number", "[=] Equals", "2024-050000");
    });
    std::printf("search Invoice Number =   %8.2f ms   (goal < 100 ms), %d rows\n", invSearch, inv.count());
    const double itemSearch = medianMs(5, [&] {
        items.refresh();
        items.search("Total Cost", "[>] Greater than", "2");
    });
    std::printf("search in one's items     %8.2f ms   (goal < 100 ms), %d rows\n", itemSearch, items.count());
    return 0;
}
