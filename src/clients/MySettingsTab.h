#pragma once
// The Main Screen's "My Settings" tab: the user's own business details (the
// Options row), the invoice numbering, the default tax rate, the networking
// switch and the invoice logo. Nothing is stored before Apply; Cancel shows
// the values in force again.
#include "app/AppState.h"
#include "clients/ClientLogic.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace clients {

class MySettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit MySettingsTab(app::AppState& state, QWidget* parent = nullptr);

    // The values in force shown (the business details read from the open
    // file, when there is one), Apply and Cancel disabled.
    void load();
    // The database is put away: the business details with it.
    void letGo();
    // The database is back: its business details and the logo shown again
    // (throws data::DbError; the caller reports it).
    void takeDatabaseBack();

    // The business details in force (the Options row as last read).
    const std::optional<BusinessDetails>& businessDetails() const { return options_; }
    // The boxes the user types into, in which Enter moves on.
    QList<QLineEdit*> typedBoxes() const;

    // Something changed and not yet applied (Apply and Cancel enabled): work
    // under way, which closing the Main Screen or the program asks about.
    bool unapplied() const { return unapplied_; }
    // What is not applied is dropped, as Cancel drops it.
    void dropUnapplied()
    {
        if (unapplied_) cmdCancelMy_Click();
    }

    void FillOptionsTxtBoxes();
    void ShowStoredLogo(bool clearNameWhenMissing);
    void ReducePicture();
    void cmdApply_Click();
    void cmdCancelMy_Click();
    void cmdSelectLogo_Click();
    void cmdClearLogo_Click();

    // ---- Controls (object names as the program knows them) ----
    QLineEdit *txtMyName, *txtMyStreet, *txtMyCity, *txtMyState, *txtMyPostal, *txtMyPhone, *txtMyFax, *txtMyemail,
        *txtWeb;
    QComboBox *cboInv1, *cboInv2, *cboInv3;
    QLabel *Image1, *lblFileName;
    QPushButton *cmdSelectLogo, *cmdClearLogo;
    QLineEdit* txtTax;
    QCheckBox* chkNetworking;
    QPushButton *cmdApply, *cmdCancelMy;

    // The logo picked with Select Logo and not yet copied by Apply.
    const QString& pendingLogo() const { return pendingLogo_; }
    // Image1's size in twips (the picture box of the logo panel).
    QSize logoBoxTwips() const;

private:
    void build();
    void enableApply(bool enabled = true);
    void myBoxChanged(int column, const QString& text);
    // Stores the My Information boxes the user changed, having weighed what
    // another workstation stored meanwhile (see the definition). Returns the
    // boxes the user left that now take the other's value. Throws data::DbError.
    QStringList applyBusinessDetails();
    void taxChanged(const QString& text);
    // Whether the tax rate is a number; when it is not, the user is told and is back in its box.
    bool taxIsNumber();
    // The numbering lists, tax rate and networking switch as the values in force.
    void showSettingsInForce();
    bool loadLogoFile(const QString& path);
    // Copies the chosen logo over the Logo folder's file of its name; tells the user when it cannot.
    // True once the chosen logo is in place; otherwise the user has been told why.
    bool replaceLogoFile(const QString& chosen, const QString& destination);
    void setLogoEmpty();
    void focusLater(QWidget* w);

    app::AppState& state_;
    // The My Information boxes, in the order of BusinessDetails::columns().
    QList<QLineEdit*> myBoxes_;
    std::optional<BusinessDetails> options_;
    bool detailsUnread_ = false;   // the load could not read the stored details: the boxes show none of them
    QString pendingLogo_;
    int filling_ = 0;   // the tab's own fills, which are no change of the user's
    bool unapplied_ = false;
};

} // namespace clients
