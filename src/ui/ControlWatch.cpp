#include "ui/ControlWatch.h"

#include "ui/ProgramFocus.h"
#include "ui/Refusal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <iterator>
#include <utility>

namespace ui {

namespace {

class Watch : public QObject {
public:
    Watch(QWidget* w, QEvent::Type type, std::function<void()> step, FocusMoves counted = FocusMoves::BetweenControls)
        : QObject(w), type_(type), step_(std::move(step)), counted_(counted)
    {
        if (counted_ == FocusMoves::Any) watchForOtherPrograms();
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (counted_ == FocusMoves::Any && (e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn)) {
            // Every window of the program counts, another program none: the
            // program losing the focus and getting it back is no leaving.
            const bool elsewhere = e->type() == QEvent::FocusOut ? away_.leaving(static_cast<QWidget*>(o)) : away_.comingBack();
            if (e->type() == type_ && step_ && !elsewhere) step_();
        } else if (e->type() == type_ && step_) {
            if (type_ != QEvent::FocusOut && type_ != QEvent::FocusIn) {
                step_();
            } else {
                // A window or pop-up going or coming back is not the user moving between controls.
                const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
                if (why == Qt::MenuBarFocusReason) {
                    if (type_ == QEvent::FocusOut) leftForMenuBar(static_cast<QWidget*>(o));
                } else if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
                    step_();
                }
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    // The menu bar took the focus (Alt pressed, a menu closed with Esc): no
    // command was chosen, so the control is not left yet, and a value it
    // would refuse is not refused for a menu merely looked at. It is left when
    // the focus goes on from the menu bar anywhere else; a chosen command
    // leaves it by itself before it runs.
    void leftForMenuBar(QWidget* w)
    {
        if (menuBarWait_) return;
        menuBarWait_ = connect(qApp, &QApplication::focusChanged, this, [this, w](QWidget*, QWidget* now) {
            // The move to the menu bar itself, and another program taking the focus, leave nothing.
            if (!now || qobject_cast<QMenuBar*>(now)) return;
            disconnect(std::exchange(menuBarWait_, {}));
            if (now != w && step_) step_();
        });
    }
    QMetaObject::Connection menuBarWait_;

    QEvent::Type type_;
    std::function<void()> step_;
    FocusMoves counted_;
    ProgramAway away_;
};

// A step run with each key pressed on a control; a step that returns true keeps the key from it.
class KeyWatch : public QObject {
public:
    KeyWatch(QWidget* w, std::function<bool(const QKeyEvent&)> step) : QObject(w), step_(std::move(step))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && step_ && step_(*static_cast<QKeyEvent*>(e))) return true;
        return QObject::eventFilter(o, e);
    }

private:
    std::function<bool(const QKeyEvent&)> step_;
};

// Whether `w` takes Tab as text: a multi-line box that keeps tabs. Every
// other box passes Tab on to move the focus.
bool takesTab(const QWidget* w)
{
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(w)) return !p->tabChangesFocus();
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->tabChangesFocus();
    return false;
}

// A key the desktop binds to a change of the text: cut, paste, undo, redo,
// the deletions and the line breaks. Several give no text (Shift+Insert,
// Shift+Delete, F18 and F20 of some desktops) or are held with Alt
// (Alt+Backspace undoes where the desktop says so), so the text a key gives
// does not find them; the desktop's own bindings do, whatever its scheme.
bool changesText(const QKeyEvent& k)
{
    static constexpr QKeySequence::StandardKey changing[] = {
        QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
        QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
        QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
        QKeySequence::InsertParagraphSeparator, QKeySequence::InsertLineSeparator};
    return std::any_of(std::begin(changing), std::end(changing), [&k](auto key) { return k.matches(key); });
}

// A key that types into the text box `w`: one that gives text (Enter and
// Backspace give theirs, and Tab where the box keeps it), Delete, or one the
// desktop binds to a change of the text. Esc, a key held with Alt (but Ctrl
// with Alt giving a character: some keyboards type their third characters
// so), Tab or Shift+Tab that only move the focus on, and select all and copy
// type nothing.
// Select all and copy change nothing, so they are no typing although copy
// gives a character: a record they took would only be kept from the other
// workstations until it is saved, with nothing to save, and a record held
// elsewhere would refuse the user copying its text.
bool typesText(const QWidget* w, const QKeyEvent& k)
{
    if (changesText(k)) return true;
    const Qt::KeyboardModifiers mods = k.modifiers();
    const bool thirdCharacter = (mods & Qt::ControlModifier) && !k.text().isEmpty() && k.text().front().isPrint();
    if (k.key() == Qt::Key_Escape || ((mods & Qt::AltModifier) && !thirdCharacter)) return false;
    if (k.matches(QKeySequence::SelectAll) || k.matches(QKeySequence::Copy)) return false;
    if ((k.key() == Qt::Key_Tab || k.key() == Qt::Key_Backtab) && !takesTab(w)) return false;
    return !k.text().isEmpty() || k.key() == Qt::Key_Delete;
}

// A screen's Alt commands, kept as a child of the screen.
class ScreenKeys : public QObject {
public:
    ScreenKeys(QWidget* screen, std::function<bool(int)> uses, std::function<void(int)> command)
        : QObject(screen), uses_(std::move(uses)), command_(std::move(command))
    {
    }
    static const ScreenKeys* of(const QWidget* w)
    {
        for (const QObject* c : w->children())
            if (const auto* keys = dynamic_cast<const ScreenKeys*>(c)) return keys;
        return nullptr;
    }
    bool uses(int key) const { return uses_(key); }
    void run(int key) const { command_(key); }

private:
    std::function<bool(int)> uses_;
    std::function<void(int)> command_;
};

// Every Alt-letter key event of the program passes here first. The screen
// that uses the letter takes it: the ShortcutOverride is accepted, so that no
// shortcut (the menu bar's letters among them) fires, and the key press that
// follows runs the command. A letter nobody uses (no screen, no menu, no
// button caption) ends here too: an Alt key never types its letter into a box.
class AltKeyRoute : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if ((t != QEvent::ShortcutOverride && t != QEvent::KeyPress) || !o->isWidgetType()) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::AltModifier)) return false;
        const int key = k->key();
        if (!((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))) return false;
        const std::function<void()> command = commandFor(static_cast<QWidget*>(o), key, k->modifiers());
        if (!command) return t == QEvent::KeyPress && typesInto(static_cast<QWidget*>(o), *k);
        e->accept();
        if (t == QEvent::KeyPress) command();
        return true;
    }

private:
    // A press that nothing took as a command: a box would type its letter,
    // a list would pick the entry it starts. An open menu keeps its letters,
    // and Ctrl with Alt is how some keyboards type their third characters.
    static bool typesInto(const QWidget* w, const QKeyEvent& k)
    {
        return !(k.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && !qobject_cast<const QMenu*>(w);
    }

    static std::function<void()> commandFor(QWidget* w, int key, Qt::KeyboardModifiers mods)
    {
        // The screens around the focus, innermost first, within its window: a
        // dialog over a screen keeps its own keys.
        for (QWidget* p = w; p; p = p->parentWidget()) {
            if (const ScreenKeys* s = ScreenKeys::of(p); s && s->uses(key)) return [s, key] { s->run(key); };
            if (p->isWindow()) break;
        }
        QWidget* screen = mdiScreen(w);
        if (!screen) return {};
        if (const ScreenKeys* s = ScreenKeys::of(screen); s && s->uses(key)) return [s, key] { s->run(key); };
        // A button's caption letter, as the screen alone would have it.
        if (mods & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier)) return {};
        const QKeySequence letter(int(Qt::ALT) | key);
        for (QAbstractButton* b : screen->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
                return [b = QPointer<QAbstractButton>(b)] {
                    // As a click: the box being typed in is left first, and a refusal there stops the press.
                    if (b && ui::leaveFor(b) && b) b->click();
                };
        return {};
    }

    // In a window of screens: the screen that holds `w`, or the active one
    // when the focus is outside every screen (the menu bar, the work area).
    static QWidget* mdiScreen(QWidget* w)
    {
        for (QWidget* p = w; p && !p->isWindow(); p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->widget();
        auto* area = w->window()->findChild<QMdiArea*>();
        QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
        return active ? active->widget() : nullptr;
    }
};

} // namespace

void onKeyPressed(QWidget* w, std::function<void(const QKeyEvent&)> step)
{
    new KeyWatch(w, [step = std::move(step)](const QKeyEvent& k) {
        step(k);
        return false;
    });
}

void noCancelButton(QWidget* dialog)
{
    new KeyWatch(dialog, [](const QKeyEvent& k) { return k.key() == Qt::Key_Escape && k.modifiers() == Qt::NoModifier; });
}

void onTyping(QWidget* w, std::function<bool()> takes)
{
    new KeyWatch(w, [w, takes = std::move(takes)](const QKeyEvent& k) { return typesText(w, k) && !takes(); });
}

void onFocusLeft(QWidget* w, std::function<void()> step, FocusMoves counted)
{
    new Watch(w, QEvent::FocusOut, std::move(step), counted);
}

void onFocusEntered(QWidget* w, std::function<void()> step, FocusMoves counted)
{
    new Watch(w, QEvent::FocusIn, std::move(step), counted);
}

void onPressed(QWidget* w, std::function<void()> step) { new Watch(w, QEvent::MouseButtonPress, std::move(step)); }

void routeAltKeys()
{
    static AltKeyRoute* route = nullptr;
    if (route || !QCoreApplication::instance()) return;
    route = new AltKeyRoute(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(route);
}

void altKeys(QWidget* screen, std::function<bool(int key)> uses, std::function<void(int key)> command)
{
    routeAltKeys();
    new ScreenKeys(screen, std::move(uses), std::move(command));
}

void altKeys(QWidget* screen, const QList<int>& keys, std::function<void(int key)> command)
{
    altKeys(screen, [keys](int key) { return keys.contains(key); }, std::move(command));
}

void stillForTeardown(QWidget* screen)
{
    const QList<QObject*> objects = screen->findChildren<QObject*>();
    QList<QWidget*> widgets{screen};
    QList<QObject*> helpers;
    for (QObject* o : objects) {
        if (o->isWidgetType()) widgets << static_cast<QWidget*>(o);
        else helpers << o;
        if (auto* t = qobject_cast<QTimer*>(o)) t->stop();
    }
    for (QWidget* w : std::as_const(widgets))
        for (QObject* h : std::as_const(helpers)) w->removeEventFilter(h);
    QObject::disconnect(qApp, nullptr, screen, nullptr);
    for (QObject* o : objects) {
        QObject::disconnect(qApp, nullptr, o, nullptr);
        o->blockSignals(true);
    }
    screen->blockSignals(true);
    if (QWidget* f = QApplication::focusWidget(); f && (f == screen || screen->isAncestorOf(f))) f->clearFocus();
}

} // namespace ui
