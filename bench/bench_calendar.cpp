// The calendar with a year of appointments (six a day) and 50 routines:
// reading and building the Day, Week and Month views for a picked date, as a
// switch between the tabs or a date step does. Goal: under 50 ms each.
#include "BenchTiming.h"
#include "calendar/DayStore.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using bench::medianMs;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Declared after dir, so this handle is released before the temporary folder is removed.
    auto db = data::Database::open(dir.path() + "/Dictalyne.mdb");
    const QDate first(2026, 1, 1);
    {
        data::Database::Transaction tx(*db);
        for (int d = 0; d < 365; ++d) {
            calendar::DaySlots boxes;
            // Fills boxes 16, 20, 24, 28, 32 and 36 and leaves the others as they were
            // constructed.
            for (int k = 0; k < 6; ++k) boxes[16 + k * 4] = {QString("Appointment %1 of day %2").arg(k).arg(d), 1060};
            db->execute("INSERT INTO Calendar ([Date], [Schedule Item], Notes) VALUES (?, ?, ?)",
                        {first.addDays(d).toString(Qt::ISODate), calendar::SaveArray(boxes),
                         d % 3 ? QVariant() : QVariant("Notes of the day")});
        }
        const char* days[] = {"M, W, F", "Tu, Th", "Su", "Sa", "M, Tu, W, Th, F"};
        // The times advance in steps of 30 to 1410 and start again at 0 for routines 48 and 49.
        // Each Days text serves ten routines, and every fourth routine has exclusions.
        for (int r = 0; r < 50; ++r)
            db->execute("INSERT INTO Routines (Event, Time, Duration, Days, Exclusions) VALUES (?, ?, ?, ?, ?)",
                        {QString("Routine %1").arg(r), calendar::timeText(r % 48 * 30), "1.5 Hours", days[r % 5],
                         r % 4 ? QVariant() : QVariant("2026-03-04; 2026-06-17;")});
        tx.commit();
    }
    calendar::DayStore store(*db, {"BENCH", "1"});
    // Reads the table again at each call, so all three figures include loading the routines.
    const auto routines = [&] { return calendar::readRoutines(*db); };
    // A Wednesday that is also one of the excluded dates, so the views meet both matching and
    // excluded routines.
    QDate picked(2026, 6, 17);
    // Writing to a volatile makes each result count as used.
    volatile qsizetype sink = 0;
    const double day = medianMs(50, [&] {
        const auto row = store.find(picked);
        const auto boxes = calendar::dayRoutineBoxes(routines(), picked, QDate(2026, 1, 1));
        sink = sink + (row ? 1 : 0) + boxes[20].size();
    });
    const double week = medianMs(50, [&] {
        // The week runs from the picked date, 17 to 23 June, rather than from a fixed weekday.
        const auto w = calendar::buildWeekView(picked, store.between(picked, picked.addDays(6)), routines());
        sink = sink + w.boxes[0].size();
    });
    const double month = medianMs(50, [&] {
        const QDate f(picked.year(), picked.month(), 1);
        // Both ends are included: 1 June plus 29 days is 30 June.
        const auto m = calendar::buildMonthView(picked, store.between(f, f.addDays(f.daysInMonth() - 1)), routines());
        sink = sink + m.boxes[0].size();
    });
    std::printf("calendar views, 365 days x 6 appointments, 50 routines (median of 50):\n");
    std::printf("  day   %.2f ms\n  week  %.2f ms\n  month %.2f ms  (goal: under 50 ms)\n", day, week, month);
    return 0;
}
