#include "clients/frmAddBilling.h"

#include "data/Catalogue.h"

#include "app/Application.h"
#include "app/ChangeWords.h"
#include "clients/BillingTerms.h"
#include "clients/ClientLogic.h"
#include "data/RecordLock.h"
#include "data/Recordset.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/MoneyBox.h"
#include "ui/Refusal.h"
#include "ui/FileFailures.h"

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
    // A command that meets a file it cannot use tells it here, its typing kept.
    const ui::PromptOf tells = [this] { return state_.prompt; };
    ui::onClick(cmdOK, this, tells, [this] { cmdOK_Click(); });

    ui::tabOrder({cmdOK, txtGrossCost, txtHourlyCost, txtChar, txtCharacterCost, optGross, optHourly, optCharacters,
                  chkBlankLines, chkCountSpaces});
    for (QLineEdit* e : {txtGrossCost, txtHourlyCost, txtChar, txtCharacterCost})
        ui::onFocusLeft(e, [this, e] { leaveBox(e); });
    cmdOK->setFocus();
    // There is no Cancel button: only the close box leaves without writing.
    ui::noCancelButton(this);

    Form_Load(clientName);
}

namespace {

// The columns OK writes: the billing terms, nothing else of the client.
const QStringList& termColumns()
{
    static const QStringList c = {"Gross Cost", "Character Cost", "Hourly Cost", "Billing Method",
                                  "Blank Lines", "Blank Spaces", "CharactersPerLine"};
    return c;
}

// What OK writes, as the check of its save reads it: the client's terms, under the pop-up's own captions.
app::SnapshotOf termsOf(qint64 index)
{
    app::SnapshotOf w;
    w.table = "Clients";
    w.index = index;
    for (const QString& c : data::Catalogue::instance().table("Clients")->columnNames())
        if (!termColumns().contains(c)) w.ignored << c;
    w.labels = clientCaptions();
    return w;
}


} // namespace

QStringList frmAddBilling::bothTerms(const std::vector<app::SavedChange>& seen, const QVariantList& mine) const
{
    // Their values as stored now, read in the caller's transaction; this
    // window's as OK would store them: both read the same way.
    QStringList quoted;
    for (const QString& c : termColumns()) quoted << data::quoteName(c);
    const auto rows = state_.gDatabase->rows("SELECT " + quoted.join(", ") + " FROM Clients WHERE [Index] = ?", {*index_});
    QStringList out;
    if (rows.empty()) return out;
    const app::SnapshotOf terms = termsOf(*index_);
    const data::TableDef* clients = data::Catalogue::instance().table("Clients");
    for (const app::SavedChange& c : seen) {
        const int i = int(termColumns().indexOf(c.column));
        const data::ColumnDef* column = clients ? clients->column(c.column) : nullptr;
        if (i < 0 || !column) {
            out << c.text;
            continue;
        }
        out << app::ChangeWords::bothValues(terms.caption(c.column), app::ChangeWords::stored(column->kind, rows.front()[size_t(i)]),
                                            app::ChangeWords::stored(column->kind, mine.value(i)));
    }
    return out;
}

void frmAddBilling::Form_Load(const QString& name)
{
    qint64 index = 0;
    try {
        data::Recordset rs(state_.gDatabase, "SELECT * FROM Clients WHERE [Client Name] = ?", {name});
        if (rs.recordCount() == 0) return;
        index = rs.bookmark();
    } catch (const data::DbError& e) {
        state_.prompt->error(app::Application::failureText(e.text()));
        return;
    }
    if (showStoredTerms(index)) index_ = index;
}

bool frmAddBilling::showStoredTerms(qint64 index)
{
    // The whole row is read before a box is written: terms that cannot be
    // read show nothing, and OK then writes nothing over them.
    std::optional<data::Row> row;
    try {
        // What OK's check starts from is read first: a change stored between
        // the two reads is told at OK, never written over.
        read_ = app::EditSnapshot::read(*state_.gDatabase, termsOf(index));
        QStringList quoted;
        for (const QString& c : termColumns()) quoted << data::quoteName(c);
        const auto rows = state_.gDatabase->rows("SELECT " + quoted.join(", ") + " FROM Clients WHERE [Index] = ?", {index});
        if (rows.empty()) return false;
        row = rows.front();
    } catch (const data::DbError& e) {
        read_.clear();
        state_.prompt->error(app::Application::failureText(e.text()));
        return false;
    }
    const data::Row& r = *row;
    const auto rate = [](const QVariant& stored) {
        return data::Currency::fromVariant(data::Recordset::fromStorage(stored, data::Kind::Money));
    };
    ui::showRate(txtGrossCost, rate(r[0]));
    ui::showRate(txtCharacterCost, rate(r[1]));
    ui::showRate(txtHourlyCost, rate(r[2]));
    const QString m = r[3].toString();
    // A client with no method (one just copied from an invoice) shows Gross:
    // what OK stores for it, so the pop-up shows the terms it writes.
    (m == "Character" ? optCharacters : m == "Hourly" ? optHourly : optGross)->setChecked(true);
    chkBlankLines->setChecked(!r[4].isNull() && r[4].toBool());
    chkCountSpaces->setChecked(!r[5].isNull() && r[5].toBool());
    txtChar->setText(r[6].isNull() ? QString() : r[6].toString());
    return true;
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
    const QVariantList terms = {money(txtGrossCost), money(txtCharacterCost), money(txtHourlyCost), method,
                                chkBlankLines->isChecked() ? 1 : 0, chkCountSpaces->isChecked() ? 1 : 0, cpl};
    try {
        for (;;) {
            std::optional<app::EditSnapshot::Compared> meanwhile;
            std::vector<app::SavedChange> seen;
            QStringList both;   // each term changed there: its name, their value and this window's
            {
                // The look at what is stored and the write are one transaction:
                // nothing another workstation stores can come between them.
                data::Database::Transaction tx(*state_.gDatabase);
                app::EditSnapshot::Compared c = read_.compare(*state_.gDatabase);
                seen = c.changes;
                if (c.rowGone() || !seen.empty()) {
                    if (!c.rowGone()) both = bothTerms(seen, terms);
                    meanwhile = std::move(c);
                } else {
                    // Written only while no other workstation holds the client.
                    QVariantList values = terms;
                    values << *index_ << state_.identity.computerName << state_.identity.rowMark();
                    const int changed = state_.gDatabase->execute(
                        "UPDATE Clients SET [Gross Cost] = ?, [Character Cost] = ?, [Hourly Cost] = ?, "
                        "[Billing Method] = ?, [Blank Lines] = ?, [Blank Spaces] = ?, [CharactersPerLine] = ? "
                        "WHERE [Index] = ? AND ([Select] IS NULL OR [Select] = '' OR [Select] = ? OR [Select] = ?)",
                        values);
                    if (changed == 0) {
                        const QVariant holder = state_.locks().holder("Clients", *index_);
                        if (holder.isValid()) {
                            state_.prompt->info(data::lockedByText(holder.toString()));
                            return;
                        }
                    }
                    tx.commit();
                    break;
                }
            }
            if (meanwhile->rowGone()) {
                state_.prompt->info("This client has been deleted on another workstation, so its billing terms "
                                    "have not been stored.");
                break;
            }
            // Another workstation stored terms for this client since the
            // pop-up showed them (it copied the same client and gave it its
            // rates): they are named, and written over only on the user's word.
            const ui::Answer answer = state_.prompt->message(
                {"Another workstation has changed this client's billing terms since this window showed them.\n\n" +
                     both.join("\n\n") +
                     "\n\nStore yours over them?  Yes stores what this window shows; No shows the stored terms.",
                 ui::kTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No});
            if (answer != ui::Answer::Yes) {
                showStoredTerms(*index_);
                return;
            }
            read_ = std::move(meanwhile->now);
        }
    } catch (const data::DbError& e) {
        // Nothing was written: the pop-up stays with the terms as typed, for OK again or the close box.
        state_.prompt->error(app::Application::failureText(e.text()));
        return;
    }
    accept();
}

} // namespace clients
