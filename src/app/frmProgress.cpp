#include "app/frmProgress.h"
#include "ui/Twips.h"

#include "app/WindowPlacement.h"

#include <QCoreApplication>
#include <algorithm>
#include <QLabel>
#include <QPushButton>

namespace app {

frmProgress::frmProgress(AppState& state, QWidget* parent, ProgressFor what)
    : ui::Dialog(parent), state_(state), what_(what)
{
    setObjectName("frmProgress");
    setWindowTitle(what == ProgressFor::Mailing ? "E-mailing" : "Print Screen");
    setFixedSize(ui::tw(3855), ui::tw(1530));
    setModal(false);

    lblProgress = new QLabel("Label1", this);
    lblProgress->setObjectName("lblProgress");
    // Two lines' room above the button: "Preparing Record 15488 of 100000
    // Records." goes on over a second line instead of losing its end.
    lblProgress->setGeometry(ui::twipRect(120, 150, 3615, 660));
    lblProgress->setWordWrap(true);
    lblProgress->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    cmdCancel = new QPushButton("&Cancel", this);
    cmdCancel->setObjectName("cmdCancel");
    cmdCancel->setGeometry(ui::twipRect(1200, 840, 1575, 495));
    cmdCancel->setAutoDefault(false);
    // A mailing's Cancel is taken as the button goes down (mouse, Space, its
    // Alt key): the click comes only as it comes up again, Alt's a tenth of a
    // second later, and a mail program done with a message meanwhile would
    // have the next one handed on after the user had pressed Cancel.
    if (what == ProgressFor::Mailing) connect(cmdCancel, &QPushButton::pressed, this, &frmProgress::cmdCancel_Click);
    else connect(cmdCancel, &QPushButton::clicked, this, &frmProgress::cmdCancel_Click);
}

void frmProgress::showText(const QString& text)
{
    lblProgress->setText(text);
    // The designed two lines, or as many as the text takes in the label's width.
    const QRect designed = ui::twipRect(120, 150, 3615, 660);
    const int needed = lblProgress->heightForWidth(designed.width());
    const int grown = std::max(0, needed - designed.height());
    lblProgress->setGeometry(designed.adjusted(0, 0, 0, grown));
    const QRect button = ui::twipRect(1200, 840, 1575, 495);
    cmdCancel->setGeometry(button.translated(0, grown));
    setFixedSize(ui::tw(3855), ui::tw(1530) + grown);
    lblProgress->repaint();
}

void frmProgress::cmdCancel_Click() { state_.gPrintCancel = true; }

void frmProgress::reject()
{
    // Esc. A mailing stops before its next message, and the box stays until
    // the mailing has told how far it went, as after Cancel.
    if (what_ == ProgressFor::Mailing) {
        cmdCancel_Click();
        return;
    }
    QDialog::reject();
}

bool frmProgress::showPage(int page, int pages)
{
    showText(QString("Printing Page %1 of %2 Pages.").arg(page).arg(pages));
    QCoreApplication::processEvents();
    if (state_.gPrintCancel) {
        state_.gPrintCancel = false;
        return true;
    }
    return false;
}

void frmProgress::showCentred()
{
    // The dialog base puts the box in the middle of the screen as it is shown.
    show();
    raise();
}

} // namespace app
