#include "clients/frmAddBilling.h"

#include "app/Application.h"
#include "clients/BillingTerms.h"
#include "clients/ClientLogic.h"
#include "data/RecordLock.h"
#include "data/Recordset.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/MoneyBox.h"
#include "ui/Refusal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace clients {

frmAddBilling::frmAddBilling(app::AppState& state, const QString& clientName, QWidget* parent)
    : ui::Dialog(parent), state_(state)
{
    setObjectName("frmAddBilling");
    setWindowTitle("Add Billing");
    setModal(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    setFixedSize(490, 212);

    auto* method = new QGroupBox("Count/Billing Method", this);
    method->setGeometry(8, 8, 474, 160);
    auto* gross = new QGroupBox("    Gross Line Method", method);
    gross->setGeometry(8, 20, 144, 128);
    auto* chars = new QGroupBox("    Characters Per Line Method", method);
    chars->setGeometry(158, 20, 172, 128);
    auto* hourly = new QGroupBox("    Hourly Rate", method);
    hourly->setGeometry(336, 20, 130, 84);

    buildBillingTerms(*this, gross, chars, hourly, {130, "Cost per Hour"});

    cmdOK = new QPushButton("&OK", this);
    cmdOK->setObjectName("cmdOK");
    cmdOK->setGeometry(390, 176, 92, 28);
    cmdOK->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmAddBilling::cmdOK_Click);

    ui::tabOrder({cmdOK, txtGrossCost, txtHourlyCost, txtChar, txtCharacterCost, optGross, optHourly, optCharacters,
                  chkBlankLines, chkCountSpaces});
    for (QLineEdit* e : {txtGrossCost, txtHourlyCost, txtChar, txtCharacterCost})
        ui::onFocusLeft(e, [this, e] { leaveBox(e); });
    cmdOK->setFocus();
    // There is no Cancel button: only the close box leaves without writing.
    ui::noCancelButton(this);

    Form_Load(clientName);
}

void frmAddBilling::Form_Load(const QString& name)
{
    // The whole row is read before a box is written: terms that cannot be
    // read show nothing, and OK then writes nothing over them.
    std::optional<data::Row> row;
    qint64 index = 0;
    try {
        data::Recordset rs(state_.gDatabase, "SELECT * FROM Clients WHERE [Client Name] = ?", {name});
        if (rs.recordCount() == 0) return;
        index = rs.bookmark();
        row = data::Row{rs.field("Gross Cost"), rs.field("Character Cost"), rs.field("Hourly Cost"),
                        rs.field("Billing Method"), rs.field("Blank Lines"), rs.field("Blank Spaces"),
                        rs.field("CharactersPerLine")};
    } catch (const data::DbError& e) {
        state_.prompt->error(app::Application::failureText(e.text()));
        return;
    }
    const data::Row& r = *row;
    index_ = index;
    ui::showRate(txtGrossCost, data::Currency::fromVariant(r[0]));
    ui::showRate(txtCharacterCost, data::Currency::fromVariant(r[1]));
    ui::showRate(txtHourlyCost, data::Currency::fromVariant(r[2]));
    const QString m = r[3].toString();
    // A client with no method (one just copied from an invoice) shows Gross:
    // what OK stores for it, so the pop-up shows the terms it writes.
    (m == "Character" ? optCharacters : m == "Hourly" ? optHourly : optGross)->setChecked(true);
    chkBlankLines->setChecked(!r[4].isNull() && r[4].toBool());
    chkCountSpaces->setChecked(!r[5].isNull() && r[5].toBool());
    txtChar->setText(r[6].isNull() ? QString() : r[6].toString());
}

bool frmAddBilling::leaveBox(QLineEdit* b)
{
    const QString t = b->text();
    if (t.isEmpty()) return true;
    QString refusal;
    if (b == txtChar) {
        const auto n = readNumber(t);
        if (n && *n >= 0 && *n <= 2147483647.0) return true;
        refusal = "The value of '" + t + "' is not a valid number.";
    } else {
        if (ui::tidyRate(b)) return true;
        refusal = ui::currencyRefusal(t);
    }
    ui::refuse(b, [&] { state_.prompt->error(refusal); });
    return false;
}

void frmAddBilling::cmdOK_Click()
{
    if (!index_) {
        accept();
        return;
    }
    // A rate the table would not take is refused here with the box's message,
    // instead of leaving the client half written.
    for (QLineEdit* b : {txtGrossCost, txtCharacterCost, txtHourlyCost, txtChar})
        if (!leaveBox(b)) return;
    auto money = [](QLineEdit* b) {
        const auto c = ui::amountIn(b, ui::AmountTyped::AsTyped);   // a rate, as typed
        return c ? QVariant(qint64(c->raw())) : QVariant();
    };
    const QString method = optGross->isChecked()        ? "Gross"
                           : optCharacters->isChecked() ? "Character"
                           : optHourly->isChecked()     ? "Hourly"
                                                        : "Gross";
    QVariant cpl;
    if (auto n = wholeNumberOf(txtChar->text())) cpl = *n;
    try {
        // Written only while no other workstation holds the client.
        const int changed = state_.gDatabase->execute(
            "UPDATE Clients SET [Gross Cost] = ?, [Character Cost] = ?, [Hourly Cost] = ?, [Billing Method] = ?, "
            "[Blank Lines] = ?, [Blank Spaces] = ?, [CharactersPerLine] = ? WHERE [Index] = ? AND "
            "([Select] IS NULL OR [Select] = '' OR [Select] = ? OR [Select] = ?)",
            {money(txtGrossCost), money(txtCharacterCost), money(txtHourlyCost), method,
             chkBlankLines->isChecked() ? 1 : 0, chkCountSpaces->isChecked() ? 1 : 0, cpl, *index_,
             state_.identity.computerName, state_.identity.rowMark()});
        if (changed == 0) {
            const QVariant holder = state_.locks().holder("Clients", *index_);
            if (holder.isValid()) {
                state_.prompt->info(data::lockedByText(holder.toString()));
                return;
            }
        }
    } catch (const data::DbError& e) {
        // Nothing was written: the pop-up stays with the terms as typed, for OK again or the close box.
        state_.prompt->error(app::Application::failureText(e.text()));
        return;
    }
    accept();
}

} // namespace clients
