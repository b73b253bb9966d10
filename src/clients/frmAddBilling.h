#pragma once
// The billing-rate pop-up: after an invoice screen has copied its client into
// the client records, the user gives that client its billing method, counting
// options, characters per line and rates.
#include "app/AppState.h"
#include "app/EditSnapshot.h"

#include "ui/Dialog.h"
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace clients {

class frmAddBilling : public ui::Dialog {
    Q_OBJECT
public:
    // `clientName` is the text of the opener's client-name box (`txtClient` of
    // the invoice screen, or of the archive screen when gAddBillingCaller is
    // not "Invoice"); the client of that exact name is the one shown.
    frmAddBilling(app::AppState& state, const QString& clientName, QWidget* parent = nullptr);

    // The found client's Index; nullopt when no client has the name.
    std::optional<qint64> clientIndex() const { return index_; }

    void cmdOK_Click();

    QRadioButton *optGross, *optCharacters, *optHourly;
    QCheckBox *chkBlankLines, *chkCountSpaces;
    QLineEdit *txtGrossCost, *txtChar, *txtCharacterCost, *txtHourlyCost;
    QPushButton* cmdOK;

private:
    void Form_Load(const QString& name);
    // Shows the client's terms as stored, the check of OK starting from them.
    // False when the row is gone or cannot be read (told).
    bool showStoredTerms(qint64 index);
    // The leaving rules of the four boxes; false when the text is refused (the
    // user is told, and is back in the box).
    bool leaveBox(QLineEdit* box);
    // The terms another workstation changed since the pop-up showed them, each
    // with its stored value and `mine` (what OK would store, in the order of
    // the terms): "Hourly Cost\nThere: $25.00\nYours: $20.00". Throws
    // data::DbError.
    QStringList bothTerms(const std::vector<app::SavedChange>& seen, const QVariantList& mine) const;

    app::AppState& state_;
    std::optional<qint64> index_;
    // What the pop-up showed of the terms OK writes: OK compares it with what
    // is stored, so another workstation's terms are never written over unseen.
    app::EditSnapshot read_;
};

} // namespace clients
