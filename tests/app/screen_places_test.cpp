// Where the controls of the list screens, the routine screen, the accounts
// screen's panels and the expenditure screen stand, read from the real
// screens in the program's main window and compared in twips as designed.
#include "app/ScreenNames.h"
#include "calendar/frmRoutines.h"
#include "grids/ListBrowser.h"
#include "support/Pictures.h"
#include "support/ProgramWindow.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <array>
#include <gtest/gtest.h>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// A place as the screen has it, in pixels, and as designed, in twips.
QString placed(const QWidget* w)
{
    if (!w) return "missing";
    const QRect r = w->geometry();
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
QString designed(int left, int top, int width, int height)
{
    const QRect r = ui::twipRect(left, top, width, height);
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QGroupBox* frameTitled(QWidget* screen, const QString& title)
{
    for (QGroupBox* g : screen->findChildren<QGroupBox*>())
        if (g->title() == title) return g;
    return nullptr;
}

QLabel* labelReading(QWidget* in, const QString& text)
{
    for (QLabel* l : in->findChildren<QLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// The program's main window, larger than the screens it shows.
struct Desk {
    testing_support::ProgramWindow program{{}};
    app::MainMDI& mdi = *program.mdi;
    Desk()
    {
        settle();
        mdi.resize(1280, 1000);
        settle();
    }
    QWidget* open(const QString& name)
    {
        QWidget* w = mdi.openScreen(name);
        settle();
        return w;
    }
};

// The right-hand column of a list: Go To, the entry form (0: none), and the
// row of Excel and Close.
struct Column {
    int goTo, entryForm, lastRow;
};

} // namespace

// Every list screen: the window's inside as designed, the three frames under
// the list, what the sort and search frames hold, Delete, Print and its
// picker's button, and the right-hand buttons where the list's own design
// puts them.
TEST(ScreenPlaces, ListScreensStandAsDesigned)
{
    Desk d;
    const std::vector<std::pair<QString, std::optional<Column>>> lists = {
        {app::screens::GridExpenditures, Column{5040, 5640, 6240}},
        {app::screens::GridExpendituresArch, Column{5040, 5640, 6240}},
        {app::screens::GridRoutines, Column{5040, 5640, 6240}},
        {app::screens::GridPayment, Column{5280, 0, 6120}},
        {app::screens::GridPaymentArch, Column{5280, 0, 6120}},
        {app::screens::GridClients, Column{5040, 5640, 6240}},
        // The invoices lists carry their view switch under Excel and Close.
        {app::screens::GridInvoice, std::nullopt},
        {app::screens::GridInvoiceArch, std::nullopt},
    };
    for (const auto& [name, column] : lists) {
        SCOPED_TRACE(name.toStdString());
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(name));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->minimumSize(), QSize(ui::tw(11685), ui::tw(6990)));
        auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        ASSERT_TRUE(sub);
        sub->resize(sub->size() - list->size() + list->minimumSize());
        settle();
        EXPECT_EQ(list->size(), QSize(ui::tw(11685), ui::tw(6990)));

        QGroupBox* sort = frameTitled(list, "Column Sort");
        QGroupBox* search = frameTitled(list, "Column Search");
        QGroupBox* multi = frameTitled(list, "Multiple Select Functions");
        EXPECT_EQ(placed(sort), designed(120, 4080, 2775, 1935));
        EXPECT_EQ(placed(search), designed(3000, 4080, 2895, 2655));
        EXPECT_EQ(placed(multi), designed(6000, 4080, 2895, 2655));
        // Ascending ends where Descending begins, Print where its picker's button begins.
        EXPECT_EQ(placed(list->cmdSort1), designed(360, 300, 1080, 350));
        EXPECT_EQ(placed(list->cmdSort2), designed(1440, 300, 1095, 350));
        EXPECT_EQ(placed(list->Combo1), designed(360, 660, 2175, 315));
        EXPECT_EQ(placed(frameTitled(list, "Sort Options")), designed(120, 1320, 2535, 540));
        EXPECT_EQ(placed(list->cboField), designed(120, 440, 2655, 315));
        EXPECT_EQ(placed(list->cboOperator), designed(120, 1110, 2655, 315));
        EXPECT_EQ(placed(list->txtValue), designed(120, 1800, 2655, 285));
        EXPECT_EQ(placed(list->cmdSearch), designed(120, 2240, 735, 325));
        EXPECT_EQ(placed(list->cmdSum), designed(960, 2240, 615, 325));
        EXPECT_EQ(placed(list->cmdRefGrid), designed(1680, 2240, 1095, 325));
        EXPECT_EQ(placed(list->cmdPrint), designed(240, 960, 2160, 465));
        EXPECT_EQ(placed(list->cmdPrintPopup), designed(2400, 960, 255, 465));
        // Delete alone across the top, or beside the list's own command.
        const auto owns = list->findChildren<QPushButton*>(QRegularExpression("^cmd(Archive|Email)$"));
        QPushButton* own = owns.isEmpty() ? nullptr : owns.first();
        if (own) {
            EXPECT_EQ(placed(own), designed(240, 360, 1095, 460));
            EXPECT_EQ(placed(list->cmdDelete), designed(1560, 360, 1095, 460));
        } else {
            EXPECT_EQ(placed(list->cmdDelete), designed(240, 360, 2415, 460));
        }
        EXPECT_EQ(placed(list->cmdCustomize), designed(9000, 4200, 1335, 400));
        EXPECT_EQ(placed(list->cmdHelp), designed(10560, 4200, 975, 400));
        EXPECT_EQ(list->cmdXLS->x(), ui::tw(9240));
        EXPECT_EQ(list->cmdClose->x(), ui::tw(9960));
        EXPECT_EQ(list->cmdGoTo->x(), ui::tw(9240));
        if (column) {
            EXPECT_EQ(placed(list->cmdGoTo), designed(9240, column->goTo, 2175, 495));
            if (column->entryForm) EXPECT_EQ(placed(list->cmdEntryForm), designed(9240, column->entryForm, 2175, 495));
            else EXPECT_FALSE(list->cmdEntryForm->isVisibleTo(list));
            EXPECT_EQ(placed(list->cmdXLS), designed(9240, column->lastRow, 480, 465));
            EXPECT_EQ(placed(list->cmdClose), designed(9960, column->lastRow, 1215, 495));
        }
        // Every caption shows whole, in a type no smaller than three quarters of the screen's.
        for (QAbstractButton* b : list->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisibleTo(list)) continue;
            const QString caption = QString(b->text()).remove(QRegularExpression("&(?!&)"));
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            if (qobject_cast<QPushButton*>(b))
                EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), b->width() - 2 * (frame + 1))
                    << caption.toStdString();
            else {   // an option: the room beside its box
                QStyleOptionButton opt;
                opt.initFrom(b);
                opt.text = b->text();
                const QRect room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
                EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), room.width()) << caption.toStdString();
            }
            EXPECT_GE(b->font().pointSizeF(), list->font().pointSizeF() * 0.75) << caption.toStdString();
        }
        for (QGroupBox* g : list->findChildren<QGroupBox*>())
            EXPECT_LE(QFontMetrics(g->font()).horizontalAdvance(g->title()), g->width() - 16) << g->title().toStdString();
        // Excel is the spreadsheet program's picture, named by its tip.
        EXPECT_TRUE(list->cmdXLS->text().isEmpty());
        EXPECT_FALSE(list->cmdXLS->icon().isNull());
        EXPECT_EQ(list->cmdXLS->toolTip(), "Export to Excel");
        d.mdi.screens().close(name);
        settle();
    }
}

// The archived payments list draws its three large frames' captions in bold
// navy and the sort and search frames' labels in purple; what the frames
// hold keeps the plain face. The other lists keep the plain look.
TEST(ScreenPlaces, TheArchivedPaymentsListHasNavyCaptionsAndPurpleLabels)
{
    Desk d;
    for (const QString& name : {app::screens::GridPaymentArch, app::screens::GridPayment}) {
        SCOPED_TRACE(name.toStdString());
        const bool navy = name == app::screens::GridPaymentArch;
        QWidget* list = d.open(name);
        ASSERT_TRUE(list);
        for (const char* title : {"Column Sort", "Column Search", "Multiple Select Functions"}) {
            SCOPED_TRACE(title);
            QGroupBox* frame = frameTitled(list, title);
            ASSERT_TRUE(frame);
            EXPECT_EQ(frame->font().bold(), navy);
            EXPECT_EQ(frame->palette().color(QPalette::WindowText) == QColor(0, 0, 128), navy);
            if (navy) EXPECT_GT(frame->font().pointSizeF(), list->font().pointSizeF());
            for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (qobject_cast<QGroupBox*>(c)) continue;
                EXPECT_FALSE(c->font().bold()) << c->objectName().toStdString();
                // The screen's size (a caption too long for its place a little smaller).
                EXPECT_LE(c->font().pointSizeF(), list->font().pointSizeF()) << c->objectName().toStdString();
                EXPECT_GE(c->font().pointSizeF(), list->font().pointSizeF() * 0.75) << c->objectName().toStdString();
            }
        }
        QGroupBox* options = frameTitled(list, "Sort Options");
        ASSERT_TRUE(options);
        EXPECT_EQ(options->font().bold(), navy);
        for (const char* text : {"Select a Column Name to Sort", "Column to be Searched", "Search Criteria",
                                 "Value or Expression"}) {
            QLabel* l = labelReading(list, text);
            ASSERT_TRUE(l) << text;
            EXPECT_EQ(l->palette().color(QPalette::WindowText) == QColor(128, 0, 128), navy) << text;
        }
        d.mdi.screens().close(name);
        settle();
    }
}

// The routine screen: no minimise or maximise button, both frames and the
// lists where designed, the lock label's shadow at its own place, and the
// label's text whole inside it.
TEST(ScreenPlaces, TheRoutineScreenStandsAsDesigned)
{
    Desk d;
    auto* r = qobject_cast<calendar::frmRoutines*>(d.open(app::screens::frmRoutines));
    ASSERT_TRUE(r);
    auto* sub = qobject_cast<QMdiSubWindow*>(r->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);

    EXPECT_EQ(placed(r->findChild<QGroupBox*>("frame1")), designed(480, 480, 4695, 2055));
    EXPECT_EQ(placed(r->findChild<QGroupBox*>("frame2")), designed(480, 2640, 4695, 1935));
    EXPECT_EQ(placed(r->cboEvent), designed(1080, 360, 3375, 315));
    EXPECT_EQ(placed(r->cboTime), designed(1080, 840, 1335, 315));
    EXPECT_EQ(r->cboDuration->x(), ui::tw(3360));
    EXPECT_GE(r->cboDuration->width(), ui::tw(1095));
    // The longest duration shows whole in its box.
    QStyleOptionComboBox opt;
    opt.initFrom(r->cboDuration);
    opt.editable = false;
    const QRect field = r->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, r->cboDuration);
    int widest = 0;
    for (int i = 0; i < r->cboDuration->count(); ++i)
        widest = std::max(widest, r->cboDuration->fontMetrics().horizontalAdvance(r->cboDuration->itemText(i)));
    EXPECT_LE(widest, field.width());
    EXPECT_LE(r->cboDuration->geometry().right(), r->findChild<QGroupBox*>("frame1")->width());
    for (int day = 0; day < 7; ++day) EXPECT_EQ(r->chkDay[day]->x(), ui::tw(840 + 480 * day)) << day;

    r->cmdAdd->click();
    settle();
    ASSERT_TRUE(r->lblStatus()->isVisible());
    EXPECT_EQ(placed(r->lblStatus()), designed(3600, 0, 1815, 405));
    EXPECT_EQ(placed(r->lblStatusBkgd()), designed(3690, 75, 1815, 375));
    // The caption's lines fit inside the label, top to bottom.
    const QFontMetrics fm(r->lblStatus()->font());
    const int lines = int(r->lblStatus()->text().count('\n')) + 1;
    EXPECT_LE(fm.height() * lines, r->lblStatus()->contentsRect().height());
    // Nothing of the label lies under the window's frame: its top row shows.
    EXPECT_GE(r->lblStatus()->mapTo(sub, QPoint(0, 0)).y(), sub->contentsRect().top());
    EXPECT_TRUE(r->visibleRegion().contains(r->lblStatus()->geometry()));
    testing_support::keepPicture(*r->window(), "routine-screen-adding.png");
    r->cmdCancel->click();
    settle();
}

// The accounts screen's two panels and its activity grid at their designed
// sizes, with everything they hold inside them.
TEST(ScreenPlaces, TheAccountPanelsAndActivityGridStandAsDesigned)
{
    Desk d;
    QWidget* a = d.open(app::screens::frmAccounts);
    ASSERT_TRUE(a);
    QWidget* sort = a->findChild<QWidget*>("frmPopupSort");
    QWidget* columns = a->findChild<QWidget*>("frmpopupColumns");
    QWidget* grid = a->findChild<QWidget*>("MSFlexGrid1Activity");
    ASSERT_TRUE(sort && columns && grid);
    EXPECT_EQ(placed(sort), designed(2400, 480, 4575, 4455));
    EXPECT_EQ(placed(columns), designed(840, 640, 6615, 2535));
    EXPECT_EQ(placed(grid), designed(120, 240, 7860, 2980));
    for (QWidget* panel : {sort, columns}) {
        SCOPED_TRACE(panel->objectName().toStdString());
        panel->show();
        panel->raise();
        settle();
        testing_support::keepPicture(*a, panel->objectName() + ".png");
        panel->hide();
        for (QWidget* c : panel->findChildren<QWidget*>()) {
            if (!(qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QLabel*>(c) ||
                  qobject_cast<QGroupBox*>(c) || qobject_cast<QLineEdit*>(c)) ||
                qobject_cast<QComboBox*>(c->parentWidget()))
                continue;
            const QRect inPanel(c->mapTo(panel, QPoint(0, 0)), c->size());
            EXPECT_TRUE(panel->rect().contains(inPanel))
                << c->metaObject()->className() << " " << c->objectName().toStdString() << " \""
                << c->property("text").toString().toStdString() << "\" at " << inPanel.x() << "," << inPanel.y()
                << " " << inPanel.width() << "x" << inPanel.height();
        }
    }
}

// The expenditure screen's command buttons are pictures, each named by its
// tool tip.
TEST(ScreenPlaces, TheExpenditureScreenButtonsArePicturesWithTips)
{
    Desk d;
    QWidget* e = d.open(app::screens::frmExpenditures);
    ASSERT_TRUE(e);
    int pictures = 0;
    for (const char* name : {"cmdFindPrev", "cmdFindNext", "cmdAdd", "cmdSave", "cmdDelete", "cmdArchive", "cmdGrid",
                             "cmdPrint", "cmdPrintPopup", "cmdHelp", "cmdClose", "cmdCancel"}) {
        SCOPED_TRACE(name);
        auto* b = e->findChild<QPushButton*>(name);
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->text().isEmpty()) << b->text().toStdString();
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_LE(b->iconSize().width(), b->width() - 4);
        EXPECT_LE(b->iconSize().height(), b->height() - 4);
        ++pictures;
    }
    EXPECT_EQ(pictures, 12);
}
