#include "grids/SortSearch.h"

#include "grids/ListView.h"
#include "ui/Hourglass.h"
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

QLabel* label(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

// A frame's width in twips.
int twipsWide(const QWidget* frame) { return frame->width() * ui::kTwipsPerPixel; }

} // namespace

SortSearch::SortSearch(ListView* view, QWidget* sortFrame, QWidget* searchFrame, SortSearchCaptions c,
                       QObject* parent)
    : QObject(parent), view_(view), markEntry_(c.markEntry)
{
    const int sortInner = twipsWide(sortFrame) - 340;
    Combo1 = new QComboBox(sortFrame);
    Combo1->setObjectName("Combo1");
    Combo1->setGeometry(ui::twipRect(120, 300, sortInner, 315));
    label(sortFrame, c.sortLabel, ui::twipRect(120, 640, sortInner, 255));
    cmdSort1 = button(sortFrame, c.ascending, ui::twipRect(120, 960, 1400, 375));
    cmdSort1->setObjectName("cmdSort1");
    cmdSort2 = button(sortFrame, c.descending, ui::twipRect(1680, 960, 1400, 375));
    cmdSort2->setObjectName("cmdSort2");
    // The options' frame is tall enough for its caption and a full line of
    // option buttons below it.
    auto* options = new QGroupBox("Sort Options", sortFrame);
    options->setGeometry(ui::twipRect(120, 1440, sortInner, 780));
    optText = new QRadioButton("Text Sort", options);
    optText->setObjectName("optText");
    optText->setGeometry(ui::twipRect(120, 330, 1200, 300));
    optNumeric = new QRadioButton("Numeric Sort", options);
    optNumeric->setObjectName("optNumeric");
    optNumeric->setGeometry(ui::twipRect(1320, 330, 1560, 300));

    const int searchInner = twipsWide(searchFrame) - 300;
    label(searchFrame, c.fieldLabel, ui::twipRect(120, 240, searchInner, 255));
    cboField = new QComboBox(searchFrame);
    cboField->setObjectName("cboField");
    cboField->setGeometry(ui::twipRect(120, 480, searchInner, 315));
    label(searchFrame, c.criteriaLabel, ui::twipRect(120, 820, searchInner, 255));
    cboOperator = new QComboBox(searchFrame);
    cboOperator->setObjectName("cboOperator");
    cboOperator->setGeometry(ui::twipRect(120, 1060, searchInner, 315));
    cboOperator->addItems(operatorEntries());
    cboOperator->setCurrentIndex(0);
    label(searchFrame, c.valueLabel, ui::twipRect(120, 1400, searchInner, 255));
    txtValue = new QLineEdit(searchFrame);
    txtValue->setObjectName("txtValue");
    txtValue->setGeometry(ui::twipRect(120, 1640, searchInner, 315));
    cmdSearch = button(searchFrame, c.search, ui::twipRect(120, 1980, 900, 300));
    cmdSearch->setObjectName("cmdSearch");
    cmdSum = button(searchFrame, c.sum, ui::twipRect(1080, 1980, 900, 300));
    cmdSum->setObjectName("cmdSum");

    connect(cmdSort1, &QPushButton::clicked, this, [this] { sortClicked(false); });
    connect(cmdSort2, &QPushButton::clicked, this, [this] { sortClicked(true); });
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdSum, &QPushButton::clicked, this, &SortSearch::cmdSum_Click);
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
    sumShown_ = view().engine().sumText(sumColumn_);
    txtValue->setText(sumShown_);
}

void SortSearch::sumAgain()
{
    // Only the program's own sum: a value the user typed since stays.
    if (sumShown_.isEmpty() || txtValue->text() != sumShown_) return;
    ui::Hourglass h;
    sumShown_ = view().engine().sumText(sumColumn_);
    txtValue->setText(sumShown_);
}

} // namespace grids
