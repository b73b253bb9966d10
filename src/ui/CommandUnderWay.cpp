#include "ui/CommandUnderWay.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <deque>
#include <vector>
#include <utility>

namespace ui {

namespace {

int& depth()
{
    static int d = 0;
    return d;
}

struct Waiting {
    QPointer<QObject> context;
    bool hadContext;
    std::function<void()> work;
};

std::deque<Waiting>& waiting()
{
    static std::deque<Waiting> w;
    return w;
}

// What waited for the commands an OwnGround set aside, kept for their end.
std::vector<std::deque<Waiting>>& setAside()
{
    static std::vector<std::deque<Waiting>> s;
    return s;
}

std::function<void()>& due()
{
    static std::function<void()> d;
    return d;
}

// Each waiting work is handed to the event loop on its own, so one that
// fails (to the event loop, which tells it) does not drop the rest; one
// that finds a command under way again by then waits for that one's end.
void releaseWaiting()
{
    std::deque<Waiting> ready = std::exchange(waiting(), {});
    for (Waiting& w : ready) {
        if (w.hadContext && !w.context) continue;
        QObject* target = w.hadContext ? w.context.data() : QCoreApplication::instance();
        if (!target) continue;   // no application left to run it: the program is ending
        QMetaObject::invokeMethod(
            target, [context = w.context, had = w.hadContext, work = std::move(w.work)]() mutable {
                if (had && !context) return;
                whenCommandEnds(had ? context.data() : nullptr, std::move(work));
            },
            Qt::QueuedConnection);
    }
}

} // namespace

bool commandUnderWay() { return depth() > 0; }

CommandUnderWay::CommandUnderWay() { ++depth(); }

CommandUnderWay::~CommandUnderWay()
{
    if (--depth() == 0 && !waiting().empty()) releaseWaiting();
}

void whenCommandEnds(QObject* context, std::function<void()> work)
{
    if (!work) return;
    if (!commandUnderWay()) {
        work();
        return;
    }
    waiting().push_back({QPointer<QObject>(context), context != nullptr, std::move(work)});
}

OwnGround::OwnGround() : depth_(std::exchange(depth(), 0))
{
    setAside().push_back(std::exchange(waiting(), {}));
}

OwnGround::~OwnGround()
{
    // What waited for the commands set aside goes on waiting for them, and
    // so does what the dialog's own last command left.
    std::deque<Waiting> before = std::move(setAside().back());
    setAside().pop_back();
    for (Waiting& w : waiting()) before.push_back(std::move(w));
    waiting() = std::move(before);
    depth() = depth_;
    if (depth_ == 0 && !waiting().empty()) releaseWaiting();
}

void setComeDue(std::function<void()> d) { due() = std::move(d); }

void comeDue()
{
    if (due()) due()();
}

void waitPass(int ms)
{
    const CommandUnderWay waiting;
    comeDue();
    QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
}

} // namespace ui
