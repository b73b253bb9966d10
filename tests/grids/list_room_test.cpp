// A list screen given more room than its design, as a maximised window on a
// large screen gives it: the grid widens with the window so the columns cut
// off at the designed width show, while its height, its page of fourteen rows
// and the controls under it stay where they are; the last record is still
// reached by scrolling, and put back to its size the list is as designed.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "support/ProgramWindow.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

const QString kLongName = "Pat O'Brien Orthopaedic Associates";

std::vector<QString> rows()
{
    std::vector<QString> out;
    out.push_back("INSERT INTO Clients ([Client Name], Balance, [Billing Method]) VALUES ('" + QString(kLongName).replace("'", "''") + "', 0, 'Gross')");
    for (int i = 1; i <= 40; ++i) {
        const QString number = QString("2026-%1").arg(i, 4, 10, QChar('0'));
        out.push_back(QString("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], "
                              "[Previous Balance], Payment, SubTotal, Tax, [Current Balance]) VALUES ('%1', "
                              "'2026-12-15', 1, 'Pat O''Brien Orthopaedic Associates', 0, 0, 1234500, 0, 1234500)")
                          .arg(number));
        out.push_back(QString("INSERT INTO Payments ([Invoice Number], [Date], [Client Index], [Client Name], Payment, "
                              "Balance) VALUES ('%1', '2026-12-15', 1, 'Pat O''Brien Orthopaedic Associates', 100000, "
                              "1134500)")
                          .arg(number));
    }
    return out;
}

// The whole program on a file holding the rows above.
std::unique_ptr<testing_support::ProgramWindow> programWithTheRows()
{
    std::vector<QByteArray> utf8;
    std::vector<const char*> text;
    for (const QString& s : rows()) utf8.push_back(s.toUtf8());
    for (const QByteArray& b : utf8) text.push_back(b.constData());
    return std::make_unique<testing_support::ProgramWindow>(text);
}

grids::ListBrowser* openList(testing_support::ProgramWindow& program, const QString& screen)
{
    auto* list = qobject_cast<grids::ListBrowser*>(program.mdi->openScreen(screen));
    settle();
    return list;
}

int columnOf(const QTableWidget* grid, const QString& header)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == header) return c;
    return -1;
}

// The records a page shows whole: rows wholly inside the grid's viewport.
int wholeRows(const QTableWidget* grid)
{
    int n = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 1));
        if (!grid->isRowHidden(r) && cell.top() >= 0 && cell.bottom() < grid->viewport()->height()) ++n;
    }
    return n;
}

} // namespace

// The columns that lie wholly in the grid's view, beside the list's own bar.
static QStringList wholeColumns(const QTableWidget* grid)
{
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
        const QRect cell = grid->visualRect(grid->model()->index(1, c));
        if (cell.left() >= 0 && cell.right() < grid->viewport()->width())
            out << grid->horizontalHeaderItem(c)->text();
    }
    return out;
}

TEST(ListRoom, AMaximisedListWidensItsGridAndKeepsItsPage)
{
    const auto program = programWithTheRows();
    // The room of a 1920 x 1080 screen.
    program->mdi->resize(1920, 1040);
    settle();

    for (const QString& screen : {app::screens::GridPayment, app::screens::GridInvoice}) {
        SCOPED_TRACE(screen.toStdString());
        grids::ListBrowser* list = openList(*program, screen);
        ASSERT_TRUE(list);
        auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        ASSERT_TRUE(sub);
        QTableWidget* grid = list->MSFlexGrid1;
        const int name = columnOf(grid, "Client Name");
        ASSERT_GE(name, 0);
        const int designedWidth = list->width();
        const QRect designedGrid = grid->geometry();
        const int designedNameWidth = grid->columnWidth(name);
        const int designedRowHeight = grid->rowHeight(1);
        const int designedRows = wholeRows(grid);
        const bool designedHBar = grid->horizontalScrollBar()->isVisible();
        const QRect designedClose = list->cmdClose->geometry();
        const QRect designedBar = list->VScroll1->geometry();
        const QRect designedSort = list->findChild<QWidget*>("fraColumnSort")->geometry();
        EXPECT_GE(designedRows, 14);

        sub->showMaximized();
        settle();
        const int wider = list->width() - designedWidth;
        ASSERT_GT(wider, 900) << "the window did not grow";
        // The grid follows the window's width from its designed place.
        EXPECT_EQ(grid->geometry(), designedGrid.adjusted(0, 0, wider, 0));
        EXPECT_EQ(list->VScroll1->geometry(), designedBar.translated(wider, 0));
        // Every column shows whole, the last ones too, with no bar to scroll to them.
        EXPECT_TRUE(wholeColumns(grid).contains("Client Name"));
        if (screen == app::screens::GridInvoice) EXPECT_TRUE(wholeColumns(grid).contains("Current Balance"));
        if (screen == app::screens::GridPayment) EXPECT_TRUE(wholeColumns(grid).contains("Balance"));
        EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
        EXPECT_GE(grid->columnWidth(name), designedNameWidth);
        // The page, its rows and the controls under the list stay as designed;
        // the row the grid's own bar took at the designed width shows a record.
        EXPECT_EQ(wholeRows(grid), designedRows + (designedHBar ? 1 : 0));
        EXPECT_EQ(grid->rowHeight(1), designedRowHeight);
        EXPECT_EQ(list->cmdClose->geometry(), designedClose);
        EXPECT_EQ(list->findChild<QWidget*>("fraColumnSort")->geometry(), designedSort);
        // Scrolling to the end shows the last record.
        list->VScroll1->setValue(list->VScroll1->maximum());
        settle();
        bool lastShown = false;
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, columnOf(grid, "Invoice Number")) &&
                grid->item(r, columnOf(grid, "Invoice Number"))->text() == "2026-0040")
                lastShown = true;
        EXPECT_TRUE(lastShown);

        // Put back to its size, the list is as designed.
        sub->showNormal();
        settle();
        EXPECT_EQ(list->width(), designedWidth);
        EXPECT_EQ(grid->geometry(), designedGrid);
        EXPECT_EQ(grid->columnWidth(name), designedNameWidth);
        list->close();
        settle();
    }
}

// At the designed size a name longer than its column shows as much of itself
// as the column holds, cut letter by letter with the ellipsis at its end, not
// back to its last whole word.
TEST(ListRoom, ANameTooLongForItsColumnShowsAsMuchAsFits)
{
    const auto program = programWithTheRows();

    for (const QString& screen : {app::screens::GridPayment, app::screens::GridInvoice}) {
        SCOPED_TRACE(screen.toStdString());
        grids::ListBrowser* list = openList(*program, screen);
        ASSERT_TRUE(list);
        QTableWidget* grid = list->MSFlexGrid1;
        const int name = columnOf(grid, "Client Name");
        ASSERT_GE(name, 0);
        // A row that is not the current one, drawn on the plain background.
        const QRect cell = grid->visualRect(grid->model()->index(2, name));
        const QFontMetrics fm(grid->font());
        ASSERT_GT(fm.horizontalAdvance(kLongName), cell.width()) << "the name fits: nothing to see";
        const QImage image = grid->viewport()->grab(cell.adjusted(1, 1, -1, -1)).toImage();
        const QRgb background = image.pixel(image.width() - 1, image.height() / 2);
        int inkRight = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGray(image.pixel(x, y)) < qGray(background) - 60) inkRight = x;
        // Cut by the letter, the text reaches to within a letter or two of the edge.
        EXPECT_GE(inkRight, image.width() - 2 * fm.horizontalAdvance('M')) << inkRight << " of " << image.width();
        list->close();
        settle();
    }
}
