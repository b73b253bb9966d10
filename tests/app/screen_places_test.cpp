// Where the controls of the list screens, the routine screen, the accounts
// screen's panels and the expenditure screen stand, read from the real
// screens in the program's main window and compared in twips as designed.
#include "app/ScreenNames.h"
#include "app/frmWelcome.h"
#include "calendar/frmRoutines.h"
#include "grids/ListBrowser.h"
#include "support/Pictures.h"
#include "support/ProgramWindow.h"
#include "accounts/frmPopupAccount.h"
#include "grids/frmCustomize.h"
#include "maintenance/frmBackup.h"
#include "maintenance/frmCompactRepair.h"
#include "maintenance/frmRestore.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QApplication>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QTest>
#include <array>
#include <limits>
#include <memory>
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
        // Print with its picker's button on the top row, Delete under it, where the list puts Print first.
        const int printTop = list->definition().printOnTop ? 360 : 960, deleteTop = printTop == 360 ? 960 : 360;
        EXPECT_EQ(placed(list->cmdPrint), designed(240, printTop, 2160, 465));
        EXPECT_EQ(placed(list->cmdPrintPopup), designed(2400, printTop, 255, 465));
        // Delete alone across the top, or beside the list's own command.
        const auto owns = list->findChildren<QPushButton*>(QRegularExpression("^cmd(Archive|Email)$"));
        QPushButton* own = owns.isEmpty() ? nullptr : owns.first();
        if (own) {
            EXPECT_EQ(placed(own), designed(240, deleteTop, 1095, 460));
            EXPECT_EQ(placed(list->cmdDelete), designed(1560, deleteTop, 1095, 460));
        } else {
            EXPECT_EQ(placed(list->cmdDelete), designed(240, deleteTop, 2415, 460));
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

// The report picker opens above its button, at its list's own left edge: the
// archived invoices list's a little left of the frame under it, every other
// list's at the frame's edge.
TEST(ScreenPlaces, TheReportPickerOpensAtItsListsLeftEdge)
{
    Desk d;
    const std::vector<std::pair<QString, int>> lists = {
        {app::screens::GridExpenditures, 6000},     {app::screens::GridExpendituresArch, 6000},
        {app::screens::GridRoutines, 6000},         {app::screens::GridPayment, 6000},
        {app::screens::GridPaymentArch, 6000},      {app::screens::GridClients, 6000},
        {app::screens::GridInvoice, 6000},          {app::screens::GridInvoiceArch, 5880},
    };
    for (const auto& [name, left] : lists) {
        SCOPED_TRACE(name.toStdString());
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(name));
        ASSERT_TRUE(list);
        auto* picker = list->findChild<QWidget*>("gridReports");
        ASSERT_TRUE(picker);
        QTest::mouseClick(list->cmdPrintPopup, Qt::LeftButton);
        settle();
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->x(), ui::tw(left));
        EXPECT_EQ(picker->width(), ui::tw(2895));
        // It ends above its button.
        EXPECT_LT(picker->geometry().bottom(), list->cmdPrintPopup->mapTo(list, QPoint(0, 0)).y());
        QTest::mouseClick(list->cmdPrintPopup, Qt::LeftButton);
        settle();
        EXPECT_FALSE(picker->isVisible());
        d.mdi.screens().close(name);
        settle();
    }
}

// Every list screen's controls go by their own names: the record count's
// caption, the printout's orientation, the report picker, and on the invoices
// lists the items view's grid and the two view switches.
TEST(ScreenPlaces, ListScreensCallTheirControlsByTheirNames)
{
    Desk d;
    const QStringList everyList{"Label7", "Label8", "optPortrait", "optLandscape", "gridReports"};
    const std::vector<std::pair<QString, QStringList>> lists = {
        {app::screens::GridExpenditures, everyList},
        {app::screens::GridExpendituresArch, everyList},
        {app::screens::GridRoutines, everyList},
        {app::screens::GridPayment, everyList},
        {app::screens::GridPaymentArch, everyList},
        {app::screens::GridClients, everyList},
        {app::screens::GridInvoice, everyList + QStringList{"MSFlexGrid2", "cmdGrid1", "cmdGrid2"}},
        {app::screens::GridInvoiceArch, everyList + QStringList{"MSFlexGrid2", "cmdGrid1", "cmdGrid2"}},
    };
    for (const auto& [name, controls] : lists) {
        SCOPED_TRACE(name.toStdString());
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(name));
        ASSERT_TRUE(list);
        for (const QString& control : controls)
            EXPECT_EQ(list->findChildren<QWidget*>(control).size(), 1) << control.toStdString();
        auto* caption = list->findChild<QLabel*>("Label7");
        ASSERT_TRUE(caption);
        EXPECT_TRUE(caption->text().startsWith("Total"));
        // The first list's grid stays MSFlexGrid1, the one it shows at its opening.
        auto* first = list->findChild<QTableWidget*>("MSFlexGrid1");
        ASSERT_TRUE(first);
        EXPECT_TRUE(first->isVisible());
        ASSERT_TRUE(list->findChild<QRadioButton*>("optPortrait"));
        EXPECT_TRUE(list->findChild<QRadioButton*>("optPortrait")->isChecked());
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
            if (navy) {
                // One size for the three: 9.75 points, or as near as the longest caption fits its frame.
                EXPECT_EQ(frame->font().pointSizeF(), frameTitled(list, "Column Sort")->font().pointSizeF());
                EXPECT_LE(frame->font().pointSizeF(), 9.75);
                EXPECT_GT(frame->font().pointSizeF(), list->font().pointSizeF());
                QFont full = frame->font();
                full.setPointSizeF(9.75);
                if (frame->font().pointSizeF() < 9.75 && QString(title) == "Multiple Select Functions")
                    EXPECT_GT(QFontMetrics(full).horizontalAdvance(frame->title()), frame->width() - 16);
            }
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

namespace {

// A part of a place a row does not look at.
constexpr int kAny = std::numeric_limits<int>::min();

// A control's place as designed, in twips, inside its parent (or, where
// `from` names one, inside that ancestor or the screen itself: ""), with
// what its type and colours should be (kAny, 0, -1 or an invalid colour: not looked at).
struct Designed {
    const char* screen;
    const char* control;   // an object name, "frame/name" inside a frame, or "text:caption" for a label
    int left, top, width, height;
    double points = 0;
    int bold = -1;
    QColor text = {};
    QColor background = {};
    const char* from = nullptr;
};

// The dialogs and panels that are no screen of the registry, opened as the
// program opens them; the registry's screens by name.
QWidget* openDesigned(Desk& d, const QString& screen, std::vector<std::unique_ptr<QWidget>>& owned)
{
    if (screen == "frmWelcome") return d.mdi.selectionMenu();
    if (screen == "frmCustomize") {
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(app::screens::GridClients));
        owned.push_back(std::make_unique<grids::frmCustomize>(*list, "Clients", list));
        return owned.back().get();
    }
    if (screen == "frmBackup") owned.push_back(std::make_unique<maintenance::frmBackup>(d.mdi));
    else if (screen == "frmRestore") owned.push_back(std::make_unique<maintenance::frmRestore>(d.mdi));
    else if (screen == "frmCompactRepair") owned.push_back(std::make_unique<maintenance::frmCompactRepair>(d.mdi));
    else if (screen == "frmPopupAccount") {
        auto p = std::make_unique<accounts::frmPopupAccount>(*d.mdi.state().gDatabase, "Acct", "$0.00");
        p->findChild<QPushButton*>("cmdProblem")->click();
        owned.push_back(std::move(p));
    } else
        return d.open(screen);
    owned.back()->show();
    settle();
    return owned.back().get();
}

QWidget* findDesigned(QWidget* screen, const QString& path)
{
    if (path.startsWith("text:")) {
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == path.mid(5)) return l;
        return nullptr;
    }
    QWidget* at = screen;
    for (const QString& name : path.split('/')) {
        at = at->findChild<QWidget*>(name);
        if (!at) return nullptr;
    }
    return at;
}

// The Selection Menu is drawn to the nearest pixel; every other screen in whole pixels.
QRect designedRect(const QString& screen, int left, int top, int width, int height)
{
    const auto at = [](int t) { return t == kAny ? 0 : t; };
    return screen == "frmWelcome" ? ui::roundedTwipRect(at(left), at(top), at(width), at(height))
                                  : ui::twipRect(at(left), at(top), at(width), at(height));
}

} // namespace

// Each control of the table at its designed place, in its designed type and
// colours, as the screen stands once opened in the program's main window.
TEST(ScreenPlaces, ControlsStandAtTheirDesignedPlacesInTheirDesignedType)
{
    const QColor darkRed(128, 0, 0), red(192, 0, 0), lightGrey(224, 224, 224);
    const std::vector<Designed> table = {
        // The Selection Menu: the panel under the title strip, the invoice and expenditure buttons.
        {"frmWelcome", "Text1", 0, 0, 2895, 255},
        {"frmWelcome", "Panel1", 0, 140, 2895, 7095},
        {"frmWelcome", "cmdInvoice", 40, 140, 1575, 615},
        {"frmWelcome", "cmdExpenditures", 40, 140, 1575, 615},
        // The invoice screen: its totals, the client's name in its frame box, the number's picker button.
        {"frmInvoice", "Picture2", -40, -100, 9300, 15000},
        {"frmInvoice", "fmTotals", 5640, 9280, 3375, 1815},
        {"frmInvoice", "fmTotals/txtPrevBalance", 1560, 795, 1695, 285},
        {"frmInvoice", "fmTotals/txtPayment", 1560, 1125, 1695, 285},
        {"frmInvoice", "fmClientInfo/Text3", 1080, 240, 3555, 285},
        {"frmInvoice", "fmClientInfo/txtClient", 1125, 285, 3195, 200},
        {"frmInvoice", "fmInvoice/Text2", 1200, 240, 3615, 285},
        {"frmInvoice", "fmInvoice/txtInvoice", 1245, 285, 3255, 200},
        {"frmInvoice", "fmInvoice/cmdOpenGrid", 4530, 270, 260, 230},
        {"frmInvoice", "fmInvoice/lblStatus", kAny, kAny, 1815, 405, 13.5, 1},
        // The archived invoice: its canvas, My Information's caption in bold.
        {"frmInvoiceArchive", "Picture2", -40, -100, 9300, 15000},
        {"frmInvoiceArchive", "fmMyInfo", 120, 1080, 8895, 2055, 0, 1},
        // The lists: the grid at its full width with the list's own bar over its right edge.
        {"GridExpenditures", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        {"GridExpenditures", "VScroll1", 11400, 60, 250, 3840, 0, -1, {}, {}, ""},
        {"GridExpenditures", "Label8", 10440, 4695, 735, 255, 0, 1},
        {"GridExpenditures", "lblLegend1", kAny, kAny, kAny, kAny, 0, -1, red, lightGrey},
        {"GridExpenditures", "lblLegend2", kAny, kAny, kAny, kAny, 0, -1, red, lightGrey},
        {"GridExpendituresArch", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        {"GridExpendituresArch", "Label8", 10440, 4695, 735, 255, 0, 1},
        {"GridExpendituresArch", "fraMultipleSelect/cmdPrint", 240, 360, 2160, 465},
        {"GridExpendituresArch", "cmdPrintPopup", 8400, 4440, 255, 465, 0, -1, {}, {}, ""},
        {"GridRoutines", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        {"GridPayment", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        {"GridPayment", "Label8", 10440, 4695, 735, 255, 0, 1},
        {"GridPaymentArch", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        {"GridClients", "MSFlexGrid1", 0, 0, 11695, 3940, 0, -1, {}, {}, ""},
        // In this face the caption in its bold type needs more room than the count's place leaves it:
        // the count follows it.
        {"GridPaymentArch", "Label7", 9240, 4710, kAny, kAny, 9.75, 1, darkRed},
        {"GridPaymentArch", "Label8", kAny, 4695, kAny, kAny, 9.75, 1, darkRed},
        {"GridPaymentArch", "lblLegend1", kAny, kAny, kAny, kAny, 0, -1, red, lightGrey},
        {"GridPaymentArch", "lblLegend2", kAny, kAny, kAny, kAny, 0, -1, red, lightGrey},
        {"GridPaymentArch", "Line1", 120, 4000, 11480, 30},
        {"GridPaymentArch", "Line2", 9000, 4680, 2520, 15},
        {"GridPaymentArch", "Line3", 9000, 4920, 2520, 15},
        {"GridPaymentArch", "Line4", 9000, 4965, 2520, 15},
        {"GridPaymentArch", "fraColumnSort/fraSortOptions", 120, 1320, 2535, 540, 8.25, 1},
        {"GridPaymentArch", "fraColumnSearch/Line5", 120, 2130, 2655, 15},
        {"GridPaymentArch", "fraColumnSearch/Line6", 120, 2175, 2655, 15},
        // The archived invoices list's six rules, where the archived payments list has its own.
        {"GridInvoiceArch", "Line1", 120, 4000, 11480, 30},
        {"GridInvoiceArch", "Line2", 9000, 4680, 2520, 15},
        {"GridInvoiceArch", "Line3", 9000, 4920, 2520, 15},
        {"GridInvoiceArch", "Line4", 9000, 4965, 2520, 15},
        {"GridInvoiceArch", "fraColumnSearch/Line5", 120, 2130, 2655, 15},
        {"GridInvoiceArch", "fraColumnSearch/Line6", 120, 2175, 2655, 15},
        // The calendar's white divider in its header.
        {"frmCalendar", "Line1", 1245, 120, 15, 240, 0, -1, {}, QColor(Qt::white)},
        // The accounts screen's activity grid and the account status's problem panel.
        {"frmAccounts", "MSFlexGrid1Activity/MSFlexGrid1", 0, 0, 7860, 2980},
        {"frmPopupAccount", "fmProblem", 80, 0, 5655, 2400},
        // The expenditure screens' category boxes and places.
        {"frmExpenditures", "Frame1/cboOther", 1560, 2240, 2895, 315},
        // Print with the report list's button at its right; the list opens over both, ending where the button ends.
        {"frmExpenditures", "cmdPrint", 4680, 5160, 975, 495},
        {"frmExpenditures", "cmdPrintPopup", 5640, 5160, 255, 495},
        {"frmExpenditures", "gridReports", 3000, kAny, 2895, kAny},
        {"frmExpendituresArchive", "Frame1/cboOther", 1560, 2240, 2895, 315},
        {"frmExpendituresArchive", "Frame1", 0, 2400, 6735, 2655},
        {"frmExpendituresArchive", "Frame1/cboDestination", 3840, 960, 2655, 315},
        {"frmExpendituresArchive", "Frame1/Frame2", 2880, 720, 3735, 940},
        {"frmExpendituresArchive", "Frame2/txtDistance", kAny, kAny, 1215, 285},
        {"frmExpendituresArchive", "txtDescription", 2200, 1005, 3315, 200},
        {"frmExpendituresArchive", "cmdClose", 2880, 5760, 1335, 495},
        {"frmExpendituresArchive", "cmdCancel", 2880, 5760, 1335, 495},
        {"frmExpenditures", "Frame1/lineRentLeft", 4560, 1920, 240, 15},
        {"frmExpenditures", "Frame1/lineRentRight", 6240, 1920, 360, 15},
        {"frmExpenditures", "Frame1/lineRentUnder", 4560, 2520, 2040, 15},
        {"frmExpendituresArchive", "Frame1/lineRentLeft", 4560, 1920, 240, 15},
        {"frmExpendituresArchive", "Frame1/lineRentRight", 6240, 1920, 360, 15},
        {"frmExpendituresArchive", "Frame1/lineRentUnder", 4560, 2520, 2040, 15},
        // The routine screen: the duration at its width, the captions at their places.
        {"frmRoutines", "frame1/cboDuration", 3360, 840, 1095, 315},
        {"frmRoutines", "text:Start Time:", 240, 840, kAny, kAny},
        {"frmRoutines", "text:Duration:", 2640, 840, kAny, kAny},
        // The column chooser's captions (in this face a quarter point under their 8.25 to show whole).
        {"frmCustomize", "Label2", 120, 240, 2895, 255, 0, 1},
        {"frmCustomize", "Label1", 3480, 240, 2415, 255, 0, 1},
        // The upkeep dialogs' drive and folder lists.
        {"frmCompactRepair", "Frame2/Drive1", 120, 600, 3855, 315},
        {"frmCompactRepair", "Frame2/Dir1", 120, 1320, 3855, 1665},
        {"frmCompactRepair", "Frame2/Label6", 1440, 360, kAny, kAny},
        {"frmCompactRepair", "Frame2/Label7", 1440, 1080, kAny, kAny},
    };
    Desk d;
    std::vector<std::unique_ptr<QWidget>> owned;
    QString openScreen;
    QWidget* screen = nullptr;
    for (const Designed& row : table) {
        SCOPED_TRACE(std::string(row.screen) + " " + row.control);
        if (openScreen != row.screen) {
            owned.clear();
            if (!openScreen.isEmpty() && d.mdi.screens().isOpen(openScreen)) d.mdi.screens().close(openScreen);
            settle();
            openScreen = row.screen;
            screen = openDesigned(d, openScreen, owned);
            if (screen) testing_support::keepPicture(*screen, "places-" + openScreen + ".png");
        }
        if (!screen) {
            ADD_FAILURE() << "no screen";
            continue;
        }
        QWidget* c = findDesigned(screen, row.control);
        if (!c) {
            ADD_FAILURE() << "missing";
            continue;
        }
        const QWidget* origin = !row.from ? nullptr : QString(row.from).isEmpty() ? screen : findDesigned(screen, row.from);
        const QRect at = origin ? QRect(c->mapTo(origin, QPoint(0, 0)), c->size()) : c->geometry();
        const QRect want = designedRect(row.screen, row.left, row.top, row.width, row.height);
        if (row.left != kAny) EXPECT_EQ(at.x(), want.x());
        if (row.top != kAny) EXPECT_EQ(at.y(), want.y());
        if (row.width != kAny) EXPECT_EQ(at.width(), want.width());
        if (row.height != kAny) EXPECT_EQ(at.height(), want.height());
        if (row.points > 0) EXPECT_EQ(c->font().pointSizeF(), row.points);
        if (row.bold >= 0) EXPECT_EQ(c->font().bold(), bool(row.bold));
        if (row.text.isValid()) EXPECT_EQ(c->palette().color(c->foregroundRole()), row.text);
        if (row.background.isValid()) {
            EXPECT_TRUE(c->autoFillBackground() || qobject_cast<QFrame*>(c));
            EXPECT_EQ(c->palette().color(c->backgroundRole()), row.background);
        }
    }
    owned.clear();
}

// The captions the dialogs show before anything is chosen in them.
TEST(ScreenPlaces, CaptionsReadAsDesigned)
{
    struct Caption {
        const char* screen;
        const char* control;
        const char* text;
    };
    const Caption table[] = {
        {"frmCompactRepair", "Frame2/Label6", "(single click)"},
        {"frmCompactRepair", "Frame2/Label7", "(double click)"},
        {"frmBackup", "Frame1/Label6", "(Single Click)"},
        {"frmRestore", "Frame1/Label7", "(Double Click)"},
        {"frmRestore", "chkLogo", "Restore Invoice Logo "},
        {"frmAccounts", "frmpopupColumns/Label2", " Available for Displaying on Grid"},
        {"frmAccounts", "frmpopupColumns/Label1", " Currently Displayed on Grid"},
    };
    Desk d;
    for (const Caption& row : table) {
        SCOPED_TRACE(std::string(row.screen) + " " + row.control);
        std::vector<std::unique_ptr<QWidget>> owned;
        QWidget* screen = openDesigned(d, row.screen, owned);
        QWidget* c = screen ? findDesigned(screen, row.control) : nullptr;
        if (!c) {
            ADD_FAILURE() << "missing";
            continue;
        }
        EXPECT_EQ(c->property("text").toString(), row.text);
    }
}

// A list keeps its controls and a page of fourteen rows whatever the size of
// its window: grown or maximised, nothing moves and the grid does not grow.
TEST(ScreenPlaces, AListKeepsItsPlacesWhateverItsWindowsSize)
{
    Desk d;
    for (const QString& name : {app::screens::GridExpenditures, app::screens::GridExpendituresArch,
                                app::screens::GridRoutines, app::screens::GridPayment, app::screens::GridPaymentArch,
                                app::screens::GridClients, app::screens::GridInvoice, app::screens::GridInvoiceArch}) {
        SCOPED_TRACE(name.toStdString());
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(name));
        ASSERT_TRUE(list);
        auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        ASSERT_TRUE(sub);
        std::vector<std::pair<QWidget*, QRect>> places;
        for (QWidget* c : list->findChildren<QWidget*>()) places.emplace_back(c, c->geometry());
        const int rows = list->engine().pageRows();
        EXPECT_EQ(rows, 14);
        sub->resize(sub->width() + 400, sub->height() + 300);
        settle();
        EXPECT_EQ(list->engine().pageRows(), rows);
        // The list widens with the window; everything else keeps its place.
        const auto inList = [](QWidget* c) {
            for (QWidget* w = c; w; w = w->parentWidget())
                if (w->inherits("grids::ListView")) return true;
            return false;
        };
        for (const auto& [c, at] : places)
            if (c->isVisibleTo(list) && !inList(c))
                EXPECT_EQ(c->geometry(), at) << c->metaObject()->className() << " " << c->objectName().toStdString();
        EXPECT_EQ(list->MSFlexGrid1->size(), QSize(ui::tw(11695) + 400, ui::tw(3940)));
        sub->showMaximized();
        settle();
        EXPECT_EQ(list->MSFlexGrid1->size(), QSize(ui::tw(11695) + list->width() - ui::tw(11685), ui::tw(3940)));
        EXPECT_EQ(list->engine().pageRows(), rows);
        d.mdi.screens().close(name);
        settle();
    }
}

// The invoice screen's scroll box reaches the foot of its form, as the
// archived invoice's does, and its status flag shows in the type of the
// other record screens' flags.
TEST(ScreenPlaces, TheInvoiceScreenScrollsItsWholeReachAndShowsItsFlagInLargeType)
{
    Desk d;
    for (const QString& name : {app::screens::frmInvoice, app::screens::frmExpenditures, app::screens::frmRoutines}) {
        SCOPED_TRACE(name.toStdString());
        QWidget* s = d.open(name);
        ASSERT_TRUE(s);
        if (name == app::screens::frmInvoice) {
            auto* area = s->findChild<QScrollArea*>("picScreen");
            ASSERT_TRUE(area);
            EXPECT_GE(area->verticalScrollBar()->maximum(), ui::tw(5500));
        }
        auto* add = s->findChild<QPushButton*>("cmdAdd");
        ASSERT_TRUE(add);
        add->click();
        settle();
        auto* flag = s->findChild<QLabel*>("lblStatus");
        ASSERT_TRUE(flag && flag->isVisible());
        EXPECT_GE(flag->font().pointSizeF(), 13.5) << flag->text().toStdString();
        s->findChild<QPushButton*>("cmdCancel")->click();
        settle();
        d.mdi.screens().close(name);
        settle();
    }
}

// On the expenditure screen Tab reaches Posted last, after the balance box.
TEST(ScreenPlaces, PostedIsLastInTheExpenditureScreensTabOrder)
{
    Desk d;
    QWidget* e = d.open(app::screens::frmExpenditures);
    ASSERT_TRUE(e);
    auto* balance = e->findChild<QCheckBox*>("chkBalance");
    auto* posted = e->findChild<QCheckBox*>("chkPosted");
    ASSERT_TRUE(balance && posted);
    EXPECT_EQ(balance->nextInFocusChain(), posted);
}

// The Selection Menu's options beside the invoice and expenditure buttons,
// and "Other Expenses:" beside its box, show their captions whole.
TEST(ScreenPlaces, OptionsBesideWiderControlsShowTheirCaptionsWhole)
{
    Desk d;
    QWidget* menu = d.mdi.selectionMenu();
    ASSERT_TRUE(menu);
    QWidget* expenditures = d.open(app::screens::frmExpenditures);
    ASSERT_TRUE(expenditures);
    for (const auto& [screen, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {menu, "Option3"}, {menu, "Option4"}, {menu, "Option5"}, {menu, "Option6"}, {expenditures, "optOther"}}) {
        auto* o = screen->findChild<QRadioButton*>(name);
        ASSERT_TRUE(o) << name;
        QStyleOptionButton opt;
        opt.initFrom(o);
        opt.text = o->text();
        const QRect room = o->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, o);
        EXPECT_LE(QFontMetrics(o->font()).horizontalAdvance(o->text()), room.width()) << name;
        // Inside its group's frame, and clear of the box beside it.
        EXPECT_LE(o->geometry().right(), o->parentWidget()->contentsRect().right()) << name;
        if (auto* other = screen->findChild<QWidget*>("cboOther"); other && QString(name) == "optOther")
            EXPECT_LE(o->geometry().right(), other->geometry().left()) << name;
    }
    d.mdi.screens().close(app::screens::frmExpenditures);
    // On the archived screen the travel frame reaches up beside "In-Town Travel": a click on the option reaches it,
    // and the travel captions show whole.
    QWidget* archive = d.open(app::screens::frmExpendituresArchive);
    ASSERT_TRUE(archive);
    auto* travel = archive->findChild<QRadioButton*>("optAutoTravel");
    ASSERT_TRUE(travel);
    const QPoint middle = travel->mapTo(archive, travel->rect().center());
    EXPECT_EQ(archive->childAt(middle), travel);
    for (const char* name : {"lblDestination", "lblDistance"}) {
        auto* l = archive->findChild<QLabel*>(name);
        ASSERT_TRUE(l) << name;
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << name;
    }
}

namespace {

// The row a frame's top line is drawn on, read from the frame drawn alone
// (without what it holds): across the right part of its width, the lowest of
// the first rows drawn in each column of pixels above the frame's middle
// (a caption over the line is drawn higher; where the line breaks for the
// caption, the next row drawn is the frame's foot). -1 when none is.
int frameTopLine(QGroupBox* frame)
{
    QImage drawn(frame->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    frame->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    int line = -1;
    for (int x = frame->width() * 3 / 4; x < frame->width() - 8; ++x)
        for (int y = 0; y < drawn.height() / 2; ++y)
            if (qAlpha(drawn.pixel(x, y)) > 0) {
                line = std::max(line, y);
                break;
            }
    return line;
}

} // namespace

// The frames' top lines cross none of what the frames hold: "Column to be
// Searched", the sort buttons and Delete stand under them, their text whole
// inside their places, on every list screen, also in the style of the
// desktops that draw a frame's top line under its caption.
TEST(ScreenPlaces, NothingAtAFramesTopIsCrossedByItsTopLine)
{
    const QString before = QApplication::style()->name();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    struct Restore {
        QString style;
        ~Restore() { QApplication::setStyle(QStyleFactory::create(style)); }
    } restore{before};
    Desk d;
    for (const QString& name : {app::screens::GridExpenditures, app::screens::GridExpendituresArch,
                                app::screens::GridRoutines, app::screens::GridPayment, app::screens::GridPaymentArch,
                                app::screens::GridClients, app::screens::GridInvoice, app::screens::GridInvoiceArch}) {
        SCOPED_TRACE(name.toStdString());
        QWidget* list = d.open(name);
        ASSERT_TRUE(list);
        for (const char* title : {"Column Sort", "Column Search", "Multiple Select Functions", "Sort Options"}) {
            SCOPED_TRACE(title);
            QGroupBox* frame = frameTitled(list, title);
            ASSERT_TRUE(frame);
            const int line = frameTopLine(frame);
            ASSERT_GE(line, 0);
            for (QWidget* c : frame->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!c->isVisibleTo(list)) continue;
                EXPECT_GT(c->y(), line) << c->objectName().toStdString();
                if (auto* l = qobject_cast<QLabel*>(c)) {
                    // A label's text stands in the middle of its height.
                    const int textTop = l->y() + (l->height() - l->fontMetrics().height()) / 2;
                    EXPECT_GT(textTop, line) << l->text().toStdString();
                }
            }
        }
        QLabel* searched = labelReading(list, "Column to be Searched");
        ASSERT_TRUE(searched);
        EXPECT_LE(searched->geometry().bottom(), list->findChild<QComboBox*>("cboField")->y());
        d.mdi.screens().close(name);
        settle();
    }
}

// The picture buttons across "Multiple Select Functions" (the list's own
// command, Delete, Print) show their labels in one type, readable, each whole
// within its button and clear of its edges.
TEST(ScreenPlaces, TheCommandsOfTheTickedRowsShowTheirLabelsInOneReadableType)
{
    Desk d;
    for (const QString& name : {app::screens::GridExpenditures, app::screens::GridExpendituresArch,
                                app::screens::GridRoutines, app::screens::GridPayment, app::screens::GridPaymentArch,
                                app::screens::GridClients, app::screens::GridInvoice, app::screens::GridInvoiceArch}) {
        SCOPED_TRACE(name.toStdString());
        QWidget* list = d.open(name);
        ASSERT_TRUE(list);
        QGroupBox* multi = frameTitled(list, "Multiple Select Functions");
        ASSERT_TRUE(multi);
        QStringList sizes;
        int labelled = 0;
        for (QPushButton* b : multi->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
            if (ui::labelOf(b).isEmpty() || !b->isVisibleTo(list)) continue;
            SCOPED_TRACE(ui::labelOf(b).toStdString());
            ++labelled;
            const ui::LabelLook look = ui::labelLook(b);
            sizes << QString::number(look.font.pointSizeF());
            EXPECT_GE(look.font.pointSizeF(), list->font().pointSizeF() * 0.8);
            EXPECT_EQ(look.lines.join(' '), ui::labelOf(b));
            const QFontMetricsF fm(look.font);
            for (const QString& line : look.lines) EXPECT_LE(fm.horizontalAdvance(line), look.textRect.width() + 0.01);
            EXPECT_TRUE(QRectF(b->rect()).adjusted(2, 2, -2, -2).contains(look.textRect))
                << look.textRect.y() << "+" << look.textRect.height() << " in " << b->height();
        }
        EXPECT_GE(labelled, 1);
        sizes.removeDuplicates();
        EXPECT_EQ(sizes.size(), 1) << sizes.join(", ").toStdString();
        d.mdi.screens().close(name);
        settle();
    }
}

// The small dialogs are fixed dialogs to a window manager: their title and
// close box, no minimise or maximise button. Without the customising flag a
// window manager is free to add the buttons it draws by default.
TEST(ScreenPlaces, TheSmallDialogsAskForTheirTitleAndCloseBoxOnly)
{
    Desk d;
    for (const char* name : {"frmPopupAccount", "frmCustomize", "frmBackup", "frmRestore", "frmCompactRepair"}) {
        SCOPED_TRACE(name);
        std::vector<std::unique_ptr<QWidget>> owned;
        QWidget* w = openDesigned(d, name, owned);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isWindow());
        const Qt::WindowFlags flags = w->windowFlags();
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        w->close();
    }
}
