/*
 * Turns Enter on a focused button into a click, through one event filter on the whole application,
 * and decides which Alt letter of a record screen acts. A screen calls take to build its table of
 * letters; acts and find then read that table, so before take no letter acts.
 */
#include "app/ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace app {

void ButtonKeys::install()
{
    static ButtonKeys* filter = nullptr;
    // Without an application nothing is remembered, so a call made too early does not block a
    // later one.
    if (filter || !QCoreApplication::instance()) return;
    filter = new ButtonKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

bool ButtonKeys::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
    // The Enter of the number pad carries KeypadModifier and is let through; with Ctrl, Shift or
    // Alt held the key goes on to the button untouched.
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !button->isEnabled() || !button->isVisible()) return false;
    if (!qobject_cast<QPushButton*>(button) && !qobject_cast<QToolButton*>(button)) return false;
    // A push button of a dialog already answers Enter itself.
    if (auto* push = qobject_cast<QPushButton*>(button); push && (push->autoDefault() || push->isDefault())) return false;
    button->click();
    return true;
}

std::optional<AltWhen> AltLetters::commonWhen(int key)
{
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_C: return AltWhen::Browsing;
    case Qt::Key_D:
    case Qt::Key_T:
    case Qt::Key_V:
    case Qt::Key_X: return AltWhen::BrowsingWithRows;
    case Qt::Key_G:
    case Qt::Key_H: return AltWhen::Always;
    case Qt::Key_N:
    case Qt::Key_S: return AltWhen::Editing;
    default: return std::nullopt;
    }
}

void AltLetters::take(const QList<int>& common, std::vector<AltLetter> own,
                      const std::function<std::function<void()>(int)>& commonRun)
{
    letters_ = std::move(own);
    // In the order of the letters, as the record screens' table lists them.
    for (const int key : {Qt::Key_A, Qt::Key_C, Qt::Key_D, Qt::Key_G, Qt::Key_H, Qt::Key_N, Qt::Key_S, Qt::Key_T,
                          Qt::Key_V, Qt::Key_X}) {
        // The screen's own letters are already in the table, so an own D makes find succeed and
        // the common D is skipped. A key in `common` that is not in the list above is ignored.
        if (!common.contains(key) || find(key)) continue;
        // The dereference relies on commonWhen having a case for every key in the list above: a
        // letter added there needs one too.
        letters_.push_back({key, *commonWhen(key), commonRun(key)});
    }
}

bool AltLetters::acts(int key, bool browsing, bool hasRows) const
{
    const AltLetter* l = find(key);
    if (!l) return false;
    switch (l->when) {
    case AltWhen::Always: return true;
    case AltWhen::Editing: return !browsing;
    case AltWhen::Browsing: return browsing;
    case AltWhen::BrowsingWithRows: return browsing && hasRows;
    }
    return false;
}

// The pointer leads into letters_, so it holds only until the next take. Where a key stands twice,
// the first entry wins.
const AltLetter* AltLetters::find(int key) const
{
    for (const AltLetter& l : letters_)
        if (l.key == key) return &l;
    return nullptr;
}

} // namespace app

