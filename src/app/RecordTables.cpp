// The record-screen base's two tables: the bound fields and the commands.
#include "app/RecordScreen.h"
#include "ui/FileFailures.h"
#include "ui/Pictures.h"
#include "ui/Refusal.h"

#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/MoneyBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <algorithm>

namespace app {

namespace {

// What a control shows of the stored value, by the kind of its field.
QVariant shownByKind(const Field& f, const QVariant& stored)
{
    if (f.shows) return f.shows(stored);
    switch (f.kind) {
    case FieldKind::Check: return stored.toBool();
    case FieldKind::Option: return !stored.isNull() && stored.toString() == f.value.toString();
    case FieldKind::Money: return stored.isNull() ? QString() : ui::moneyText(stored);
    case FieldKind::Rate: return ui::rateText(data::Currency::fromVariant(stored));
    case FieldKind::Date: return stored.isNull() ? QString() : ui::dateText(stored);
    default: return stored.toString();
    }
}

bool isEmptyValue(const QVariant& v) { return v.metaType().id() == QMetaType::Bool ? !v.toBool() : v.toString().isEmpty(); }

// Unticks one option of a group (which an exclusive group would refuse), quietly.
void untick(QAbstractButton* b)
{
    if (!b->isChecked()) return;
    QButtonGroup* g = b->group();
    const bool groupExclusive = g && g->exclusive();
    const bool autoExclusive = b->autoExclusive();
    if (g) g->setExclusive(false);
    b->setAutoExclusive(false);
    {
        const QSignalBlocker quiet(b);
        b->setChecked(false);
    }
    b->setAutoExclusive(autoExclusive);
    if (g) g->setExclusive(groupExclusive);
}

} // namespace

void RecordScreen::bindFields(std::vector<Field> fields)
{
    fields_ = std::move(fields);
    for (size_t i = 0; i < fields_.size(); ++i) {
        QWidget* w = fields_[i].control;
        const auto changed = [this, i] { fieldTouched(fields_[i]); };
        auto* list = qobject_cast<QComboBox*>(w);
        if (fields_[i].typing == Typing::ShowsOnly) continue;
        if (fields_[i].typing == Typing::LooksUpByTyping && list && list->isEditable()) {
            // textEdited: the user's typing, never the list setting the text it picked.
            installFieldBehaviour(list->lineEdit());
            connect(list->lineEdit(), &QLineEdit::textEdited, this, changed);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            installFieldBehaviour(e);
            connect(e, &QLineEdit::textChanged, this, changed);
            if (fields_[i].kind == FieldKind::Money) ui::fitWhenLeft(e);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (c->isEditable()) {
                installFieldBehaviour(c->lineEdit());
                connect(c, &QComboBox::editTextChanged, this, changed);
            } else {
                enterMovesOn(c);
                connect(c, &QComboBox::currentTextChanged, this, changed);
            }
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            enterMovesOn(t);
            connect(t, &QPlainTextEdit::textChanged, this, changed);
        } else if (auto* m = qobject_cast<QTextEdit*>(w)) {
            connect(m, &QTextEdit::textChanged, this, changed);   // a memo keeps its Enter for new lines
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            connect(b, &QAbstractButton::clicked, this, changed);
        }
    }
}

void RecordScreen::touched(QWidget* control)
{
    for (const Field& f : fields_)
        if (f.control == control) return fieldTouched(f, true);
}

void RecordScreen::fieldTouched(const Field& f, bool byScreen)
{
    if (f.typing == Typing::Own && !byScreen) return;
    if (!changeStartsEdit()) return;
    if (f.typing == Typing::EditsWhileBrowsing && mode != Mode::Browse) return;
    if (!hasRows()) {
        if (!isEmptyValue(ui::valueOf(f.control))) SetAddEditMode();
        return;
    }
    if (!fieldDiffers(f)) return;
    // Typing on in the name field keeps looking up; any other field turns
    // the lookup into an edit under the lock.
    if (f.typing == Typing::LooksUp || f.typing == Typing::LooksUpByTyping) {
        if (mode == Mode::Browse) SetAddEditLookupMode();
        return;
    }
    SetAddEditMode();
}

bool RecordScreen::fieldDiffers(const Field& f) const
{
    const QVariant now = ui::valueOf(f.control);
    if (!hasRows() || rs_->bof() || rs_->eof()) return !isEmptyValue(now);
    QVariant stored;
    try {
        stored = rs_->field(f.column);
    } catch (const data::DbError&) {
        return true;
    }
    if (f.differs) return f.differs(now, stored);
    // Money is compared as an amount, however it was typed, to the cent the box shows.
    if (f.kind == FieldKind::Money && !f.shows)
        return ui::typedAmountDiffers(now.toString(), data::Currency::fromVariant(stored), ui::AmountShown::Cents);
    return now != shownByKind(f, stored);
}

void RecordScreen::fillFields()
{
    Filling filling(*this);
    QSet<QString> named;   // the option groups the row names an option of
    for (const Field& f : fields_) {
        QVariant stored;
        try {
            stored = rs_->field(f.column);
        } catch (const data::DbError& e) {
            if (e.number() == data::err::RecordDeleted) throw;
            continue;   // a column that cannot be read leaves its control as it was
        }
        const QVariant shown = shownByKind(f, stored);
        // An option is only ever ticked: its group unticks the others.
        if (f.kind == FieldKind::Option) {
            if (!shown.toBool()) continue;
            named.insert(f.column);
        }
        if (ui::valueOf(f.control) != shown) ui::setValueOf(f.control, shown);
        // The box shows cents; a save of the box as shown keeps every decimal stored.
        if (auto* box = qobject_cast<QLineEdit*>(f.control); box && (f.kind == FieldKind::Money || f.kind == FieldKind::Rate))
            ui::keepShownAmount(box, data::Currency::fromVariant(stored));
        // A text longer than its box shows its start, not where the typing ended.
        QLineEdit* line = qobject_cast<QLineEdit*>(f.control);
        if (auto* c = qobject_cast<QComboBox*>(f.control)) line = c->lineEdit();
        if (line && !line->hasFocus() && line->fontMetrics().horizontalAdvance(line->text()) > line->width() - 8)
            line->setCursorPosition(0);
    }
    // A group none of whose options the row names shows none. Its default
    // would show a value the row does not hold, and the next save would store
    // it over the one the row has. (A screen that shows an empty value as an
    // option says so in its entry rule; a new row still gets the default.)
    for (const Field& f : fields_)
        if (f.kind == FieldKind::Option && !named.contains(f.column)) untick(static_cast<QAbstractButton*>(f.control));
    filled_.clear();
    for (const Field& f : fields_) filled_.push_back(ui::valueOf(f.control));
}

void RecordScreen::showFilledAgain()
{
    if (filled_.size() != fields_.size()) return;
    Filling filling(*this);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (ui::valueOf(fields_[i].control) != filled_[i]) ui::setValueOf(fields_[i].control, filled_[i]);
}

void RecordScreen::putBackStored(QLineEdit* box, const char* column)
{
    QString back;
    if (mode != Mode::Add && hasRows()) {
        const QVariant stored = shownField(column);
        const auto f = std::find_if(fields_.begin(), fields_.end(), [box](const Field& f) { return f.control == box; });
        back = (f != fields_.end() ? shownByKind(*f, stored) : stored).toString();
    }
    {
        Filling f(*this);
        // Whole, past the box's typing limit if need be: a stored amount cut short would be another amount.
        ui::setBoxText(box, back);
    }
    box->setFocus();
}

void RecordScreen::clearGroup(const QString& column)
{
    for (const Field& f : fields_)
        if (f.kind == FieldKind::Option && f.column == column && f.cleared.toBool()) return ui::setValueOf(f.control, true);
    for (const Field& f : fields_)
        if (f.kind == FieldKind::Option && f.column == column) untick(static_cast<QAbstractButton*>(f.control));
}

void RecordScreen::clearFields()
{
    Filling filling(*this);
    for (const Field& f : fields_) {
        if (f.kind == FieldKind::Option) {
            clearGroup(f.column);
            continue;
        }
        const QVariant empty = f.cleared.isValid() ? f.cleared
                               : f.kind == FieldKind::Check ? QVariant(false)
                                                            : QVariant(QString());
        ui::setValueOf(f.control, empty);
        if (auto* box = qobject_cast<QLineEdit*>(f.control); box && (f.kind == FieldKind::Money || f.kind == FieldKind::Rate))
            ui::keepShownAmount(box, std::nullopt);
    }
}

void RecordScreen::storeFields(data::Recordset& rs)
{
    QSet<QString> written;
    for (const Field& f : fields_) {
        if (written.contains(f.column) || f.typing == Typing::ShowsOnly) continue;
        QVariant v;
        if (f.stores) {
            v = f.stores();
        } else if (f.kind == FieldKind::Option) {
            if (!ui::valueOf(f.control).toBool()) continue;
            v = f.value;
        } else if (f.kind == FieldKind::Check) {
            v = ui::valueOf(f.control).toBool();
        } else {
            const QString text = ui::valueOf(f.control).toString();
            if (text.isEmpty()) v = QVariant();
            else if (f.kind == FieldKind::Money || f.kind == FieldKind::Rate) {
                // An amount typed is saved as its box keeps it once left, also from a save
                // reached from inside the box: to the cent, a rate as typed.
                const auto typed = f.kind == FieldKind::Rate ? ui::AmountTyped::AsTyped : ui::AmountTyped::ToTheCent;
                auto* box = qobject_cast<QLineEdit*>(f.control);
                const auto amount = box ? ui::amountIn(box, typed) : ui::readMoney(text, typed);
                v = amount ? QVariant::fromValue(*amount) : QVariant();
            } else if (f.kind == FieldKind::Date) {
                const auto d = ui::readDate(text);
                v = d ? QVariant(*d) : QVariant();
            } else {
                v = text;
            }
        }
        rs.setField(f.column, v);
        written.insert(f.column);
    }
}

QWidget* RecordScreen::fieldControl(const QString& column) const
{
    for (const Field& f : fields_)
        if (f.column == column) return f.control;
    return nullptr;
}

void RecordScreen::focusField(const QString& column)
{
    if (QWidget* w = fieldControl(column)) w->setFocus();
}

void RecordScreen::setFieldsEnabled(bool on)
{
    for (const Field& f : fields_) f.control->setEnabled(on);
}

void RecordScreen::FillTxtBoxes()
{
    if (!readShownRow(rowGoneOnShow)) return;
    fillFields();
    ShowLockState();
}

void RecordScreen::ClearTxtBoxes() { clearFields(); }

void RecordScreen::FillFields(data::Recordset& rs) { storeFields(rs); }

// ====================================================================== the command table

namespace {

// A button shows its Alt letter underlined: the first such letter of its
// caption gets the mnemonic mark, unless the caption marks one itself.
QString withAltLetter(const QString& caption, int key)
{
    if (caption.contains(QChar('&')) || key < Qt::Key_A || key > Qt::Key_Z) return caption;
    const QChar letter(char('a' + (key - Qt::Key_A)));
    for (int i = 0; i < caption.size(); ++i)
        if (caption[i].toLower() == letter) return caption.left(i) + QChar('&') + caption.mid(i);
    return caption;
}

// The pictures and tool tips of the commands the record screens share.
struct SharedCommand {
    const char* name;
    const char* picture;
    const char* tip;
};
constexpr SharedCommand kSharedCommands[] = {
    {"cmdFindPrev", "previous", "Previous record"},
    {"cmdFindNext", "next", "Next record"},
    {"cmdAdd", "add", "Add"},
    {"cmdSave", "save", "Save"},
    {"cmdDelete", "delete", "Delete"},
    {"cmdArchive", "archive", "Move to the archive"},
    {"cmdGrid", "list", "Open the list"},
    {"cmdPrint", "print", "Print"},   // the report list names the report once it is filled
    {"cmdPrintPopup", "choose-report", "Choose the report"},
    {"cmdHelp", "help", "Help"},
    {"cmdClose", "close", "Close"},
    {"cmdCancel", "cancel", "Cancel"},
    {"cmdSend", "send", "Send the invoice by e-mail"},
};

} // namespace

std::vector<Command> asPictures(std::vector<Command> commands, const QStringList& only)
{
    for (Command& c : commands)
        for (const SharedCommand& shared : kSharedCommands)
            if (c.name == QLatin1String(shared.name) && c.picture.isEmpty() && (only.isEmpty() || only.contains(c.name))) {
                c.picture = shared.picture;
                if (c.tip.isEmpty()) c.tip = shared.tip;
            }
    return commands;
}

void RecordScreen::useCommands(std::vector<Command> commands, const ui::Controls& frames, std::vector<AltLetter> own)
{
    commands_ = std::move(commands);
    std::vector<AltLetter> letters = std::move(own);
    for (const Command& c : commands_) {
        // A button the screen's layout built already keeps its place there (and in the tab order).
        QPushButton* b = frames.get<QPushButton>(c.name);
        if (!b) {
            QWidget* parent = c.in.isEmpty() ? this : frames[c.in];
            b = ui::button(parent ? parent : this, qPrintable(c.name), c.caption, c.left, c.top, c.width, c.height);
        }
        if (!c.picture.isEmpty()) {
            ui::showPicture(b, c.picture, c.tip);
        } else {
            b->setText(withAltLetter(b->text(), c.altKey));
            ui::fitButtonFont(b);
        }
        b->setAutoDefault(false);
        if (!c.tip.isEmpty()) b->setToolTip(c.tip);
        buttons_.insert(c.name, b);
        if (c.into) *c.into = b;
        // Cancel throws the typing away: a box left for it refuses nothing.
        if (c.name == "cmdCancel") ui::abandonsTyping(b);
        // The button and its letter alike: a failure of the file is told in its own words there.
        const auto run = c.run ? ui::guardedCommand([this] { return state_.prompt; }, c.run) : std::function<void()>{};
        if (run) connect(b, &QPushButton::clicked, this, [run] { run(); });
        if (!c.altKey || std::any_of(letters.begin(), letters.end(), [&c](const AltLetter& l) { return l.key == c.altKey; }))
            continue;
        // A common letter acts as on every record screen; a screen's own
        // while its button is shown and enabled.
        if (const auto when = commonWhen(c.altKey)) {
            letters.push_back({c.altKey, *when, run});
        } else {
            const unsigned in = c.shown & c.enabled;
            letters.push_back({c.altKey, When::Always, [this, in, run] {
                                   if (in & situation()) run();
                               }});
        }
    }
    useAltKeys({}, std::move(letters));
}

QPushButton* RecordScreen::command(const QString& name) const { return buttons_.value(name); }

unsigned RecordScreen::situation() const
{
    switch (mode) {
    case Mode::Add: return Adding;
    case Mode::Edit: return Editing;
    case Mode::Lookup: return shownRowHeldByAnother() ? LookingUpHeld : LookingUp;
    default: return hasRows() ? BrowsingRows : BrowsingEmpty;
    }
}

void RecordScreen::showCommands(unsigned now)
{
    for (const Command& c : commands_) {
        QPushButton* b = buttons_.value(c.name);
        b->setVisible(c.shown & now);
        b->setEnabled((c.enabled & now) && (c.needs.isEmpty() || (state_.services && state_.services->canOpen(c.needs))));
    }
    for (const auto& [w, name] : shownWith_) w->setVisible(!buttons_.value(name)->isHidden());
    enableInputs(now);
}

void RecordScreen::showsWith(QWidget* w, const QString& command) { shownWith_.push_back({w, command}); }

void RecordScreen::inputsEnabledIn(unsigned situations, std::vector<QWidget*> more)
{
    inputsEnabled_ = situations;
    moreInputs_ = std::move(more);
}

void RecordScreen::enableInputs(unsigned situation)
{
    if (inputsEnabled_ == Anytime) return;   // a screen that never closes its inputs leaves them to itself
    const bool on = inputsEnabled_ & situation;
    setFieldsEnabled(on);
    for (QWidget* w : moreInputs_) w->setEnabled(on);
}

void RecordScreen::RestoreButtons() { showCommands(hasRows() ? BrowsingRows : BrowsingEmpty); }

void RecordScreen::ShowEditButtons() { showCommands(mode == Mode::Add ? Adding : Editing); }

void RecordScreen::ShowLookupButtons() { showCommands(shownRowHeldByAnother() ? LookingUpHeld : LookingUp); }

} // namespace app
