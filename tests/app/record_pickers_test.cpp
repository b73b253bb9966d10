// Every list whose pick shows a record, driven as a user drives it: the list
// opened (Alt+Down on a name list, a click on the arrow button beside a box),
// then a click on the row or the keys (Down, Enter). The screen shows the
// record picked, still browsing: the pick is no typing, so it renames
// nothing, and a Save pressed after it (Alt+S) writes nothing.
#include "app/RecordScreen.h"
#include "app/ScreenNames.h"
#include "data/Database.h"
#include "support/ProgramWindow.h"
#include "support/Regions.h"
#include "ui/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], Street, City, Balance, [Billing Method]) "
    "VALUES ('Alder', '1 Alder Rd', 'Leeds', 0, 'Gross'), ('Birch', '2 Birch Rd', 'York', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], Street, [Previous Balance], SubTotal, "
    "Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Alder', '1 Alder Rd', 0, 0, 0, 0, 0), "
    "('00002', '2024-03-02', 'Birch', '2 Birch Rd', 0, 0, 0, 0, 0)",
    "INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], Street, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('A-1', '2023-03-01', 'Alder', '1 Alder Rd', 0, 0, 0, 0, 0), "
    "('A-2', '2023-03-02', 'Birch', '2 Birch Rd', 0, 0, 0, 0, 0)",
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name]) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank'), ('Card', 'Credit', 0, 'Card Services')",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Remarks, Posted) "
    "VALUES ('Supplies', '2024-05-01', 'Bank', 'Apples', 10000, 'red', 'NO'), "
    "('Supplies', '2024-05-02', 'Bank', 'Bread', 20000, 'rye', 'NO')",
    "INSERT INTO ExpendituresArchive (Category, [Date], Account, Description, Cost, Remarks, Posted) "
    "VALUES ('Supplies', '2023-05-01', 'Bank', 'Apples', 10000, 'red', 'YES'), "
    "('Supplies', '2023-05-02', 'Bank', 'Bread', 20000, 'rye', 'YES')",
    "INSERT INTO Routines (Event, [Time], Duration, Days) "
    "VALUES ('Backup', '11:30 PM', '2.0 Hours', 'Sa'), ('Piano', '07:00 AM', '1.0 Hours', 'M')",
};

// A list of one screen and the row picked from it.
struct Picker {
    const char* what;
    QString screen;
    QString table;
    const char* list;     // a name list, or the grid of a drop-down list
    const char* button;   // the arrow button that opens a drop-down list; nullptr for a name list
    const char* column;   // the column the list shows
    const char* nameBox;  // the box showing that column: the name list itself, or the box the drop-down list fills
    const char* first;    // the record shown when the screen opens
    const char* picked;
    const char* box;      // another box of the screen, which shows the record picked
    QVariant boxShows;
};

enum class Way { ClickOnTheRow, Keys };

void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The rows of the table, whole, in the order they were stored.
QStringList tableRows(data::Database& db, const QString& table)
{
    QStringList out;
    for (const auto& row : db.rows("SELECT * FROM " + table + " ORDER BY [Index]")) {
        QStringList values;
        for (const QVariant& v : row) values << (v.isNull() ? "Null" : v.toString());
        out << values.join(" | ");
    }
    return out;
}

// Opens the list and picks `text` from it the way `way` says.
void pick(QWidget* screen, const Picker& p, Way way)
{
    if (!p.button) {
        auto* list = screen->findChild<QComboBox*>(p.list);
        ASSERT_NE(list, nullptr);
        const int row = list->findText(p.picked);
        ASSERT_GE(row, 0);
        list->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        settle();
        QAbstractItemView* view = list->view();
        ASSERT_TRUE(view->isVisible());
        if (way == Way::ClickOnTheRow) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(row, 0)).center());
        } else {
            for (int i = 0; i < 50 && view->currentIndex().row() != row; ++i)
                QTest::keyClick(view, view->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_EQ(view->currentIndex().row(), row);
            QTest::keyClick(view, Qt::Key_Return);
        }
        settle();
        EXPECT_FALSE(view->isVisible());
        return;
    }
    auto* button = screen->findChild<QPushButton*>(p.button);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    auto* grid = screen->findChild<QTableWidget*>(p.list);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->isVisible());
    const QList<QTableWidgetItem*> found = grid->findItems(p.picked, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    if (way == Way::ClickOnTheRow) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(found.front()).center());
    } else {
        for (int i = 0; i < 50 && grid->currentRow() != found.front()->row(); ++i)
            QTest::keyClick(grid, grid->currentRow() < found.front()->row() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(grid->currentRow(), found.front()->row());
        QTest::keyClick(grid, Qt::Key_Return);
    }
    settle();
    EXPECT_FALSE(grid->isVisible());
}

} // namespace

TEST(PickingFromAList, ShowsTheRecordPickedAndChangesNothing)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    using namespace app::screens;
    const Picker pickers[] = {
        {"routine titles", frmRoutines, "Routines", "cboEvent", nullptr, "Event", "cboEvent", "Backup", "Piano", "chkMonday", true},
        {"Main Screen client names", frmMainScreen, "Clients", "cboClientName", nullptr, "Client Name", "cboClientName", "Alder", "Birch",
         "txtStreet", "2 Birch Rd"},
        {"account designations", frmAccounts, "Accounts", "cboAccount", nullptr, "Designation", "cboAccount", "Bank", "Card", "txtName",
         "Card Services"},
        {"invoice numbers", frmInvoice, "Invoices", "gridDropDown", "cmdOpenGrid", "Invoice Number", "txtInvoice", "00001", "00002",
         "txtClient", "Birch"},
        {"archived invoice numbers", frmInvoiceArchive, "InvoicesArchive", "gridDropDown", "cmdOpenGrid",
         "Invoice Number", "txtInvoice", "A-1", "A-2", "txtClient", "Birch"},
        {"expenditure descriptions", frmExpenditures, "Expenditures", "gridDropDown", "cmdOpenGrid", "Description",
         "txtDescription", "Apples", "Bread", "txtRemarks", "rye"},
        {"archived expenditure descriptions", frmExpendituresArchive, "ExpendituresArchive", "gridDropDown",
         "cmdOpenGrid", "Description", "txtDescription", "Apples", "Bread", "txtRemarks", "rye"},
    };
    std::vector<const char*> rows(std::begin(kRows), std::end(kRows));
    for (const Picker& p : pickers) {
        for (const Way way : {Way::ClickOnTheRow, Way::Keys}) {
            SCOPED_TRACE(std::string(p.what) + (way == Way::Keys ? ", by keys" : ", a click on the row"));
            testing_support::ProgramWindow program(rows);
            data::Database& db = *program.ws->state.gDatabase;
            auto* screen = dynamic_cast<app::RecordScreen*>(program.mdi->openScreen(p.screen));
            ASSERT_NE(screen, nullptr);
            settle();
            QWidget* box = screen->findChild<QWidget*>(p.box);
            ASSERT_NE(box, nullptr);
            QWidget* nameBox = screen->findChild<QWidget*>(p.nameBox);
            ASSERT_NE(nameBox, nullptr);
            const auto shownName = [nameBox] { return ui::valueOf(nameBox).toString(); };
            ASSERT_EQ(shownName(), p.first);
            ASSERT_NE(ui::valueOf(box), p.boxShows);
            const auto before = tableRows(db, p.table);
            const qint64 wanted =
                db.scalar("SELECT [Index] FROM " + p.table + " WHERE [" + p.column + "] = ?", {p.picked}).toLongLong();
            program.ws->prompt->clear();

            pick(screen, p, way);
            EXPECT_EQ(shownName(), p.picked);
            EXPECT_EQ(screen->shownIndex(), wanted);
            EXPECT_EQ(ui::valueOf(box), p.boxShows);
            EXPECT_EQ(screen->mode, app::Mode::Browse);
            EXPECT_TRUE(program.ws->prompt->texts().isEmpty()) << program.ws->prompt->texts().join(" / ").toStdString();

            // A Save pressed out of habit: there is nothing to save.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, Qt::Key_S, Qt::AltModifier);
            settle();
            EXPECT_EQ(screen->mode, app::Mode::Browse);
            EXPECT_EQ(tableRows(db, p.table), before) << tableRows(db, p.table).join("\n").toStdString();
        }
    }
}
