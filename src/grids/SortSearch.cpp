#include "grids/SortSearch.h"

#include "grids/ListView.h"
#include "app/AppState.h"
#include "ui/FileFailures.h"
#include "ui/Hourglass.h"
#include "ui/LineFit.h"
#include "ui/MoneyBox.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>


namespace grids {

namespace {

QPushButton* button(QWidget* parent, const QString& text, const QRect& r)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(r);
    b->setAutoDefault(false);
    return b;
}

// A caption wider in the screen's face than its place keeps its text whole:
// it grows to the right as far as its frame allows, then starts further
// left, and only then takes a smaller type (down to three quarters).
void keepWhole(QLabel* l)
{
    const int need = l->fontMetrics().horizontalAdvance(l->text()) + 2 * l->margin() + 2;
    if (need <= l->width()) return;
    const int margin = ui::tw(60);
    const int right = l->parentWidget()->width() - margin;
    const int left = std::max(margin, std::min(l->x(), right - need));
    l->setGeometry(left, l->y(), std::min(need, right - left), l->height());
    if (need <= l->width()) return;
    const ui::FittedLine fitted = ui::fitLine(l->text(), l->font(), l->width() - 2 * l->margin() - 2, false, l);
    l->setFont(fitted.font);
    if (!fitted.whole) {
        l->setToolTip(l->text());
        l->setText(fitted.text);
    }
}

// Two options side by side in their box, each at its full size under the
// box's caption: where their places hold less than they need in this face,
// the first takes its width, the second follows it, and both take a smaller
// type if the box is still too narrow (down to three quarters); a box too
// low for them grows as far as its frame allows.
void sideBySide(QRadioButton* first, QRadioButton* second)
{
    QWidget* box = first->parentWidget();
    const auto wide = [](QRadioButton* o) { return o->width() >= o->sizeHint().width(); };
    const int right = box->width() - ui::tw(60);
    const int gap = ui::tw(60);
    QFont f = first->font();
    const qreal size = f.pointSizeF();
    for (qreal points = size; !(wide(first) && wide(second)) && points >= size * 0.75; points -= 0.5) {
        f.setPointSizeF(points);
        first->setFont(f);
        second->setFont(f);
        first->resize(first->sizeHint().width(), first->height());
        const int left = first->geometry().right() + 1 + gap;
        second->setGeometry(left, second->y(), std::max(0, right - left), second->height());
    }
    const int captionBottom = box->fontMetrics().height();
    const int high = std::max(first->sizeHint().height(), second->sizeHint().height());
    const int top = std::max(captionBottom, std::min(first->y(), box->height() - 1 - high));
    if (top + high + 1 > box->height()) {
        const int room = box->parentWidget()->height() - box->y();
        box->resize(box->width(), std::min(room, top + high + 1));
    }
    for (QRadioButton* o : {first, second}) o->setGeometry(o->x(), top, o->width(), std::max(o->height(), high));
}

} // namespace

SortSearch::SortSearch(ListView* view, QWidget* sortFrame, QWidget* searchFrame, SortSearchCaptions c,
                       QObject* parent, const SortSearchPlaces& at)
    : QObject(parent), view_(view), markEntry_(c.markEntry)
{
    const auto place = [](QWidget* w, const QRect& r) { ui::place(w, r.x(), r.y(), r.width(), r.height()); };
    const auto caption = [&](QWidget* frame, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, frame);
        place(l, r);
        keepWhole(l);
        labels_ << l;
    };
    cmdSort1 = button(sortFrame, c.ascending, {});
    cmdSort1->setObjectName("cmdSort1");
    place(cmdSort1, at.ascending);
    cmdSort2 = button(sortFrame, c.descending, {});
    cmdSort2->setObjectName("cmdSort2");
    place(cmdSort2, at.descending);
    Combo1 = new QComboBox(sortFrame);
    Combo1->setObjectName("Combo1");
    place(Combo1, at.sortList);
    caption(sortFrame, c.sortLabel, at.sortLabel);
    auto* options = new QGroupBox("Sort Options", sortFrame);
    options->setObjectName("fraSortOptions");
    place(options, at.options);
    optText = new QRadioButton("Text Sort", options);
    optText->setObjectName("optText");
    place(optText, at.textSort);
    optNumeric = new QRadioButton("Numeric Sort", options);
    optNumeric->setObjectName("optNumeric");
    place(optNumeric, at.numericSort);
    sideBySide(optText, optNumeric);

    caption(searchFrame, c.fieldLabel, at.fieldLabel);
    cboField = new QComboBox(searchFrame);
    cboField->setObjectName("cboField");
    place(cboField, at.field);
    caption(searchFrame, c.criteriaLabel, at.criteriaLabel);
    cboOperator = new QComboBox(searchFrame);
    cboOperator->setObjectName("cboOperator");
    place(cboOperator, at.criteria);
    cboOperator->addItems(operatorEntries());
    cboOperator->setCurrentIndex(0);
    caption(searchFrame, c.valueLabel, at.valueLabel);
    // The value is searched for as typed, apostrophes and all: it reaches the
    // query as a bound value, so an apostrophe cannot break the clause, and
    // the names the program stores keep theirs ("O'Brien"). Turning it into
    // another mark on leaving the box would find none of those rows.
    txtValue = new QLineEdit(searchFrame);
    txtValue->setObjectName("txtValue");
    place(txtValue, at.value);
    cmdSearch = button(searchFrame, c.search, {});
    cmdSearch->setObjectName("cmdSearch");
    place(cmdSearch, at.search);
    cmdSum = button(searchFrame, c.sum, {});
    cmdSum->setObjectName("cmdSum");
    place(cmdSum, at.sum);

    // Each runs the list's query: a file it cannot read is told where the command is given.
    const ui::PromptOf tells = [this] { return view_->engine().state().prompt; };
    ui::onClick(cmdSort1, this, tells, [this] { sortClicked(false); });
    ui::onClick(cmdSort2, this, tells, [this] { sortClicked(true); });
    connect(Combo1, &QComboBox::activated, this, ui::guardedCommand(tells, [this] { Combo1_Click(); }));
    ui::onClick(cmdSearch, this, tells, [this] { cmdSearch_Click(); });
    ui::onClick(cmdSum, this, tells, [this] { cmdSum_Click(); });
    Combo1->installEventFilter(this);
}

bool SortSearch::eventFilter(QObject* o, QEvent* e)
{
    if (o == Combo1 && e->type() == QEvent::FocusIn) lastSortChoice_ = Combo1->currentText();
    return QObject::eventFilter(o, e);
}

// --- the two lists ------------------------------------------------------------------

void SortSearch::setLists(const QStringList& shown)
{
    Combo1->clear();
    cboField->clear();
    if (markEntry_) Combo1->addItem("Select");
    Combo1->addItems(shown);
    cboField->addItems(shown);
    Combo1->setCurrentIndex(0);
    cboField->setCurrentIndex(0);
    lastSortChoice_ = Combo1->currentText();
}

QStringList SortSearch::shown() const
{
    QStringList out;
    for (int i = 0; i < Combo1->count(); ++i)
        if (!markEntry_ || Combo1->itemText(i) != "Select") out << Combo1->itemText(i);
    return out;
}

void SortSearch::DoSql() { view().DoSql(shown()); }

bool SortSearch::rebuild(bool justQueried)
{
    const QStringList h = view().headerTexts();
    const QStringList hidden = view().definition().leadingColumns().mid(1);   // Index and the extra keys
    Combo1->clear();
    cboField->clear();
    for (int c = 0; c + 1 < h.size(); ++c) {
        if (hidden.contains(h[c])) continue;
        if (h[c] == "Select") {
            if (markEntry_) Combo1->addItem(h[c]);
            continue;
        }
        Combo1->addItem(h[c]);
        cboField->addItem(h[c]);
    }
    Combo1->setCurrentIndex(0);
    cboField->setCurrentIndex(0);
    return view().DoSql(shown(), justQueried);
}

void SortSearch::keepSortListOnSortColumn()
{
    const QString column = view().engine().sortColumn();
    const int i = Combo1->findText(column, Qt::MatchExactly);
    Combo1->setCurrentIndex(i >= 0 && !column.isEmpty() ? i : 0);
    GetSortType();
    lastSortChoice_ = Combo1->currentText();
}

void SortSearch::selectFirstEntries()
{
    Combo1->setCurrentIndex(0);
    Combo1_Click();
    cboField->setCurrentIndex(0);
}

void SortSearch::GetSortType()
{
    switch (view().engine().sortTypeOf(Combo1->currentText())) {
    case SortType::Date:
        optText->setAutoExclusive(false);
        optText->setChecked(false);
        optNumeric->setChecked(false);
        optText->setAutoExclusive(true);
        optText->setEnabled(false);
        optNumeric->setEnabled(false);
        break;
    case SortType::Number:
        optText->setEnabled(true);
        optNumeric->setEnabled(true);
        optNumeric->setChecked(true);
        break;
    case SortType::String:
        optText->setEnabled(true);
        optNumeric->setEnabled(true);
        optText->setChecked(true);
        break;
    }
}

void SortSearch::Combo1_Click()
{
    if (Combo1->currentText() == lastSortChoice_) return;
    GetSortType();
    lastSortChoice_ = Combo1->currentText();
}

// --- the commands -----------------------------------------------------------------------

bool SortSearch::cmdSearch_Click()
{
    const QString column = cboField->currentText();
    ListEngine::SearchResult r;
    {
        ui::Hourglass h;
        r = view().engine().search(column, cboOperator->currentText(), txtValue->text());
    }
    if (r == ListEngine::SearchResult::Refused || r == ListEngine::SearchResult::Failed) return false;
    rebuild(true);
    // The rebuilt lists start at their first entries; the search list then
    // shows the searched column again, as the Find's last step, so that the
    // next Find that narrows the same column, or its Sum, needs no new choice.
    const int i = cboField->findText(column, Qt::MatchExactly);
    if (i >= 0) cboField->setCurrentIndex(i);
    emit listRan();
    return true;
}

bool SortSearch::sortClicked(bool descending)
{
    const QString column = Combo1->currentText();
    ListEngine::SortResult r;
    {
        ui::Hourglass h;
        r = view().engine().sort(column, descending, optNumeric->isChecked() && optNumeric->isEnabled());
    }
    if (r != ListEngine::SortResult::Sorted) return false;
    {
        const QSignalBlocker quiet(view().VScroll1);
        view().VScroll1->setValue(0);
    }
    rebuild(true);
    const int i = Combo1->findText(column, Qt::MatchExactly);
    if (i >= 0) Combo1->setCurrentIndex(i);
    emit listRan();
    return true;
}

void SortSearch::cmdSum_Click()
{
    ui::Hourglass h;
    sumColumn_ = cboField->currentText();
    showSum(view().engine().sumText(sumColumn_));
}

void SortSearch::showSum(const QString& sum)
{
    const QString caption = sum.startsWith("Sum = ") ? QStringLiteral("Sum = ") : QString();
    sumShown_ = ui::showCaptionedFigure(txtValue, caption, sum.mid(caption.size()));
}

void SortSearch::setView(ListView* view)
{
    if (view == view_) return;
    view_ = view;
    // A sum belongs to the rows it was taken of: the other list has other
    // columns, and taken again there it would stand as a sum nobody asked for
    // ("Sum = 0" under another column). A value the user typed stays.
    if (!sumShown_.isEmpty() && txtValue->text() == sumShown_) txtValue->clear();
    sumShown_.clear();
    sumColumn_.clear();
}

void SortSearch::sumAgain()
{
    // Only the program's own sum: a value the user typed since stays.
    if (sumShown_.isEmpty() || txtValue->text() != sumShown_) return;
    ui::Hourglass h;
    showSum(view().engine().sumText(sumColumn_, ListEngine::SumFailure::ToldByTheQuery));
}

} // namespace grids
