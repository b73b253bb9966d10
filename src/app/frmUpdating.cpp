/*
 * Shows a frameless box that stays on top while longer work runs. A timer adds dots to the status
 * line, but it fires only when events are processed, which showProgress sees to each time the
 * percentage changes. showWaiting swaps the words before the dots and enlarges the box; base_ and
 * the label's text must change together, as the timer compares them.
 */
#include "app/frmUpdating.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace app {

namespace {
const QString kBase = "Updating Records";
const QString kWaitingBase = "Waiting for the file";
}

frmUpdating::frmUpdating(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), base_(kBase)
{
    setObjectName("frmUpdating");
    setFixedSize(ui::tw(3480), ui::tw(960));
    setAutoFillBackground(true);
    setStyleSheet("#frmUpdating { border: 2px outset palette(mid); }");

    lblStatus = new QLabel(kBase, this);
    lblStatus->setObjectName("lblStatus");
    QFont f = lblStatus->font();
    f.setBold(true);
    lblStatus->setFont(f);
    lblStatus->setGeometry(ui::twipRect(240, 360, 3255, 255));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(ui::twipRect(240, 660, 3000, 180));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();

    lblWaiting = new QLabel(this);
    lblWaiting->setObjectName("lblWaiting");
    lblWaiting->setWordWrap(true);
    lblWaiting->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblWaiting->setGeometry(ui::twipRect(240, 900, 3000, 720));
    lblWaiting->hide();

    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->resize(ui::tw(1095), ui::tw(375));
    cmdCancel->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmUpdating::Timer1_Timer);
    Timer1->start();

    ui::centreOnScreen(this);
}

void frmUpdating::showProgress(qint64 done, qint64 total)
{
    if (total <= 0) return;
    // Whole percents, rounded down: 999 of 1000 gives 99, and 100 appears only once done reaches
    // total. The clamp holds a count that runs past the total.
    const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
    if (ProgressBar1->isVisible() && ProgressBar1->value() == percent) return;
    ProgressBar1->setValue(percent);
    ProgressBar1->show();
    repaint();
    // Timers and painting run here, while clicks and keys stay queued until events are next
    // processed in full.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmUpdating::showWaiting(const QString& text)
{
    lblWaiting->setText(text);
    // A repeated call keeps the dots where they are; only the change of words starts them again at
    // one.
    if (base_ != kWaitingBase) {
        base_ = kWaitingBase;
        lblStatus->setText(base_ + ".");
    }
    // The box grows to hold every line of the text under the dots, with the
    // margin the dots have above them, and stands in the middle of the
    // screen again at its new size.
    lblWaiting->resize(lblWaiting->width(), lblWaiting->heightForWidth(lblWaiting->width()));
    int bottom = lblWaiting->geometry().bottom() + 1;
    // isHidden is asked because isVisible is false for a button already shown in a box that is not
    // yet on screen.
    if (!cmdCancel->isHidden()) {
        cmdCancel->move((width() - cmdCancel->width()) / 2, bottom + ui::tw(120));
        bottom = cmdCancel->geometry().bottom() + 1;
    }
    setFixedSize(width(), bottom + lblStatus->y());
    lblWaiting->show();
    ui::centreOnScreen(this);
    repaint();
}

void frmUpdating::Timer1_Timer()
{
    // Twenty dots are the longest line; at 500 ms a tick one round takes ten seconds.
    const QString full = base_ + QString(20, '.');
    if (lblStatus->text() != full) lblStatus->setText(lblStatus->text() + ".");
    else lblStatus->setText(base_ + ".");
}

} // namespace app
