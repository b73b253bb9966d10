// A deletion asked for while an object's own handler runs waits until that
// handler has returned, however many event loops run inside it meanwhile (a
// message box's): the handler never goes on in freed memory. An object whose
// handlers are not running goes as soon as any event loop comes round.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// An event loop run inside a handler, as a message box runs its own, until it has come round a few times.
void runInnerLoop()
{
    QEventLoop loop;
    int turns = 0;
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, &loop, [&] {
        if (++turns == 5) loop.quit();
    });
    t.start(0);
    loop.exec();
}

} // namespace

TEST(DeferredDeletion, WaitsForTheObjectsOwnHandlersAndTheirChildren)
{
    struct Case {
        const char* what;
        bool deleteParent;   // the deletion asked for is the box's parent's
    };
    for (const Case c : {Case{"the box typed into", false}, Case{"the window holding it", true}}) {
        SCOPED_TRACE(c.what);
        auto* window = new QWidget;
        auto* box = new QLineEdit(window);
        QPointer<QWidget> doomed = c.deleteParent ? window : static_cast<QWidget*>(box);
        bool aliveAfterInnerLoop = false;
        QObject::connect(box, &QLineEdit::textEdited, box, [&] {
            doomed->deleteLater();
            runInnerLoop();
            aliveAfterInnerLoop = !doomed.isNull();
        });
        window->show();
        QTest::keyClicks(box, "x");   // the rest of the box's own key handling runs on it afterwards
        EXPECT_TRUE(aliveAfterInnerLoop);
        EXPECT_TRUE(QTest::qWaitFor([&] { return doomed.isNull(); }));
        if (!c.deleteParent) delete window;
    }
}

TEST(DeferredDeletion, AnIdleObjectGoesInAnInnerEventLoop)
{
    auto* idle = new QWidget;
    QPointer<QWidget> watched = idle;
    QPushButton button;
    bool goneInInnerLoop = false;
    QObject::connect(&button, &QPushButton::clicked, &button, [&] {
        idle->deleteLater();
        runInnerLoop();
        goneInInnerLoop = watched.isNull();
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(goneInInnerLoop);
    delete watched.data();
}
