#include "expenditures/frmExpenditures.h"

#include "accounts/AccountBalance.h"
#include "app/Application.h"
#include "app/SharedRoutines.h"
#include "data/AmountLimit.h"
#include "data/Catalogue.h"
#include "expenditures/Categories.h"
#include "grids/DropDowns.h"
#include "ui/Pictures.h"
#include "ui/Refusal.h"
#include "ui/AmountCells.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/ControlWatch.h"
#include "ui/DatePicker.h"
#include "ui/Layout.h"
#include "ui/MoneyBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace expenditures {

using app::Mode;
using data::DbError;
using ui::tw;

namespace {

const QString kRowGone = "Record has been deleted or archived by another screen or user.";

// Nothing was written: the user may try again once the account is free.
QString accountHeldText(const QString& account, const QString& holder, const char* what)
{
    return "The account '" + account + "' is currently locked by Computer: " + holder + ".  Nothing was " + what +
           "; try again when the account is free.";
}

// Where each category option stands in the category frame, in twips from its corner.
struct OptionPlace {
    const char* name;
    int left, top, width;
};
constexpr OptionPlace kOptionPlaces[] = {
    {"optAd", 120, 240, 2760},        {"optComm", 120, 480, 2760},     {"optWages", 120, 720, 2760},
    {"optMaterial", 120, 960, 2760},  {"optMeals", 120, 1200, 2760},   {"optOffice", 120, 1440, 2760},
    {"optRepairs", 120, 1680, 2760},  {"optLegal", 120, 1920, 2760},   {"optOther", 120, 2280, 1440},
    {"optTaxes", 3000, 240, 1800},    {"optTravel", 3000, 480, 1800},  {"optAutoTravel", 3000, 720, 1800},
    {"optSupplies", 3000, 1680, 1500}, {"optUtilities", 3000, 1920, 1500}, {"optVehicle", 4920, 480, 1740},
    {"optMachinery", 4560, 2040, 2100}, {"optProperty", 4560, 2280, 2100},
};
// Where the rules about "Rent or Lease" and under its two options end, in twips from the frame's corner.
constexpr int kRentRuleRight = 6600;

} // namespace

// ====================================================================== building

frmExpenditures::frmExpenditures(app::AppState& state, ExpenditureScreenConfig config, QWidget* parent)
    : RecordScreen(state, config.tables.table, parent),
      config_(std::move(config)),
      posting_(state.gDatabase, state.identity, config_.tables),
      descriptionList_(*state.gDatabase, config_.tables.table)
{
    setObjectName(config_.name);
    setWindowTitle(config_.caption);
    ui::useScreenFont(this);
    buildControls();
    bindTheFields();
    wireFields();
    escCloses(cmdClose);
    useGoToActivation();
    stepAtEndReReads = true;
    addsRows = config_.adds;   // the archive has no Add: on an empty archive nothing starts
    archivedTo = config_.tables.archiveTable;
    // An expenditure has no number the user sees: it is known by what it was for, when, and what it cost.
    archiveNamedBy = {"Description", "Date", "Cost"};
    // An account renamed elsewhere is carried into its rows; the save shows it (CheckFields) and writes it as stored.
    savedFromStored = {"Account"};
    tickFindsAddedRows = config_.tickFindsAddedRows;
    listsFollowRows = config_.listsFollowRows;

    LoadRows();
    RestoreButtons();
    mode = Mode::Browse;
    resize(tw(7110), tw(6600));
}

frmExpenditures::~frmExpenditures() = default;

void frmExpenditures::buildControls()
{
    using ui::Make;
    const bool lists = config_.accountLists;
    const ExpenditureScreenConfig::Places& at = config_.places;
    std::vector<ui::Control> layout = {
        {Make::Caption, "", "Date:", 120, 150, 600, 255},
        {Make::TextBox, "txtDate", "", 720, 120, 1335, 285, "", 50},
        {Make::Caption, "", "Time:", 2460, 150, 480, 255},
        {Make::TextBox, "txtTime", "", 2940, 120, 855, 285, "", 6},
        {Make::Caption, "", "Account:", 120, 570, 840, 255},
        lists ? ui::Control{Make::EditList, "cboAccount", "", 960, 540, 2415, 315, "", 255}
              : ui::Control{Make::TextBox, "txtAccount", "", 960, 540, 2415, 285, "", 255},
        {Make::Caption, "Label11", "Balance:", 3480, 570, 720, 255},   // with the account lists only
        {Make::Caption, "lblBalance", "", 4200, 540, 1575, 285},
        {Make::Check, "chkPosted", "Posted", 5940, 570, 915, 255},
        {Make::Caption, "", "Description of Expense:", 120, 990, 2040, 255},
        {Make::TextBox, "Text1", "", 2160, 960, 3675, 285},
        {Make::TextBox, "txtDescription", "", at.description.left, at.description.top, at.description.width,
         at.description.height, "", 255},
        {Make::Button, "cmdOpenGrid", "v", 5550, 990, 260, 230},
        {Make::Button, "cmdLookup", "&Lookup", 5880, 930, 975, 345},   // a command, beside the description
        {Make::Caption, "", "Total Cost:", 120, 1350, 960, 255},
        {Make::TextBox, "txtCost", "", 1080, 1320, 1335, 285},
        {Make::Caption, "", "Tax:", 2520, 1350, 420, 255},
        {Make::TextBox, "txtTax", "", 2940, 1320, 1215, 285},
        {Make::Caption, "", "Check #:", 4260, 1350, 780, 255},
        {Make::TextBox, "txtCheck", "", 5040, 1320, 1815, 285, "", 50},
        {Make::Caption, "", "Receipt No.:", 120, 1710, 960, 255},
        {Make::TextBox, "txtReceipt", "", 1080, 1680, 1335, 285, "", 50},
        {Make::Caption, "", "Paid to:", 2520, 1710, 720, 255},
        lists ? ui::Control{Make::EditList, "cboPaidTo", "", 3240, 1680, 3615, 315, "", 255}
              : ui::Control{Make::TextBox, "txtPaidTo", "", 3240, 1680, 3615, 285, "", 255},
        {Make::Caption, "", "Remarks:", 120, 2070, 960, 255},
        {Make::TextBox, "txtRemarks", "", 1080, 2040, 5775, 285},
        {Make::BoldFrame, "Frame1", "Expenditure Category", at.categoryLeft, 2400, 6735, 2655},
    };
    if (!lists) std::erase_if(layout, [](const ui::Control& c) { return c.name == "Label11" || c.name == "lblBalance"; });
    for (const CategoryOption& o : categoryOptions())
        for (const OptionPlace& p : kOptionPlaces)
            if (QLatin1String(p.name) == QLatin1String(o.name))
                layout.push_back({Make::Option, o.name, o.caption, p.left, p.top, p.width, 255, "Frame1"});
    layout.insert(layout.end(), {
        {Make::BoldCaption, "Label8", "Rent or Lease", 4920, 1800, 1500, 255, "Frame1"},
        {Make::EditList, "cboOther", "", 1560, 2240, 2895, 315, "Frame1"},
        {Make::EditList, "cboDestination", "", at.destination.left, at.destination.top, at.destination.width,
         at.destination.height, "Frame1"},
        {Make::Frame, "Frame2", "", at.travelFrame.left, at.travelFrame.top, at.travelFrame.width,
         at.travelFrame.height, "Frame1"},
        // The captions start near the frame's edge: in this face "Destination:" needs the room.
        {Make::Caption, "lblDestination", "Destination:", 60, at.destinationCaptionTop, at.distance.left - 60, 255, "Frame2"},
        {Make::Caption, "lblDistance", "Distance:", 60, at.distance.top + 30, at.distance.left - 60, 255, "Frame2"},
        {Make::TextBox, "txtDistance", "", at.distance.left, at.distance.top, at.distance.width, at.distance.height,
         "Frame2"},
        {Make::Caption, "", "(round trip)", at.distance.left + at.distance.width + 105, at.distance.top + 30, 1200,
         255, "Frame2"},
    });
    const ui::Controls c = ui::build(this, layout);
    c.take<QLineEdit>({{&txtDate, "txtDate"}, {&txtTime, "txtTime"}, {&txtDescription, "txtDescription"},
                       {&txtCost, "txtCost"}, {&txtTax, "txtTax"}, {&txtCheck, "txtCheck"}, {&txtReceipt, "txtReceipt"},
                       {&txtRemarks, "txtRemarks"}, {&txtDistance, "txtDistance"}, {&txtAccount, "txtAccount"},
                       {&txtPaidTo, "txtPaidTo"}});
    c.take<QComboBox>({{&cboAccount, "cboAccount"}, {&cboPaidTo, "cboPaidTo"}, {&cboOther, "cboOther"},
                       {&cboDestination, "cboDestination"}});
    if (cboAccount) txtAccount = cboAccount->lineEdit();
    if (cboPaidTo) txtPaidTo = cboPaidTo->lineEdit();
    lblBalance = c.get<QLabel>("lblBalance");
    chkPosted = c.get<QCheckBox>("chkPosted");
    cmdOpenGrid = c.get<QPushButton>("cmdOpenGrid");
    ui::showPicture(cmdOpenGrid, "drop-down", "Show the descriptions");
    ui::besideBox(cmdOpenGrid);
    Frame1 = c.get<QGroupBox>("Frame1");
    for (const CategoryOption& o : categoryOptions()) options_[o.name] = c.get<QRadioButton>(o.name);
    // "Other Expenses:" whole in the room the wider Other box leaves it.
    ui::fitOptionFont(options_.at("optOther"));
    // The two Rent or Lease options end within the rule drawn under them, well
    // inside the frame: in this face "Other Business Property" would run past
    // the rule's end, against the frame's border. Both move left together, by
    // what the wider one needs, their type kept at the screen's size.
    {
        QRadioButton* const rentOrLease[] = {options_.at("optMachinery"), options_.at("optProperty")};
        int overrun = 0;
        for (QRadioButton* o : rentOrLease) overrun = std::max(overrun, o->x() + ui::optionDrawnWidth(o) - tw(kRentRuleRight));
        for (QRadioButton* o : rentOrLease) {
            o->move(o->x() - overrun, o->y());
            o->resize(std::max(o->width(), ui::optionDrawnWidth(o)), o->height());
        }
    }
    // The destination box lies over the travel frame, which is made after it:
    // on top, it takes the clicks meant for it, and Tab runs from In-Town
    // Travel through the destination to the distance.
    cboDestination->raise();
    // Where the travel frame reaches up beside "In-Town Travel" (the archived
    // screen's frame starts level with it), the option stays in front to take
    // its clicks and covers the frame's top rule where it passes, so the rule
    // never runs through its caption.
    options_.at("optAutoTravel")->raise();
    options_.at("optAutoTravel")->setAutoFillBackground(true);
    ui::tabOrder({options_.at("optAutoTravel"), cboDestination, txtDistance});
    // "Rent or Lease" between two short rules, a third under its two options.
    ui::line(Frame1, "lineRentLeft", 4560, 1920, 4800, 1920, Qt::black);
    ui::line(Frame1, "lineRentRight", 6240, 1920, kRentRuleRight, 1920, Qt::black);
    ui::line(Frame1, "lineRentUnder", 4560, 2520, kRentRuleRight, 2520, Qt::black);
    ui::frameBehind(c.get<QLineEdit>("Text1"), txtDescription);
    if (lblBalance) {
        lblBalance->setFrameShape(QFrame::Panel);
        lblBalance->setFrameShadow(QFrame::Sunken);
    }

    using namespace app;
    // Picture buttons, each named by its tool tip.
    std::vector<Command> commands = {
        {.name = "cmdFindPrev", .caption = "<", .left = 120, .top = 5160, .width = 375, .height = 495,
         .altKey = Qt::Key_V, .enabled = BrowsingRows, .run = [this] { cmdFindPrev_Click(); },
         .into = &cmdFindPrev},
        {.name = "cmdFindNext", .caption = ">", .left = 540, .top = 5160, .width = 375, .height = 495,
         .altKey = Qt::Key_X, .enabled = BrowsingRows, .run = [this] { cmdFindNext_Click(); },
         .into = &cmdFindNext},
        {.name = "cmdSave", .caption = "Save", .left = 960, .top = 5160, .width = 735, .height = 495,
         .altKey = Qt::Key_S, .shown = Adding | Editing | LookingUp, .run = [this] { cmdSave_Click(); },
         .into = &cmdSave},
        {.name = "cmdAdd", .caption = "Add", .left = 960, .top = 5160, .width = 735, .height = 495,
         .altKey = Qt::Key_A, .shown = Browsing, .run = [this] { cmdAdd_Click(); },
         .into = &cmdAdd},
        {.name = "cmdDelete", .caption = "Delete", .left = 1740, .top = 5160, .width = 735, .height = 495,
         .altKey = Qt::Key_D, .enabled = BrowsingRows, .run = [this] { cmdDelete_Click(); },
         .into = &cmdDelete},
        {.name = "cmdArchive", .caption = "Archive", .left = 2520, .top = 5160, .width = 735, .height = 495,
         .altKey = Qt::Key_R, .enabled = BrowsingRows, .run = [this] { cmdArchive_Click(); },
         .into = &cmdArchive},
        {.name = "cmdGrid", .caption = "List", .left = 3300, .top = 5160, .width = 735, .height = 495,
         .altKey = Qt::Key_G, .enabled = Browsing, .run = [this] { showGrid(); },
         .into = &cmdGrid},
        {.name = "cmdPrint", .caption = "Print", .left = 4680, .top = 5160, .width = 975, .height = 495,
         .altKey = Qt::Key_T, .enabled = BrowsingRows, .run = [this] { cmdPrint_Click(); }, .into = &cmdPrint},
        {.name = "cmdPrintPopup", .caption = "^", .left = 5640, .top = 5160, .width = 255, .height = 495,
         .into = &cmdPrintPopup},   // the report list's
        {.name = "cmdHelp", .caption = "Help", .left = 5940, .top = 5160, .width = 420, .height = 495,
         .altKey = Qt::Key_H, .run = [this] { HelpCommand(); }, .into = &cmdHelp},
        {.name = "cmdClose", .caption = "Close", .left = at.closeButton.left, .top = at.closeButton.top,
         .width = at.closeButton.width, .height = at.closeButton.height,
         .altKey = Qt::Key_C, .shown = Browsing, .run = [this] { close(); }, .into = &cmdClose},
        {.name = "cmdCancel", .caption = "Cancel", .left = at.closeButton.left, .top = at.closeButton.top,
         .width = at.closeButton.width, .height = at.closeButton.height,
         .altKey = Qt::Key_N, .shown = Changing, .run = [this] { cmdCancel_Click(); },
         .into = &cmdCancel},
        {.name = "cmdLookup", .shown = LookingUp | LookingUpHeld, .run = [this] { cmdLookup_Click(); },
         .into = &cmdLookup},   // laid out above
    };
    // The archive adds nothing and moves nothing to an archive.
    std::erase_if(commands, [this](const Command& k) {
        return (k.name == "cmdAdd" && !config_.adds) || (k.name == "cmdArchive" && !config_.tables.hasArchiveMove());
    });
    useCommands(asPictures(std::move(commands)), c);
    // Tab, and Enter with it, runs through the entry fields first: Enter in
    // the description goes on to the cost. The command buttons follow the
    // fields, Lookup first, and the description list's button comes after them.
    ui::tabOrder({cboOther, cmdLookup});
    ui::tabOrder({cmdCancel, cmdOpenGrid});

    if (lists) {
        const ui::Controls more = ui::build(this, {
            {Make::Caption, "Label12", "For Deposits, enter a negative (-) Cost and select 'Other Expenses'.  Type in 'Deposit'.",
             120, 5730, 6735, 255},
            {Make::Check, "chkBalance", "DO NOT Update Account Balance", 120, 6030, 3600, 255},
        });
        more["Label12"]->setStyleSheet("color: rgb(128, 0, 0); font-weight: bold;");
        chkBalance = more.get<QCheckBox>("chkBalance");
        showsWith(chkBalance, "cmdSave");
        // Posted comes last, after the balance box.
        ui::tabOrder({chkBalance, chkPosted});
    }

    placeStatusLabels(ui::twipRect(4800, 75, 1815, 405), ui::twipRect(4875, 165, 1815, 375));
    lblStatus()->raise();

    gridReports = new app::ReportPicker(state_, {config_.reportKey, {config_.builtInReport}, config_.reportFolder, 3000},
                                        cmdPrint, cmdPrintPopup, this);
    gridReports->showChoiceLightGreen(false);

    // The description list, just under the description box, at the heights its screen gives it.
    descriptions_ = new grids::DropDowns(this, this, {{
        "gridDropDown", "VScroll1", cmdOpenGrid, txtDescription, {2160, 1220, 3675, 5570, 1230, 3375, config_.descriptionListHeight},
        [this] {
            const QString word = mode == Mode::Browse ? QString() : mode == Mode::Add ? QString("Add") : QString("Edit");
            descriptionList_.open(word, txtDescription->text(), shownIndex());
            return grids::DropDownRows{descriptionList_.count(), descriptionList_.openedAt()};
        },
        [this](const std::vector<int>& positions) {
            QList<grids::PickerRow> out;
            try {
                for (const DescriptionRow& r : descriptionList_.rowsAt(positions)) out.push_back({r.description, r.index});
            } catch (const DbError& e) {
                descriptionsUnreadable(e);
            }
            return out;
        },
        [this](const QString& description, qint64) {
            Filling f(*this);   // the pick writes the description; it looks nothing up
            txtDescription->setText(description);
            return !txtDescription->text().isEmpty();
        },
        [this](qint64 key) { LoadDescriptionBox(key); },
    }}, [this](const DbError& e) { descriptionsUnreadable(e); });
    gridDropDown = descriptions_->picker(0).grid();
    VScroll1 = descriptions_->picker(0).bar();

    datePicker_ = new ui::DatePicker(this, {2070, 120, 300, 285}, this, {720, 420}, "mvwDate");
    cmdDateOpen = datePicker_->cmdDateOpen;
    cmdDateClose = datePicker_->cmdDateClose;
    mvwDate = datePicker_->calendar;
    // A date picked starts the edit even where it equals the stored one.
    datePicker_->fills(txtDate, [this](bool changed) {
        if (changed && !filling()) SetAddEditMode();
    });
}

void frmExpenditures::bindTheFields()
{
    // Every box compares with the stored row as the save's own reading does:
    // money to the cent, a date as a date, the distance as a number.
    const auto field = [](const char* column, QWidget* box, app::FieldKind kind = app::FieldKind::Text,
                          app::Typing typing = app::Typing::Edits) {
        app::Field f{column, box, kind, typing};
        f.differs = [column = QString(column)](const QVariant& now, const QVariant& stored) {
            return differsFromStoredValue(column, now.toString(), stored);
        };
        return f;
    };
    std::vector<app::Field> fields = {
        field("Date", txtDate, app::FieldKind::Date),
        field("Time", txtTime),
        field("Account", txtAccount),
        field("Description", txtDescription, app::FieldKind::Text, app::Typing::LooksUp),
        field("Cost", txtCost, app::FieldKind::Money),
        field("Tax", txtTax, app::FieldKind::Money),
        field("Check No", txtCheck),
        field("Receipt No", txtReceipt),
        field("Paid To", txtPaidTo),
        field("Remarks", txtRemarks),
    };
    app::Field posted{"Posted", chkPosted, app::FieldKind::Check, app::Typing::Edits,
                      [](const QVariant& v) { return QVariant(v.toString() == "YES"); }};
    posted.differs = [](const QVariant& now, const QVariant& stored) { return postedBoxDiffers(now.toBool(), stored); };
    fields.push_back(posted);
    // The category: one option per fixed text, Other for any other; its text in the Other box.
    // A category chosen by the keyboard (arrow keys, space) starts the edit as a click does:
    // otherwise the choice would stay on the screen only, and the next re-read of the row
    // would silently put the stored category back.
    for (const CategoryOption& o : categoryOptions())
        fields.push_back({"Category", option(o.name), app::FieldKind::Option, app::Typing::Edits,
                          [name = QString(o.name)](const QVariant& v) { return QVariant(optionForStored(v.toString()) == name); }});
    app::Field other = field("Category", cboOther, app::FieldKind::Text, app::Typing::Own);
    other.shows = [this](const QVariant& v) {
        const QString category = v.toString();
        // The timed re-read of a row without a category unticks every option and leaves the Other box as it stands.
        if (refreshing_ && !showingInPlaceOfGoneRow() && category.isEmpty()) return QVariant(cboOther->currentText());
        return QVariant(optionForStored(category) == QString("optOther") ? category : QString());
    };
    fields.push_back(other);
    fields.push_back(field("Destination", cboDestination, app::FieldKind::Text, app::Typing::Own));
    app::Field distance = field("Distance", txtDistance, app::FieldKind::Number, app::Typing::Own);
    distance.shows = [](const QVariant& v) { return QVariant(distanceText(v)); };
    fields.push_back(distance);
    bindFields(std::move(fields));
}

void frmExpenditures::wireFields()
{
    ui::onFocusLeft(txtDate, [this] { dateLeft(); });
    // Room for the largest amount the type holds, in the currency form; a
    // longer stored text is never cut, only the typing is held.
    for (QLineEdit* box : {txtCost, txtTax}) ui::limitTyping(box, 20);
    ui::onFocusLeft(txtCost, [this] { moneyLeft(txtCost); });
    ui::onFocusLeft(txtTax, [this] { moneyLeft(txtTax); });
    ui::onFocusLeft(txtDistance, [this] { distanceLeft(); });
    if (cboAccount) ui::onFocusLeft(txtAccount, [this] { accountLeft(); });
    if (cboPaidTo) ui::onFocusLeft(txtPaidTo, [this] { FindLastCategoryForVendor(); });

    connect(cboDestination, &QComboBox::editTextChanged, this, [this](const QString& t) { travelRule(cboDestination, t); });
    connect(txtDistance, &QLineEdit::textChanged, this, [this](const QString& t) { travelRule(txtDistance, t); });
    connect(cboOther, &QComboBox::editTextChanged, this, [this] { otherRule(); });
    for (auto& [name, b] : options_) {
        const QString n = name;
        connect(b, &QRadioButton::toggled, this, [this, n](bool on) {
            if (on) optionChosen(n);
        });
    }

    // Picks from the lists.
    pickStartsEdit(cboAccount, [this] { showBalance(); });
    pickStartsEdit(cboPaidTo, {}, [this] { FindLastCategoryForVendor(); });
    pickStartsEdit(cboDestination, [this] { chooseOption("optAutoTravel"); }, [this] {
        try {
            const QString d = distanceForDestination(*state_.gDatabase, cboDestination->currentText(), config_.tables.table);
            if (!d.isEmpty()) txtDistance->setText(d);
        } catch (const DbError&) {
            // Safe: the distance box stays for the user to fill, and nothing is written before the save.
        }
    });
    pickStartsEdit(cboOther, [this] { chooseOption("optOther"); });

    descriptions_->alsoKeepOpen({cmdLookup, cmdPrintPopup, cmdDateClose, chkBalance});
    // The report list lies over Other and Destination: entering them hides it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QComboBox* list : {cboDestination, cboOther})
            if (now && (now == list || now == list->lineEdit())) gridReports->hide();
    });
}

std::unique_ptr<data::Recordset> frmExpenditures::OpenRecordset()
{
    return std::make_unique<data::Recordset>(
        state_.gDatabase,
        QString("SELECT * FROM %1 ORDER BY Description, [Index]").arg(data::quoteName(config_.tables.table)));
}

// ====================================================================== showing a record

QRadioButton* frmExpenditures::option(const QString& name) const
{
    const auto it = options_.find(name);
    return it == options_.end() ? nullptr : it->second;
}

QString frmExpenditures::chosenOption() const
{
    for (const CategoryOption& o : categoryOptions())
        if (option(o.name)->isChecked()) return o.name;
    return {};
}

void frmExpenditures::chooseOption(const QString& name)
{
    if (QRadioButton* b = option(name)) b->setChecked(true);
}

void frmExpenditures::optionChosen(const QString& name)
{
    // Choosing a category empties the texts that belong to the others.
    if (name != "optOther") cboOther->setEditText(QString());
    if (name != "optAutoTravel") {
        cboDestination->setEditText(QString());
        txtDistance->clear();
    }
}

void frmExpenditures::showBalance()
{
    if (!lblBalance) return;
    ui::showFigure(lblBalance, QString());
    try {
        const auto account = accounts::AccountLedger(*state_.gDatabase, state_.identity).find(txtAccount->text());
        // Too wide for its place, the balance shrinks or shows "###", never cut.
        if (account && account->balance) ui::showFigure(lblBalance, ui::moneyText(*account->balance));
    } catch (const DbError& e) {
        // The label shows no balance rather than a stale one; a timed re-read tries again without a word.
        if (!refreshing_) tellFailure(e);
    }
}

void frmExpenditures::RefreshTxtBoxes()
{
    const QScopedValueRollback<bool> timed(refreshing_, true);
    FillTxtBoxes();
}

void frmExpenditures::FillTxtBoxes()
{
    // The row may have gone meanwhile (deleted or archived elsewhere).
    if (!readShownRow(refreshing_ ? kRowGone : config_.rowGoneOnShow)) return;
    // A row on the screen is one to correct: inputs an empty archive closed
    // open again, or a row archived since would stay grey until a reopening.
    if (config_.disablesWhenEmpty) setAllInputsEnabled(true);
    fillFields();
    // The balance is read again on every pass, not only when the account
    // changed: an expenditure posted to the account elsewhere (another
    // workstation, the accounts screen) moves the balance without changing
    // this row, and a label kept from the first read would show a balance the
    // account no longer has.
    showBalance();
    keepListTexts();
    ShowLockState();
}

void frmExpenditures::ClearTxtBoxes()
{
    clearFields();
    if (lblBalance) ui::showFigure(lblBalance, QString());
}

void frmExpenditures::NoRowsShown()
{
    // The last row gone elsewhere (found by a re-read or a move) only empties
    // the screen; its inputs close when it is opened or activated again, or
    // when it deletes its own last row.
    if (config_.disablesWhenEmpty && !showingInPlaceOfGoneRow()) DisableAllInputs();
}

void frmExpenditures::DisableAllInputs() { setAllInputsEnabled(false); }

void frmExpenditures::setAllInputsEnabled(bool on)
{
    setFieldsEnabled(on);
    for (QWidget* w : {cmdOpenGrid, cmdDateOpen, cmdDateClose}) w->setEnabled(on);
}

void frmExpenditures::LoadLists()
{
    data::Database& db = *state_.gDatabase;
    const QString t = config_.tables.table;
    // The payee and destination lists are sorted; the account and Other lists keep the table's order.
    const auto sorted = [](QStringList l) {
        l.sort(Qt::CaseInsensitive);
        return l;
    };
    try {
        if (cboAccount) ui::refillList(cboAccount, distinctValues(db, "Accounts", "Designation"));
        const bool rows = db.scalar(QString("SELECT 1 FROM %1 LIMIT 1").arg(data::quoteName(t))).isValid();
        if (!rows) return;
        if (cboPaidTo) ui::refillList(cboPaidTo, sorted(distinctValues(db, t, "Paid To")));
        ui::refillList(cboOther, userCategories(db, t));
        ui::refillList(cboDestination, sorted(distinctValues(db, t, "Destination")));
    } catch (const DbError&) {
        // Safe: each list keeps what it listed; a file that cannot be read is told where the row is read.
    }
}

// ====================================================================== field rules

void frmExpenditures::travelRule(QWidget* box, const QString& text)
{
    if (filling()) return;
    const bool browsing = mode == Mode::Browse || mode == Mode::Lookup;
    if (option("optAutoTravel")->isChecked()) {
        touched(box);
        return;
    }
    // A destination or distance is kept only with In-Town Travel: typing one
    // chooses it in every mode, so what was typed is never dropped by the save.
    if (text.isEmpty() || (!browsing && mode != Mode::Add && mode != Mode::Edit)) return;
    {
        // The typed destination or distance stays while In-Town Travel is chosen.
        const QString dest = cboDestination->currentText(), dist = txtDistance->text();
        Filling f(*this);
        chooseOption("optAutoTravel");
        cboDestination->setEditText(dest);
        txtDistance->setText(dist);
    }
    SetAddEditMode();
}

void frmExpenditures::otherRule()
{
    if (filling()) return;
    if (mode == Mode::Add || mode == Mode::Edit) {
        // Typed while another category is chosen: the typed one is the
        // category, so that the save stores it rather than the one before.
        if (!cboOther->currentText().isEmpty() && !option("optOther")->isChecked()) {
            Filling f(*this);
            chooseOption("optOther");
        }
        return;
    }
    if (!changeStartsEdit()) return;
    // Typing into Other chooses it; with it chosen the text is compared as the category.
    if (!hasRows() || option("optOther")->isChecked()) {
        touched(cboOther);
        return;
    }
    if (cboOther->currentText().isEmpty()) return;
    {
        Filling f(*this);
        chooseOption("optOther");
    }
    SetAddEditMode();
}

void frmExpenditures::moneyLeft(QLineEdit* box)
{
    if (ui::tidyAmount(box, ui::AmountTyped::ToTheCent)) return;
    const QString t = box->text();
    ui::refuse(box, [&] { state_.prompt->error(ui::currencyRefusal(t)); });
}

void frmExpenditures::distanceLeft()
{
    const QString t = txtDistance->text();
    if (t.isEmpty() || readDistance(t)) return;
    ui::refuse(txtDistance, [&] { state_.prompt->error(numberFormatMessage(t)); });
}

void frmExpenditures::dateLeft()
{
    if (app::refuseDateEntry(state_, txtDate)) putBackStored(txtDate, "Date");
}

void frmExpenditures::accountLeft()
{
    if (txtAccount->text() != keptText(cboAccount)) showBalance();
    keptText(cboAccount) = txtAccount->text();
}

void frmExpenditures::FindLastCategoryForVendor()
{
    if (!config_.accountLists || mode != Mode::Add || !chosenOption().isEmpty()) return;
    std::optional<QString> category;
    try {
        category = lastCategoryForVendor(*state_.gDatabase, txtPaidTo->text(), config_.tables.table);
    } catch (const DbError&) {
        // Safe: the category stays for the user to choose, and nothing is written before the save.
    }
    if (category) {
        if (const auto opt = optionForStored(*category)) {
            chooseOption(*opt);
            if (*opt == "optOther") cboOther->setEditText(*category);
        }
    }
    if (cboPaidTo) keptText(cboPaidTo) = txtPaidTo->text();
}

// ====================================================================== activation and closing

bool frmExpenditures::GoToWaiting() const { return (state_.*config_.goTo).has_value(); }

std::optional<qint64> frmExpenditures::TakeGoTo()
{
    if (!GoToWaiting()) return std::nullopt;
    return std::exchange(state_.*config_.goTo, std::nullopt)->index;
}

void frmExpenditures::HelpCommand() { app::ShowHelpPage(state_, config_.helpContext); }

// ====================================================================== commands

void frmExpenditures::cmdAdd_Click()
{
    if (!config_.adds || mode != Mode::Browse) return;
    descriptions_->close();
    BeginAdd();
    {
        Filling f(*this);
        txtDate->setText(ui::dateText(QDate::currentDate()));
    }
    txtDescription->setFocus();
}

void frmExpenditures::cmdCancel_Click()
{
    descriptions_->close();
    CancelRecord();
    txtDate->setFocus();
}

EntryTexts frmExpenditures::entryTexts() const
{
    return {txtDate->text(),   txtTime->text(),    txtAccount->text(), txtDescription->text(),
            ui::amountText(txtCost), ui::amountText(txtTax),     txtCheck->text(),   txtReceipt->text(),
            txtPaidTo->text(), txtRemarks->text(), chkPosted->isChecked(), chosenOption(),
            cboOther->currentText(), cboDestination->currentText(), txtDistance->text()};
}

void frmExpenditures::cmdSave_Click()
{
    if (mode != Mode::Add && mode != Mode::Edit && mode != Mode::Lookup) return;
    descriptions_->close();
    SaveRecord();
}

bool frmExpenditures::CheckFields()
{
    // The boxes the user did not touch are brought up to the stored row
    // first, so the save carries no older value back: a lookup holds no
    // lock, and an account renamed while the row is edited is renamed in
    // the row too (its balance is the one the cost moves).
    if (mode == Mode::Lookup || mode == Mode::Edit) ShowStoredRowKeepingTyped();
    EntryTexts texts = entryTexts();
    // An amount typed is stored to the cent, as its box writes it when left:
    // a save reached by its key from inside the box (Alt+S) has not left it.
    // An amount shown as stored keeps every decimal it has.
    for (auto [box, text] : {std::pair{txtCost, &texts.cost}, std::pair{txtTax, &texts.tax}})
        if (const auto amount = ui::amountIn(box, ui::AmountTyped::ToTheCent)) *text = amount->formatAsKept();
    Expenditure e;
    // Cost and its sign matter only where the save moves a balance.
    const bool balances = config_.tables.movesBalances;
    const EntryCheck check = checkEntry(texts, e, balances);
    if (!check.ok()) {
        state_.prompt->info(check.message, check.title);
        focusField(columnOf(check.field));
        return false;
    }
    if (e.description != texts.description) setText(txtDescription, e.description);
    if (balances && asksDepositQuestion(texts) &&
        !state_.prompt->confirm("For Deposits, you need to enter a negative Cost amount. Do you wish to Save the "
                                "current entry?",
                                "Dictalyne")) {
        txtCost->setFocus();
        return false;
    }
    checked_ = e;
    return true;
}

app::SaveResult frmExpenditures::WriteRecord()
{
    // The posting is the save's one transaction: the row and every balance
    // it moves stand or fall together.
    const SaveMode how = mode == Mode::Add ? SaveMode::Add : mode == Mode::Edit ? SaveMode::Edit : SaveMode::Lookup;
    const Result p = posting_.save(how, how == SaveMode::Add ? 0 : shownIndex(), *checked_,
                                   !(chkBalance && chkBalance->isChecked()));
    app::SaveResult r = app::saveResultOf(p.outcome, p.index, p.holder);
    r.subject = p.account;
    return r;
}

bool frmExpenditures::SaveRefused(const app::SaveResult& r)
{
    switch (Outcome(r.reason)) {
    case Outcome::RowGone:
        rowGoneOnSave(kRowGone);
        return true;
    case Outcome::AccountHeld:
        state_.prompt->info(accountHeldText(r.subject, r.holder, "saved"));
        return true;
    case Outcome::TooLarge: return amountTooLargeKeepingTyped();
    default: return saveFailedKeepingTyped();
    }
}

void frmExpenditures::cmdDelete_Click()
{
    if (!hasRows() || mode != Mode::Browse) return;
    descriptions_->close();
    DeleteRecord({"Are you sure you want to delete this record?",
                  "Unable to execute record deletion. Try again."});
}

bool frmExpenditures::DeleteAgreed()
{
    moveBalance_ = false;
    if (!config_.tables.movesBalances) return true;
    bool anyAccount = false;
    try {
        anyAccount = state_.gDatabase->scalar("SELECT 1 FROM Accounts LIMIT 1").isValid();
    } catch (const DbError& e) {
        // A file held past the wait is told now, once: asking about the
        // balance of a delete that would only meet the same wait again says nothing true.
        if (e.busy()) {
            state_.prompt->error(data::fileBusyText());
            return false;
        }
        // Not known: asked, so that no balance is passed over unasked; the delete meets the failure itself.
        anyAccount = true;
    }
    if (anyAccount && ((lblBalance && !lblBalance->text().isEmpty()) || !txtCost->text().isEmpty()))
        moveBalance_ = state_.prompt->confirm("Update Account Balance?", "Dictalyne");
    return true;
}

app::Removal frmExpenditures::RemoveRecord(qint64 key)
{
    // The row and the charge taken back from its account: one transaction.
    const Result p = posting_.remove(key, moveBalance_);
    app::Removal r = app::removalOf(p.outcome, p.holder);
    if (p.outcome == Outcome::AccountHeld) {
        r.outcome = app::Removal::Outcome::Refused;
        r.message = accountHeldText(p.account, p.holder, "deleted");
    } else if (p.outcome == Outcome::TooLarge) {
        // The balance the charge taken back would leave: trying again cannot help.
        r.outcome = app::Removal::Outcome::Refused;
        r.message = data::amountTooLargeText();
    }
    return r;
}

void frmExpenditures::cmdArchive_Click()
{
    if (!config_.tables.hasArchiveMove() || !hasRows() || mode != Mode::Browse) return;
    descriptions_->close();
    const auto move = [this](qint64 key) {
        const Result r = posting_.archive(key);
        return app::archiveMoveOf(r.outcome, r.holder);
    };
    if (archiveShown(move, kRowGone)) AfterDelete();
}

void frmExpenditures::AfterDelete()
{
    mode = Mode::Refresh;
    showFirstOrClear();
    mode = Mode::Browse;
}

void frmExpenditures::cmdLookup_Click()
{
    lookUp({"Description", txtDescription->text(), txtDescription, "Enter a Description to be searched",
            "Unable to find the selected Description", "Unable to find the entered Description."});
}

// ====================================================================== the description list

void frmExpenditures::cmdOpenGrid_Click() { descriptions_->toggle(0); }

void frmExpenditures::descriptionsUnreadable(const DbError& e)
{
    state_.prompt->error(app::Application::failureText(e.text()));
}

void frmExpenditures::LoadDescriptionBox(qint64 key)
{
    // Only a browsing screen jumps to the picked expenditure.
    if (!hasRows() || mode != Mode::Browse || key == 0) return;
    auto* rs = recordset();
    const qint64 before = shownIndex();
    try {
        if (rs->contains(key)) rs->setBookmark(key);
        else if (rs->contains(before)) rs->setBookmark(before);
        FillTxtBoxes();
    } catch (const DbError&) {
        // The screen still shows the expenditure it showed: the rows stay on it too.
        stayOnShown(before);
        state_.prompt->error("Unable to find the selected Description.");
    }
}

// ====================================================================== printing

void frmExpenditures::cmdPrint_Click()
{
    const qint64 index = shownIndex();
    if (index == 0 || mode != Mode::Browse) return;
    descriptions_->close();
    printChosenReport(*gridReports, index);
}

} // namespace expenditures
