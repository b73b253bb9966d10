// A record screen leaving the front and coming back to it: a move to another
// of the program's screens, a box or dialog over the screen, another program
// or a minimised main window all leave its work as it was; what the screen
// reads again when it is the one in front once more; and closing the screen,
// which drops what is still under way once the user has had the say.
#include "app/RecordScreen.h"

#include "app/FileBusyWait.h"
#include "app/SaveCheck.h"
#include "ui/CommandUnderWay.h"
#include "ui/FileFailures.h"
#include "ui/ProgramFocus.h"
#include "ui/Refusal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QScopedValueRollback>
#include <QTimer>

namespace app {

using data::DbError;

void RecordScreen::showOnActivation(std::optional<qint64> wanted)
{
    mode = Mode::Load;
    const qint64 shown = shownIndex();
    try {
        reopen();
        if (wanted && !rs_->contains(*wanted)) {
            state_.prompt->info("Unable to Find Record");
            wanted.reset();
        }
        showRowOrFirst(wanted);
    } catch (const DbError& e) {
        // The screen keeps the row it showed, whole (a fill stops before it
        // writes a box when the row cannot be read), and the rows stay on it.
        stayOnShown(shown);
        mode = Mode::Browse;
        RestoreButtons();
        tellFailure(e);
    }
    mode = Mode::Browse;
}

void RecordScreen::cancelPending()
{
    if (changing()) cmdCancel_Click();
}

bool RecordScreen::cancelForClose()
{
    const QScopedValueRollback<Leaving> leaving(leaving_, leaving_ == Leaving::None ? Leaving::Screen : leaving_);
    cancelPending();
    return !changing();
}

bool RecordScreen::dropWorkUnderWay(Leaving why)
{
    const QScopedValueRollback<Leaving> leaving(leaving_, why);
    return cancelForClose();
}

void RecordScreen::saveForLeaving(Leaving why)
{
    const QScopedValueRollback<Leaving> leaving(leaving_, why);
    try {
        saveWorkUnderWay();
    } catch (const DbError& e) {
        // A statement of the save let the file's failure through: told here,
        // with the close's or the exit's words, and nothing closes.
        if (!ui::isFileFailure(e)) throw;
        state_.prompt->error(busyOrFailureText(e, e.text(), false) + leavingKeptText(SaveCheck::typingKept()));
    }
}

void RecordScreen::closeEvent(QCloseEvent* e)
{
    // A close box is a command as a button is: a failure of the file it meets
    // is told in the file's words, and the screen stays. A Cancel the file
    // refused (told) keeps the add or edit, and the screen with it.
    bool settled = false;
    if (!ui::runCommand([this] { return state_.prompt; }, [this, &settled] { settled = cancelForClose(); }) || !settled) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void RecordScreen::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (sub && frame_ != sub) {
        frame_ = sub;
        // Another program taking the focus leaves the screen as it is: its edit and its lock stay.
        ui::onScreenActivation(this, [this] { cameActive(); }, [this] {
            // The user left the screen (a box over it is no leaving): coming back is an action of its own.
            if (!QApplication::activeModalWidget()) loadFailure_.reset();
            Deactivated();
        });
    }
    if (!shownOnce_) {
        shownOnce_ = true;
        cameActive();
    }
}

void RecordScreen::cameActive()
{
    const QScopedValueRollback activating(activating_, true);
    Activated();
}

void RecordScreen::Activated()
{
    // After the opener has set its go-to request; once however often it is asked for meanwhile.
    if (!goToActivation_ || activationQueued_) return;
    activationQueued_ = true;
    // Once the events have passed, and no command is under way: a question's
    // box takes the activation and gives it back while its command goes on.
    QTimer::singleShot(0, this, [this] {
        ui::whenCommandEnds(this, [this] {
            activationQueued_ = false;
            // The program closed meanwhile (the screen is gone but not yet deleted),
            // or an upkeep run holds the file: there is nothing to read.
            if (!state_.gDatabase) return;
            const QScopedValueRollback activating(activating_, true);
            Activate();
        });
    });
}

void RecordScreen::Deactivated()
{
    if (!goToActivation_) return;
    // A box here refused its value as the area was making another screen the
    // active one, and its message was answered before that move was through:
    // the screen was not left, and is put back in front.
    if (ui::refusedJustNow(this)) {
        keptOnLeaving_ = true;
        return;
    }
    // The Screens menu and Ctrl+Tab leave the box being typed in before the
    // move, and a click on another screen moves the focus first: the box has
    // had its say already.
    const QWidget* typing = QApplication::focusWidget();
    if (!typing || !isAncestorOf(typing) || QApplication::activeModalWidget()) {
        Deactivate();
        return;
    }
    // Another screen was made the active one with the focus still in a box
    // here, which has not had its say yet: what the leaving comes to is
    // settled once the move is through. By then a box that refused its value
    // has taken the user back here (its message may still be up), or the
    // program has gone away meanwhile: the screen was not left, and its work
    // goes on.
    const int toldBefore = ui::refusalsTold();
    QTimer::singleShot(0, this, [this, toldBefore] {
        if (ui::refusing() || ui::refusalsTold() != toldBefore || ui::programAway(this)) keptOnLeaving_ = true;
        else ui::whenCommandEnds(this, [this] { Deactivate(); });
    });
}

void RecordScreen::Activate()
{
    if (ownPopUp_ > 0) return;
    // Coming back from a box or dialog over the screen changes nothing, unless
    // the screen takes a waiting request then.
    const bool backFromBox = std::exchange(keptOnLeaving_, false);
    if (backFromBox && !(activation_.afterBoxTakesRequest && GoToWaiting())) return;
    CameToFront();
    if (mode != Mode::Browse) return;   // pending work is never replaced; the request waits
    try {
        ShowOnFront();
    } catch (const DbError& e) {
        // A screen's own read on coming to the front failed: the rows read
        // before stay, and the screen is left browsing, not in a passing mode.
        mode = Mode::Browse;
        RestoreButtons();
        tellFailure(e);
    }
}

void RecordScreen::ShowOnFront()
{
    showOnActivation(TakeGoTo());
}

void RecordScreen::Deactivate()
{
    // A message box or dialog over the screen is not the user leaving it.
    if (QApplication::activeModalWidget()) {
        keptOnLeaving_ = true;
        return;
    }
    if (ownPopUp_ > 0) return;
    // An add, edit or lookup under way stays as it is, its lock held, while the
    // user is at another screen, as it does while they are at another program:
    // what they typed is theirs until they save it, cancel it, or close the
    // screen (which asks). Coming back shows it as it was left.
    keptOnLeaving_ = changing();
}

} // namespace app
