#include "app/ScreenRegistry.h"

#include "ui/CommandUnderWay.h"

#include "app/MainMDI.h"
#include "app/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QKeySequence>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <exception>
#include <memory>

namespace app {

namespace {

void handFrontBack(QMdiSubWindow* closing)
{
    // Left to itself the area gives the front to whichever screen the focus
    // falls to next, often the Selection Menu, which then covers the screen
    // the user was working in. The screen in front before the closing one takes it
    // back instead, while the closing one still holds the focus.
    QMdiArea* area = closing->mdiArea();
    if (!area || area->activeSubWindow() != closing) return;
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = history.rbegin(); it != history.rend(); ++it) {
        if (*it != closing && (*it)->isVisible() && !(*it)->isMinimized()) {
            area->setActiveSubWindow(*it);
            return;
        }
    }
}

} // namespace

ScreenWindow::ScreenWindow(QString name, QString placementPrefix, MainMDI& mdi)
    : name_(std::move(name)), prefix_(std::move(placementPrefix)), mdi_(mdi)
{
    setObjectName(name_ + "Window");
    setAttribute(Qt::WA_DeleteOnClose);
    // The frame's Close takes Ctrl+F4 on every desktop, and Ctrl+W as well.
    // Qt gives it the desktop's own close keys, and a Linux desktop's are
    // Ctrl+W alone; the menu shows the first.
    const QList<QKeySequence> desktops = QKeySequence::keyBindings(QKeySequence::Close);
    for (QAction* a : systemMenu() ? systemMenu()->actions() : QList<QAction*>())
        if (!a->shortcuts().isEmpty() && a->shortcuts() == desktops)
            a->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)});
}

void ScreenWindow::setScreen(QWidget* content)
{
    content_ = content;
    setWidget(content);
    // A screen of one fixed size keeps to the top left of a maximised frame,
    // as it stands in a normal one, not in the middle of the blank room.
    if (content->minimumSize() == content->maximumSize() && layout())
        layout()->setAlignment(content, Qt::AlignLeft | Qt::AlignTop);
}

void ScreenWindow::childEvent(QChildEvent* e)
{
    QMdiSubWindow::childEvent(e);
    // Only a removal while this frame lives reaches here: a frame deleting
    // its own children sends none.
    if (e->type() != QEvent::ChildRemoved || e->child() != content_ || finished_) return;
    content_ = nullptr;
    finishClose();
    hide();
    deleteLater();
}

void ScreenWindow::closeEvent(QCloseEvent* e)
{
    if (finished_) return;
    inClose_ = true;
    QMdiSubWindow::closeEvent(e);
    inClose_ = false;
    if (!e->isAccepted()) return;
    finishClose();
}

void ScreenWindow::mousePressEvent(QMouseEvent* e)
{
    // The frame presses the title-bar button it last saw the pointer move
    // onto, and a box shown over it (the close question) makes it forget that
    // one. Answered with the keyboard, or with the pointer brought back
    // without a move the frame sees, the next click on the close box would
    // press nothing: the frame is told where the pointer is first, as a move
    // there would tell it.
    if (e->button() == Qt::LeftButton && e->buttons() == Qt::LeftButton) {
        QMouseEvent at(QEvent::MouseMove, e->position(), e->scenePosition(), e->globalPosition(), Qt::NoButton,
                       Qt::NoButton, e->modifiers(), e->pointingDevice());
        QMdiSubWindow::mouseMoveEvent(&at);
    }
    QMdiSubWindow::mousePressEvent(e);
}

void ScreenWindow::finishClose()
{
    if (finished_) return;
    finished_ = true;
    if (!prefix_.isEmpty() && mdi_.state().settings) savePlacement(this, *mdi_.state().settings, prefix_);
    emit closing(name_);
}

bool ScreenWindow::eventFilter(QObject* o, QEvent* e)
{
    // The screen closing (its own Close, or this frame's close, which closes
    // it first) is hidden before the focus leaves it; the main window being
    // minimised hides it too, but that is no closing.
    if (e->type() == QEvent::Hide && o == widget() && !e->spontaneous()) handFrontBack(this);
    // Every way of closing the screen by itself (this frame's close box,
    // Ctrl+F4 or its menu, the screen's own Close button) closes the screen:
    // the user settles its work under way first, as on closing the program.
    if (e->type() == QEvent::Close && o == widget() && !finished_ && !mdi_.screens().closingAll() &&
        !mdi_.settleScreenClosing(name_)) {
        e->ignore();
        return true;
    }
    const bool handled = QMdiSubWindow::eventFilter(o, e);
    if (e->type() == QEvent::Close && o == widget() && !inClose_ && !finished_) {
        QPointer<QWidget> content = widget();
        QMetaObject::invokeMethod(this, [this, content]() {
            if (finished_) return;
            if (!content || !content->isVisible()) {
                finishClose();
                hide();
                deleteLater();
            }
        }, Qt::QueuedConnection);
    }
    return handled;
}

ScreenRegistry::ScreenRegistry(MainMDI& mdi, QMdiArea* area) : QObject(&mdi), mdi_(mdi), area_(area) {}

void ScreenRegistry::registerScreen(const ScreenSpec& spec)
{
    specs_[spec.name] = spec;
    emit registered(spec.name);
}

void ScreenRegistry::registerDialog(const QString& name, DialogFactory create)
{
    dialogs_[name] = std::move(create);
    emit registered(name);
}

bool ScreenRegistry::isRegistered(const QString& name) const
{
    return specs_.count(name) > 0 || dialogs_.count(name) > 0;
}

QMdiSubWindow* ScreenRegistry::window(const QString& name) const
{
    for (const Open& o : open_)
        if (o.name == name && o.window) return o.window;
    return nullptr;
}

QWidget* ScreenRegistry::screen(const QString& name) const
{
    QMdiSubWindow* w = window(name);
    return w ? w->widget() : nullptr;
}

QStringList ScreenRegistry::openScreens() const
{
    QStringList out;
    for (const Open& o : open_)
        if (o.window) out << o.name;
    return out;
}

void ScreenRegistry::forget(const QString& name)
{
    std::erase_if(open_, [&](const Open& o) { return o.name == name; });
}

QWidget* ScreenRegistry::open(const QString& name)
{
    if (QMdiSubWindow* w = window(name)) {
        if (w->isMinimized()) w->showNormal();
        w->show();
        area_->setActiveSubWindow(w);
        w->raise();
        return w->widget();
    }
    auto it = specs_.find(name);
    if (it == specs_.end()) return nullptr;
    const ScreenSpec& spec = it->second;

    QWidget* content = nullptr;
    QString failure;
    try {
        content = spec.create(mdi_);
    } catch (const data::DbError& e) {
        failure = e.text();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!content) {
        if (!failure.isEmpty() && mdi_.state().prompt) mdi_.state().prompt->error(failure);
        return nullptr;
    }

    auto* sub = new ScreenWindow(name, spec.placementPrefix, mdi_);
    sub->setScreen(content);
    if (spec.fixedGeometry) {
        sub->setWindowFlags(Qt::FramelessWindowHint);
        sub->setOption(QMdiSubWindow::RubberBandResize, false);
        sub->setOption(QMdiSubWindow::RubberBandMove, false);
    }
    if (spec.ownSizeOnly)
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint);
    sub->setWindowIcon(content->testAttribute(Qt::WA_SetWindowIcon) ? content->windowIcon() : mdi_.windowIcon());
    area_->addSubWindow(sub);
    if (spec.fixedGeometry) {
        sub->setGeometry(*spec.fixedGeometry);
        sub->setFixedSize(spec.fixedGeometry->size());
    } else if (spec.windowSize) {
        const QMargins frame = sub->contentsMargins();
        content->setFixedSize(spec.windowSize->shrunkBy(frame));
        sub->resize(*spec.windowSize);
    } else if (!spec.placementPrefix.isEmpty() && mdi_.state().settings) {
        restorePlacement(sub, *mdi_.state().settings, spec.placementPrefix);
    } else if (content->testAttribute(Qt::WA_Resized)) {
        sub->resize(sub->sizeHint().expandedTo(content->size()));
    }
    if (spec.openAt) sub->move(*spec.openAt);
    open_.push_back({name, sub});
    connect(sub, &ScreenWindow::closing, this, [this](const QString& n) {
        forget(n);
        emit closed(n);
    });
    // Only this window: an earlier one of the same name may be deleted late
    // (a deferred delete run by a box's event loop) after the screen was
    // opened again.
    connect(sub, &QObject::destroyed, this, [this, name](QObject* gone) {
        const auto isGone = [&](const Open& o) { return o.name == name && (!o.window || o.window.data() == gone); };
        const bool wasOpen = std::any_of(open_.begin(), open_.end(), isGone);
        std::erase_if(open_, isGone);
        if (wasOpen) emit closed(name);
    });
    sub->show();
    area_->setActiveSubWindow(sub);
    emit opened(name);
    return content;
}

QStringList ScreenRegistry::registeredScreens() const
{
    QStringList names;
    for (const auto& [name, spec] : specs_) names << name;
    return names;
}

bool ScreenRegistry::close(const QString& name)
{
    QMdiSubWindow* w = window(name);
    if (!w) return true;
    return w->close();
}

bool ScreenRegistry::closeAll(const QStringList& keep)
{
    const QScopedValueRollback bulk(closingAll_, true);
    // Take the list once and go from the most recently opened to the first.
    const QStringList names = openScreens();
    bool all = true;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (keep.contains(*it)) continue;
        if (!close(*it)) all = false;
    }
    return all;
}

int ScreenRegistry::execDialog(const QString& name, const GoTo& request)
{
    auto it = dialogs_.find(name);
    if (it == dialogs_.end()) return -1;
    std::unique_ptr<QDialog> d;
    try {
        d.reset(it->second(mdi_, request));
    } catch (const data::DbError& e) {
        if (mdi_.state().prompt) mdi_.state().prompt->error(e.text());
        return -1;
    } catch (const std::exception& e) {
        if (mdi_.state().prompt) mdi_.state().prompt->error(QString::fromLocal8Bit(e.what()));
        return -1;
    }
    if (!d) return -1;
    if (mdi_.showModal) {
        // Up as exec() has it up: a place of work of its own (ui::Dialog::exec).
        const ui::OwnGround own;
        mdi_.showModal(*d);
        return d->result();
    }
    return d->exec();
}

} // namespace app
