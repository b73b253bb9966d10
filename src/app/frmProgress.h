#pragma once
// The print-progress box of the list printouts: "Print Screen", a progress
// line and a Cancel button that raises the shared print-cancel flag. The
// printing caller shows it without waiting, writes its progress line before
// each page and deletes the box when it has finished or been cancelled.
#include "app/AppState.h"
#include "app/ScreenServices.h"

#include "ui/Dialog.h"

class QLabel;
class QPushButton;

namespace app {

class frmProgress : public ui::Dialog {
    Q_OBJECT
public:
    // A mailing's box is titled for the mailing, and its close button and
    // Esc cancel as Cancel does; a printout's only go out of sight.
    explicit frmProgress(AppState& state, QWidget* parent = nullptr, ProgressFor what = ProgressFor::Printing);

    QLabel* lblProgress;
    QPushButton* cmdCancel;

    // Writes the progress line; the box grows to show the whole of a text
    // longer than its two lines (what a Cancel means for a message under
    // way), its Cancel button moving down below it, and never shrinks below
    // the size it was designed at.
    void showText(const QString& text);

    // Only raises the flag; the box stays open until the caller ends.
    void cmdCancel_Click();

    // The caller's step before each page: writes "Printing Page n of m
    // Pages.", lets pending events run (so Cancel can be clicked) and tells
    // whether the printout must stop, clearing the flag when it must.
    bool showPage(int page, int pages);

    // Shown without waiting, centred on the screen.
    void showCentred();

    // Esc and the close button (the dialog closes through reject): a mailing
    // stops as after Cancel, and the box stays until it has told how far it went.
    void reject() override;

private:
    AppState& state_;
    ProgressFor what_;
};

} // namespace app
