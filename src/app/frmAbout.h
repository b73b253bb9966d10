#pragma once
// The About box: the product name, version, credits and the link to the
// maker's web site (an Options setting, so it can be changed without a build).
#include "app/AppState.h"

#include "ui/Dialog.h"

class QLabel;
class QPushButton;

namespace app {

// Settings key of the maker's web address and its default.
inline const QString kMakerWebSiteKey = "MakerWebSite";
inline const QString kMakerWebSiteDefault = "https://www.dictalyne.example/";

class frmAbout : public ui::Dialog {
    Q_OBJECT
public:
    explicit frmAbout(AppState& state, QWidget* parent = nullptr);

    QLabel* Label4;        // the link
    QPushButton* cmdOk;
    QString webAddress() const { return address_; }

    void cmdOk_Click();
    // Opens the maker's site; a failure is told and the box stays open.
    void Label4_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    AppState& state_;
    QString address_;
};

} // namespace app
