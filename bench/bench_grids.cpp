// The clients list over 100,000 clients: open the list, show a page at its
// middle, search, sort as text and as numbers, and sum, through the list
// engine the screens use. Goals: a page under 50 ms, a search or sort under 1 s.
#include "app/AppState.h"
#include "data/Database.h"
#include "data/Settings.h"
#include "grids/ListEngine.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using Clock = std::chrono::steady_clock;

template <class F> double medianMs(int runs, F&& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        const auto s = Clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - s).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct SilentPrompt : ui::ScriptedPrompt {};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    auto db = data::Database::open(dir.path() + "/Dictalyne.mdb");
    {
        data::Database::Transaction tx(*db);
        for (int i = 0; i < rows; ++i)
            db->execute("INSERT INTO Clients ([Client Name], Street, City, Balance, [Gross Cost], [Billing Method], "
                        "[Blank Lines], Phone) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {QString("Client %1").arg((i * 7919) % rows, 6, 10, QChar('0')), "1 High Street", "Leeds",
                         qlonglong(i % 5000) * 10000, qlonglong(i % 300) * 10000, i % 2 ? "Gross" : "Hourly", i % 3 == 0,
                         QString("555-%1").arg((i * 37) % 10000)});
        tx.commit();
    }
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

    const double page = medianMs(21, [&] {
        list.setTop(list.count() / 2);
        const grids::PageLayout l = list.page(false);
        for (int r = 1; r < l.rows; ++r)
            if (l.positionOf(r) >= 0) list.rowCells(l.positionOf(r));
    });
    std::printf("page at the middle        %8.2f ms   (goal < 50 ms)\n", page);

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
    list.refresh();

    const double textSort = medianMs(3, [&] { list.sort("Client Name", false, false); });
    std::printf("text sort Client Name     %8.2f ms   (goal < 1000 ms)\n", textSort);
    const double numSort = medianMs(3, [&] { list.sort("Phone", true, true); });
    std::printf("numeric sort Phone        %8.2f ms   (goal < 1000 ms, %d rows written each)\n", numSort, list.count());
    const double sum = medianMs(3, [&] { list.sumText("Gross Cost"); });
    std::printf("sum Gross Cost            %8.2f ms   %s\n", sum, qPrintable(list.sumText("Gross Cost")));

    const double header = medianMs(3, [&] { list.clickMarkHeader(); });
    std::printf("header tick / untick all  %8.2f ms\n", header);
    list.setTop(list.count() / 2);
    const double pageAfterSort = medianMs(21, [&] {
        const grids::PageLayout l = list.page(true);
        for (int r = 1; r < l.rows; ++r)
            if (l.positionOf(r) >= 0) list.rowCells(l.positionOf(r));
    });
    std::printf("page after numeric sort   %8.2f ms   (goal < 50 ms)\n", pageAfterSort);
    return 0;
}
