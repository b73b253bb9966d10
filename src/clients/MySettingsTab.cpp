#include "clients/MySettingsTab.h"
#include "app/FileBusyWait.h"

#include "app/Application.h"
#include "app/SharedRoutines.h"
#include "data/Settings.h"
#include "maintenance/DatabaseFiles.h"
#include "ui/ControlWatch.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Parts.h"
#include "ui/Prompt.h"
#include "ui/Refusal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace clients {

namespace {

// The invoice-numbering lists: the setting each is stored under, with its
// default, and the value in force.
struct NumberingPart {
    QComboBox* MySettingsTab::*list;
    const char* key;
    const char* fallback;
    QString app::AppState::*inForce;
};
const NumberingPart kNumbering[] = {
    {&MySettingsTab::cboInv1, "DefInvField1", "Client Name", &app::AppState::gInvoiceNumberPart1},
    {&MySettingsTab::cboInv2, "DefInvField2", "Phone", &app::AppState::gInvoiceNumberPart2},
    {&MySettingsTab::cboInv3, "DefInvField3", "Minimum of 5 Digits", &app::AppState::gInvoiceNumberFormat},
};

} // namespace

MySettingsTab::MySettingsTab(app::AppState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    setObjectName("tabMySettings");
    build();
}

void MySettingsTab::build()
{
    using ui::Make;
    using ui::into;
    const auto box = [](const char* name, int top, int maxLength) {
        return ui::Part{{Make::TextBox, name, "", 1260, top, 2130, 315, "fraMine", maxLength}};
    };
    std::vector<ui::Part> parts = {{{Make::Frame, "fraMine", "My Information", 120, 120, 3540, 3990}}};
    // My Information: a caption and a box a line, 390 twips apart.
    const struct { const char* caption; const char* name; QLineEdit** member; int maxLength; } mine[] = {
        {"Name:", "txtMyName", &txtMyName, 100},        {"Street:", "txtMyStreet", &txtMyStreet, 100},
        {"City:", "txtMyCity", &txtMyCity, 50},         {"State:", "txtMyState", &txtMyState, 50},
        {"Postal Code:", "txtMyPostal", &txtMyPostal, 20}, {"Phone:", "txtMyPhone", &txtMyPhone, 20},
        {"Fax:", "txtMyFax", &txtMyFax, 20},            {"e-mail:", "txtMyemail", &txtMyemail, 100},
        {"Web Site:", "txtWeb", &txtWeb, 100},
    };
    for (int i = 0; i < 9; ++i) {
        parts.push_back({{Make::Caption, "", mine[i].caption, 120, 345 + 390 * i, 1140, 300, "fraMine"}});
        parts.push_back(box(mine[i].name, 330 + 390 * i, mine[i].maxLength));
        parts.back().member = into(*mine[i].member);
    }
    const std::vector<ui::Part> rest = {
        {{Make::Frame, "fraLogo", "Invoice Logo", 3780, 120, 3450, 2220}},
        {{Make::Caption, "Image1", "", 120, 330, 1440, 1440, "fraLogo"}, into(Image1)},
        {{Make::Caption, "", "File Name:", 1680, 330, 1650, 300, "fraLogo"}},
        {{Make::Caption, "lblFileName", "", 1680, 600, 1650, 510, "fraLogo"}, into(lblFileName)},
        {{Make::Button, "cmdSelectLogo", "Select Logo", 1680, 1200, 1650, 390, "fraLogo"}, into(cmdSelectLogo), {},
         [this] { cmdSelectLogo_Click(); }},
        {{Make::Button, "cmdClearLogo", "Clear Logo", 1680, 1650, 1650, 390, "fraLogo"}, into(cmdClearLogo), {},
         [this] { cmdClearLogo_Click(); }},
        {{Make::Frame, "fraNumbering", "Invoice Numbering", 3780, 2430, 3450, 2280}},
        {{Make::Caption, "", "1st Part:", 150, 375, 990, 300, "fraNumbering"}},
        {{Make::List, "cboInv1", "", 1080, 330, 2250, 330, "fraNumbering"}, into(cboInv1)},
        {{Make::Caption, "", "2nd Part:", 150, 795, 990, 300, "fraNumbering"}},
        {{Make::List, "cboInv2", "", 1080, 750, 2250, 330, "fraNumbering"}, into(cboInv2)},
        {{Make::Caption, "", "Index No.:", 150, 1215, 990, 300, "fraNumbering"}},
        {{Make::List, "cboInv3", "", 1080, 1170, 2250, 330, "fraNumbering"}, into(cboInv3)},
        {{Make::Caption, "lblNumberingNote", "NOTE: Only the Index No. will Display on the Invoice Reports.", 150,
          1590, 3180, 540, "fraNumbering"}, {}, "color: #FF0000; font-weight: bold;"},
        {{Make::Caption, "", "Default Tax Rate:", 150, 4305, 1500, 300}},
        {{Make::TextBox, "txtTax", "", 1680, 4290, 900, 315}, into(txtTax)},
        {{Make::Caption, "", "%", 2640, 4305, 240, 300}},
        {{Make::Check, "chkNetworking", "Disable Networking", 150, 4770, 2400, 300}, into(chkNetworking)},
        {{Make::Button, "cmdApply", "Apply", 3780, 4890, 1650, 420}, into(cmdApply), {}, [this] { cmdApply_Click(); }},
        {{Make::Button, "cmdCancelMy", "Cancel", 5580, 4890, 1650, 420}, into(cmdCancelMy), {},
         [this] { cmdCancelMy_Click(); }},
    };
    parts.insert(parts.end(), rest.begin(), rest.end());
    const ui::Controls c = ui::buildParts(this, parts, [this] { return state_.prompt; });
    myBoxes_ = {txtMyName, txtMyStreet, txtMyCity, txtMyState, txtMyPostal, txtMyPhone, txtMyFax, txtMyemail, txtWeb};
    Image1->setFrameShape(QFrame::Box);
    lblFileName->setWordWrap(true);
    lblFileName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c.get<QLabel>("lblNumberingNote")->setWordWrap(true);
    cboInv1->addItems(invoicePartEntries());
    cboInv2->addItems(invoicePartEntries());
    cboInv3->addItems(invoiceIndexEntries());
    enableApply(false);

    ui::tabOrder({txtMyName, txtMyStreet, txtMyCity, txtMyState, txtMyPostal, txtMyPhone, txtMyFax, txtMyemail, txtWeb,
                  txtTax, chkNetworking, cboInv1, cboInv2, cboInv3, cmdSelectLogo, cmdClearLogo, cmdApply, cmdCancelMy});

    // Every typed character and the Delete key count as a change.
    for (QLineEdit* b : typedBoxes())
        ui::onKeyPressed(b, [this](const QKeyEvent& k) {
            const bool typed = !k.text().isEmpty() && k.key() != Qt::Key_Return && k.key() != Qt::Key_Enter &&
                               k.key() != Qt::Key_Tab && k.key() != Qt::Key_Backtab &&
                               !(k.modifiers() & Qt::ControlModifier);
            if (k.key() == Qt::Key_Delete || typed) enableApply();
        });
    for (QLineEdit* b : typedBoxes()) app::tellWhatIsCut(state_, b);
    ui::onFocusLeft(txtTax, [this] { taxIsNumber(); });
    // Cancel puts the rate in force back: leaving the box for it refuses nothing.
    ui::abandonsTyping(cmdCancelMy);
    for (int column = 0; column < myBoxes_.size(); ++column)
        connect(myBoxes_[column], &QLineEdit::textChanged, this,
                [this, column](const QString& s) { myBoxChanged(column, s); });
    connect(txtTax, &QLineEdit::textChanged, this, [this](const QString& s) { taxChanged(s); });
    for (const NumberingPart& part : kNumbering) {
        QComboBox* list = this->*part.list;
        connect(list, qOverload<int>(&QComboBox::activated), this, [this, list, inForce = part.inForce](int) {
            if (list->currentText() != state_.*inForce) enableApply();
        });
    }
    connect(chkNetworking, &QCheckBox::toggled, this, [this](bool) {
        if (!filling_) enableApply();
    });
}

QList<QLineEdit*> MySettingsTab::typedBoxes() const { return myBoxes_ + QList<QLineEdit*>{txtTax}; }

void MySettingsTab::load()
{
    if (state_.gDatabase) {
        try {
            options_ = readBusinessDetails(*state_.gDatabase);
            detailsUnread_ = false;
        } catch (const data::DbError& e) {
            // The boxes show nothing of the stored details, and Apply writes only what is typed into them.
            detailsUnread_ = true;
            if (!app::TellDamageOnce(state_, "Options", e))
                state_.prompt->error(app::Application::failureText(e.text()));
        }
    }
    showSettingsInForce();
    ShowStoredLogo(false);
    FillOptionsTxtBoxes();
    enableApply(false);
}

void MySettingsTab::letGo() { options_.reset(); }

void MySettingsTab::takeDatabaseBack()
{
    options_ = readBusinessDetails(*state_.gDatabase);
    if (options_) {
        FillOptionsTxtBoxes();
    } else {
        ++filling_;
        for (QLineEdit* e : myBoxes_) e->clear();
        --filling_;
    }
    ShowStoredLogo(false);
}

void MySettingsTab::showSettingsInForce()
{
    ++filling_;
    const auto& st = *state_.settings;
    for (const NumberingPart& part : kNumbering) {
        const QString stored = st.read(data::keys::kReports, data::keys::kProgramSection, part.key, part.fallback);
        (this->*part.list)->setCurrentIndex(stored.isEmpty() ? 0 : (this->*part.list)->findText(stored, Qt::MatchExactly));
        state_.*part.inForce = stored;
    }
    txtTax->setText(data::tolerantDecimal(state_.gTaxRate).toString());
    chkNetworking->setChecked(state_.gNetworking == "Disable");
    --filling_;
}

void MySettingsTab::focusLater(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

void MySettingsTab::enableApply(bool enabled)
{
    unapplied_ = enabled;
    cmdApply->setEnabled(enabled);
    cmdCancelMy->setEnabled(enabled);
}

void MySettingsTab::myBoxChanged(int column, const QString& text)
{
    if (filling_) return;
    if (!options_) {
        enableApply();
        return;
    }
    if (!text.isEmpty() && text != options_->value(BusinessDetails::columns()[column])) enableApply();
}

void MySettingsTab::FillOptionsTxtBoxes()
{
    if (!options_) return;
    ++filling_;
    // A text longer than its box shows its start.
    for (int column = 0; column < myBoxes_.size(); ++column)
        ui::setValueOf(myBoxes_[column], options_->value(BusinessDetails::columns()[column]), 0);
    --filling_;
}

void MySettingsTab::taxChanged(const QString& text)
{
    if (filling_ || text.isEmpty()) return;
    if (auto n = ui::readNumber(text)) {
        if (*n != data::tolerantDecimal(state_.gTaxRate)) enableApply();
        return;
    }
    state_.prompt->error("The value of '" + text + "' is not a valid numerical value.");
    txtTax->setText("0");
    focusLater(txtTax);
}

bool MySettingsTab::taxIsNumber()
{
    if (ui::readNumber(txtTax->text())) return true;
    ui::refuse(txtTax, [this] { state_.prompt->error("A number must be entered into the Tax Rate Text Box."); });
    return false;
}

QStringList MySettingsTab::applyBusinessDetails()
{
    const QStringList& columns = BusinessDetails::columns();
    BusinessDetails typed;
    for (QLineEdit* e : myBoxes_) typed.values << e->text();
    // Where the stored details could not be read, the tab showed none of them:
    // only what is typed is written, and nothing can be weighed.
    if (detailsUnread_) {
        writeBusinessDetails(*state_.gDatabase, typed, BusinessDetails{});
        return {};
    }
    // What the boxes were filled with: the row as last read, or nothing (there was no row).
    const BusinessDetails shown = options_ ? *options_ : BusinessDetails{};
    // What another workstation stored since the tab showed the details is
    // weighed box by box before anything is written: a box the user left
    // takes it, a box both changed is the user's to decide, as on the record
    // screens. The write holds only while the row is still what was weighed.
    std::optional<BusinessDetails> stored = readBusinessDetails(*state_.gDatabase);
    QStringList storedElsewhere;
    QHash<int, QString> keptOver;   // a box kept against this stored value: not asked about it again
    for (;;) {
        BusinessDetails d = typed;
        storedElsewhere.clear();
        for (int i = 0; i < columns.size(); ++i) {
            const QString was = shown.value(columns[i]);
            const QString now = stored ? stored->value(columns[i]) : QString();
            if (now == was || typed.values[i] == now) continue;
            if (typed.values[i] == was) {
                d.values[i] = now;
                storedElsewhere << columns[i];
                continue;
            }
            if (keptOver.contains(i) && keptOver.value(i) == now) continue;
            const ui::Answer keep = state_.prompt->message(
                {"Another workstation has changed " + columns[i] + " since this tab showed it.\n\nThere: \"" + now +
                     "\"\nYours: \"" + typed.values[i] +
                     "\"\n\nKeep your change?  Yes keeps what you typed; No shows the stored value.",
                 ui::kTitle, ui::Buttons::YesNo, ui::Icon::Question, ui::Answer::No});
            if (keep == ui::Answer::Yes) {
                keptOver.insert(i, now);
            } else {
                typed.values[i] = d.values[i] = now;
                ++filling_;
                ui::setValueOf(myBoxes_[i], now, 0);
                --filling_;
            }
        }
        data::Database::Transaction tx(*state_.gDatabase);
        const std::optional<BusinessDetails> again = readBusinessDetails(*state_.gDatabase);
        const auto valuesOf = [](const std::optional<BusinessDetails>& b) { return b ? b->values : QStringList(); };
        if (valuesOf(again) != valuesOf(stored) || again.has_value() != stored.has_value()) {
            // Changed once more while the user was asked: weighed again.
            stored = again;
            continue;
        }
        writeBusinessDetails(*state_.gDatabase, d, stored);
        tx.commit();
        return storedElsewhere;
    }
}

void MySettingsTab::cmdApply_Click()
{
    // Nothing is stored while the tax rate is not a number.
    if (!taxIsNumber()) return;
    const auto tax = ui::readNumber(txtTax->text());
    auto& st = *state_.settings;
    const QString section = data::keys::kProgramSection;
    QStringList storedElsewhere;
    try {
        storedElsewhere = applyBusinessDetails();
        options_ = readBusinessDetails(*state_.gDatabase);
        // The boxes show the row as it now stands.
        if (std::exchange(detailsUnread_, false) || !storedElsewhere.isEmpty()) FillOptionsTxtBoxes();
    } catch (const data::DbError& e) {
        // Nothing is stored: the typed values stay, to be applied again or cancelled.
        state_.prompt->error(app::busyOrFailureText(e, "An Error has been encountered.  Please try again."));
        return;
    }
    for (const NumberingPart& part : kNumbering)
        st.write(data::keys::kReports, section, part.key, (this->*part.list)->currentText());
    for (const NumberingPart& part : kNumbering)
        state_.*part.inForce = st.read(data::keys::kReports, section, part.key, part.fallback);
    state_.gNetworking = chkNetworking->isChecked() ? "Disable" : "";
    st.write(data::keys::kOptions, section, "Networking", state_.gNetworking);
    // Stored as the plain number text of the rate typed (a point for the
    // decimals, no grouping, whatever the region), which every reader of the
    // setting parses alike; the box keeps the text as the user typed it.
    state_.gTaxRate = tax->toPlainString();
    st.write(data::keys::kOptions, section, "TaxRate", state_.gTaxRate);
    // The setting never names a file the Logo folder does not hold: a copy
    // that fails leaves it as it was, unless a logo of that name is there.
    bool logoInPlace = true;
    if (!pendingLogo_.isEmpty() && !lblFileName->text().isEmpty()) {
        const QString folder = state_.programFolder + "/Logo";
        QDir().mkpath(folder);
        const QString destination = folder + "/" + lblFileName->text();
        if (destination != pendingLogo_)
            logoInPlace = replaceLogoFile(pendingLogo_, destination) || QFileInfo::exists(destination);
    }
    if (logoInPlace) st.write(data::keys::kWindowSizing, section, "Logo", lblFileName->text());
    pendingLogo_.clear();
    st.sync();
    enableApply(false);
    // Said, since boxes the user did not touch have just changed under their eyes.
    if (!storedElsewhere.isEmpty())
        state_.prompt->info("Another workstation has changed My Information since this tab showed it. Your changes "
                            "are applied, and these boxes now show what it stored: " + storedElsewhere.join(", ") + ".");
}

bool MySettingsTab::replaceLogoFile(const QString& chosen, const QString& destination)
{
    // The copy is made beside the logo it replaces and takes its place in one
    // rename once it is whole: a copy that fails leaves that logo as it was.
    const QString fresh = destination + ".new";
    QFile::remove(fresh);
    QFile source(chosen);
    QString why;
    if (source.copy(fresh)) {
        try {
            maintenance::replaceFile(fresh, destination);
            return true;
        } catch (const maintenance::FileWorkError& e) {
            why = e.detail;
        }
    } else {
        why = source.errorString();
    }
    QFile::remove(fresh);
    state_.prompt->error("The logo " + QDir::toNativeSeparators(chosen) + " could not be copied into the Logo folder"
                         + (why.isEmpty() ? QString(".") : ": " + why + "."));
    return false;
}

void MySettingsTab::cmdCancelMy_Click()
{
    // The details as stored now, not as the tab last read them: another
    // workstation may have applied new ones since.
    if (state_.gDatabase) {
        try {
            options_ = readBusinessDetails(*state_.gDatabase);
            detailsUnread_ = false;
        } catch (const data::DbError& e) {
            // The boxes show the details as last read: said, so that nobody takes them for the stored ones.
            if (!app::TellDamageOnce(state_, "Options", e))
                state_.prompt->error(app::Application::failureText(e.text()));
        }
    }
    enableApply(false);
    pendingLogo_.clear();
    ShowStoredLogo(true);
    FillOptionsTxtBoxes();
    // What was chosen and not applied is dropped too, so a later Apply cannot
    // store a cancelled rate or numbering.
    showSettingsInForce();
}

QSize MySettingsTab::logoBoxTwips() const { return Image1->size() * 15; }

void MySettingsTab::ReducePicture()
{
    const QSize now = logoBoxTwips();
    const QSize fitted = reducePicture(now);
    if (fitted == now) return;
    Image1->resize(ui::tw(fitted.width()), ui::tw(fitted.height()));
    Image1->setScaledContents(true);
}

bool MySettingsTab::loadLogoFile(const QString& path)
{
    QPixmap pm(path);
    if (pm.isNull()) return false;
    Image1->setScaledContents(false);
    Image1->setPixmap(pm);
    Image1->resize(pm.size());
    return true;
}

void MySettingsTab::setLogoEmpty()
{
    Image1->clear();
    Image1->setScaledContents(false);
    Image1->resize(ui::tw(1440), ui::tw(1440));
    Image1->show();
}

void MySettingsTab::ShowStoredLogo(bool clearNameWhenMissing)
{
    const QString name = state_.settings->read(data::keys::kWindowSizing, data::keys::kProgramSection, "Logo", "");
    const QString path = state_.programFolder + "/Logo/" + name;
    if (!name.isEmpty() && QFileInfo(path).isFile()) {
        Image1->hide();
        if (loadLogoFile(path)) ReducePicture();
        Image1->show();
        lblFileName->setText(name);
        return;
    }
    setLogoEmpty();
    if (clearNameWhenMissing) lblFileName->clear();
}

void MySettingsTab::cmdSelectLogo_Click()
{
    const QString path = state_.prompt->openFile("", state_.programFolder, logoFileFilter());
    if (path.isEmpty()) return;
    pendingLogo_ = path;
    lblFileName->setText(QFileInfo(path).fileName());
    if (!QFileInfo(path).isFile()) {
        state_.prompt->error("Unable to Load File.", "Error Loading File");
        return;
    }
    Image1->hide();
    if (!loadLogoFile(path)) {
        state_.prompt->error("Error Selecting File.");
        return;
    }
    ReducePicture();
    Image1->show();
    enableApply();
}

void MySettingsTab::cmdClearLogo_Click()
{
    lblFileName->clear();
    setLogoEmpty();
    enableApply();
}

} // namespace clients
