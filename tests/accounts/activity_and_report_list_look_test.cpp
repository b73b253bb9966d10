// How the accounts screen shows its activity's highlighted row and where its
// report list opens, in the main window as the user sees them.
#include "AccountScreenFixture.h"
#include "app/ReportPicker.h"
#include "grids/ListView.h"
#include "ui/Twips.h"

#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

using namespace account_test;

// The highlighted row of the activity is black on light yellow, whether the
// grid has the focus or another box of the screen has it.
TEST_F(AccountScreen, TheActivitysHighlightedRowIsBlackOnLightYellow)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    addRow(file(), "Checking", cur("12.5"), "Paper");
    addRow(file(), "Checking", cur("40"), "Ink");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QTableWidget* grid = s->activity()->MSFlexGrid1;
    const QColor lightYellow(255, 255, 192);
    for (const bool gridFocused : {true, false}) {
        SCOPED_TRACE(gridFocused ? "the grid has the focus" : "the Name box has the focus");
        if (gridFocused) grid->setFocus();
        else s->txtName->setFocus();
        QApplication::processEvents();
        const int row = grid->currentRow();
        ASSERT_GE(row, 0);
        ASSERT_TRUE(grid->item(row, grid->currentColumn()) && grid->item(row, grid->currentColumn())->isSelected());
        // A point of the selected row where no text is drawn: the right end of its Description cell.
        int description = -1;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == "Description") description = c;
        ASSERT_GE(description, 0);
        const QRect cell = grid->visualItemRect(grid->item(row, description));
        const QImage shot = grid->viewport()->grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(cell.right() - 3, cell.center().y())), lightYellow);
        const QPalette::ColorGroup group = gridFocused ? QPalette::Active : QPalette::Inactive;
        EXPECT_EQ(grid->palette().color(group, QPalette::HighlightedText), QColor(Qt::black));
    }
}

// The report list opens above the print buttons with its left edge at
// 3240 twips, where the Print button begins, 2895 twips wide; the stored
// choice shows light green, and the lines between the entries are white like
// the list itself.
TEST_F(AccountScreen, TheReportListOpensFromThePrintButtonsLeftEdgeWithItsChoiceLightGreen)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    app::ReportPicker* list = s->gridReports;
    ASSERT_TRUE(list->isVisible());
    const QRect place = list->geometry();
    EXPECT_EQ(place.left(), ui::tw(3240));
    EXPECT_EQ(place.width(), ui::tw(2895));
    EXPECT_EQ(place.left(), s->cmdPrint->geometry().left());
    EXPECT_EQ(place.bottom() + 1, s->cmdPrintPopup->geometry().top() - ui::tw(100));

    ASSERT_EQ(list->rowCount(), 2);
    ASSERT_EQ(list->currentRow(), 0);
    const QImage shot = list->viewport()->grab().toImage();
    const QRect chosen = list->visualItemRect(list->item(0, 0));
    EXPECT_EQ(QColor(shot.pixel(chosen.right() - 3, chosen.center().y())), QColor(192, 255, 192));
    const QRect other = list->visualItemRect(list->item(1, 0));
    EXPECT_EQ(QColor(shot.pixel(other.right() - 3, other.center().y())), QColor(Qt::white));
    // The line under the second entry: as white as the cells.
    EXPECT_EQ(QColor(shot.pixel(other.center().x(), other.bottom() + 1)), QColor(Qt::white));
}

// The account status opens in the middle of the screen, wherever the
// program's window and the accounts screen stand on it.
TEST_F(AccountScreen, TheAccountStatusOpensInTheMiddleOfTheScreen)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QScreen* screen = QApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desk = screen->availableGeometry();
    // The program's window in the desk's top left corner, smaller than the desk.
    mdi.showNormal();
    mdi.setGeometry(desk.left(), desk.top(), desk.width() * 3 / 4, desk.height() * 3 / 4);
    QApplication::processEvents();
    frmPopupAccount status(file(), s->txtDesignation->text(), s->txtBalance->text(), s);
    status.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&status));
    const QPoint middle = status.frameGeometry().center();
    EXPECT_LE(std::abs(middle.x() - desk.center().x()), 1) << middle.x() << " " << desk.center().x();
    EXPECT_LE(std::abs(middle.y() - desk.center().y()), 1) << middle.y() << " " << desk.center().y();
}
