#include "app/TimerTicks.h"

#include "ui/CommandUnderWay.h"

#include <QElapsedTimer>
#include <exception>

namespace app {

namespace {
qint64 steadyMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
} // namespace

std::function<qint64()> tickClock = steadyMs;

bool runTick(AppState& state, const QString& timer, const std::function<void()>& work,
             const std::function<QString(const QString& failure)>& ownBusyText)
{
    // A wait for the busy file lets the timers run so that the windows keep
    // painting; their work waits for the next tick, as for any busy file.
    if (data::Database::waitUnderWay()) return false;
    // Nor while a command asks or waits: what it acts on and what its screen
    // shows stay as the user saw them until it has ended.
    if (ui::commandUnderWay()) return false;
    const ui::CommandUnderWay ticking;
    TickHealth& health = state.tickHealth;
    // The handle may be replaced by the work (a screen reopening the file);
    // the wait is put back on the one it was shortened on.
    const std::shared_ptr<data::Database> db = state.gDatabase;
    const int wait = db ? db->busyWait() : 0;
    if (db) db->setBusyWait(kTickBusyWaitMs);
    bool busy = false;
    bool toldDamage = false;
    QString failure;
    try {
        work();
    } catch (const data::DbError& e) {
        busy = e.number() == data::err::Locked;
        // The user has been told the file is damaged, with the way to restore
        // or repair it: a tick that meets the damage again says nothing more.
        toldDamage = e.number() == data::err::NotADatabase && !state.damageTold.isEmpty();
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (db) db->setBusyWait(wait);

    if (failure.isEmpty()) {
        health.failing.remove(timer);
        if (health.failing.isEmpty()) {
            health.told = health.toldOwn = false;
            health.busySince = -1;
        }
        return true;
    }
    health.failing.insert(timer);
    if (busy) {
        const qint64 now = tickClock();
        if (health.busySince < 0) health.busySince = now;
        if (now - health.busySince < kTickBusyTellAfterMs) return false;
    }
    if (!state.prompt || toldDamage) return false;
    if (const QString own = busy && ownBusyText ? ownBusyText(failure) : QString(); !own.isEmpty()) {
        // Told even after the program's message: it is about the user's own work.
        if (!health.toldOwn) {
            health.told = health.toldOwn = true;
            state.prompt->error(own);
        }
        return false;
    }
    if (!health.told) {
        health.told = true;
        state.prompt->error(
            // A hold on the file does not say whose it is: another workstation's
            // or another program's (a backup, a spreadsheet reading it).
            (busy ? QString("The database file has been in use by another program or workstation for over a "
                            "minute, so this workstation's screens cannot show its latest changes.")
                  : "The screens cannot read the database to show its latest changes:\n" + failure)
            + "\n\nDictalyne keeps trying and shows the changes as soon as it can. Work not yet saved is kept.");
    }
    return false;
}

} // namespace app
