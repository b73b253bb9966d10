// The item editor's keys, the pickers' hover and the invoice-number box's
// leave step, driven by key presses and mouse moves on the offscreen screen.
#include "InvoiceFixture.h"
#include "invoices/ItemGridKeys.h"
#include "invoices/frmInvoice.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

// ---------------------------------------------------------------- the rules

TEST(EditorKeyRule, MovesAcrossColumnsAndRowsOnlyWhereTheCaretCannotGo)
{
    // One key press and its expected outcome. With selLength 0, selStart is the caret's place in
    // the text; otherwise it is where the selection begins.
    struct Case {
        const char* what;
        int key, row, column, length, selStart, selLength;
        // A true value with toRow and toColumn unchanged means the key is swallowed: neither the
        // caret nor the cell moves. A false value leaves the key to the text box.
        bool consumed;
        int toRow, toColumn;
        bool leave;
    };
    // Columns run from 6 (Item ID) to 9 (Tx%). In "Right at the end crosses", a text of 5 with the
    // caret at 5 goes from row 1, column 6 to row 1, column 7; with the caret at 2 the same key
    // stays in the cell.
    const Case cases[] = {
        {"Enter moves right", Qt::Key_Return, 2, 6, 3, 0, 3, true, 2, 7, false},
        {"keypad Enter too", Qt::Key_Enter, 2, 8, 0, 0, 0, true, 2, 9, false},
        {"Enter in Tx% leaves the grid", Qt::Key_Return, 2, 9, 2, 2, 0, true, 2, 9, true},
        {"Down to the next row", Qt::Key_Down, 2, 7, 4, 1, 0, true, 3, 7, false},
        {"Down on the last row stays", Qt::Key_Down, 4, 7, 4, 1, 0, true, 4, 7, false},
        {"Up to the row above", Qt::Key_Up, 2, 8, 0, 0, 0, true, 1, 8, false},
        {"Up on the first row stays", Qt::Key_Up, 0, 8, 0, 0, 0, true, 0, 8, false},
        {"Right mid-text moves the caret", Qt::Key_Right, 1, 6, 5, 2, 0, false, 1, 6, false},
        {"Right at the end crosses", Qt::Key_Right, 1, 6, 5, 5, 0, true, 1, 7, false},
        {"Left at the end moves the caret", Qt::Key_Left, 1, 7, 5, 5, 0, false, 1, 7, false},
        {"Left at the start crosses", Qt::Key_Left, 1, 8, 5, 0, 0, true, 1, 7, false},
        {"Right at the start moves the caret", Qt::Key_Right, 1, 8, 5, 0, 0, false, 1, 8, false},
        {"whole text selected: Left crosses", Qt::Key_Left, 1, 9, 5, 0, 5, true, 1, 8, false},
        {"whole text selected: Right in Tx% swallowed", Qt::Key_Right, 1, 9, 5, 0, 5, true, 1, 9, false},
        {"whole text selected: Left in Item ID swallowed", Qt::Key_Left, 1, 6, 5, 0, 5, true, 1, 6, false},
        {"empty cell: Right crosses", Qt::Key_Right, 1, 7, 0, 0, 0, true, 1, 8, false},
        {"part selected from the start: Left moves the caret", Qt::Key_Left, 1, 7, 5, 0, 2, false, 1, 7, false},
        {"a letter is the editor's", Qt::Key_A, 1, 7, 5, 0, 5, false, 1, 7, false},
    };
    for (const Case& c : cases) {
        EditorKeyState s;
        s.row = c.row;
        s.column = c.column;
        // Rows count from 0, so with 4 as the last row Down from row 2 gives 3, while Down from
        // row 4 has nowhere to go.
        s.lastRow = 4;
        s.textLength = c.length;
        s.selectionStart = c.selStart;
        s.selectionLength = c.selLength;
        // The rule gets its answer from the key and these numbers alone, so it is tried here
        // without a grid or an open editor.
        const EditorKeyMove m = editorKey(c.key, s);
        EXPECT_EQ(m.consumed, c.consumed) << c.what;
        EXPECT_EQ(m.row, c.toRow) << c.what;
        EXPECT_EQ(m.column, c.toColumn) << c.what;
        EXPECT_EQ(m.leaveGrid, c.leave) << c.what;
    }
}

// ---------------------------------------------------------------- the screen

namespace {

// Runs the invoice form by itself, without the main window, on one invoice of three items. The
// helpers look up the grid's open editor afresh on each call, so a test can go from cell to cell
// without holding on to an editor that has closed.
class ItemKeys : public ::testing::Test {
protected:
    // The client, invoice and items are stored before the form is built, so that it has an invoice
    // to show from the start.
    void SetUp() override
    {
        addClient(db, "Acme", m("0"));
        first = insertInvoice(db, "00001", "Acme", m("0"), m("60"), m("0"), m("0"), m("60"));
        // Three items at 20 with no tax make up the invoice's 60; the subtotal checks below start
        // from that sum.
        for (const char* id : {"A1", "A2", "A3"}) insertItem(db, first, id, "20", "0");
        s = std::make_unique<frmInvoice>(w->state);
        s->show();
        // Qt reports a focus widget only within the active window, and the tests ask for that
        // widget and rely on focus changes.
        QApplication::setActiveWindow(s.get());
        QCoreApplication::processEvents();
    }
    QTableView* grid() { return s->MSFlexGrid1; }
    QLineEdit* editor() { return shownEditor(grid()); }
    // Opens the editor on a cell, as a click or a move onto it does.
    QLineEdit* enter(int row, int col)
    {
        grid()->setFocus();
        grid()->setCurrentIndex(grid()->model()->index(row, col));
        QLineEdit* e = editor();
        return e;
    }
    // A failed assertion here ends only this helper, not the test that called it, so tests check
    // the editor themselves where they go on to use it.
    void key(Qt::Key k)
    {
        QLineEdit* e = editor();
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, k);
    }
    // This is the text as the grid displays it, such as "$20.00", not the stored value.
    QString cell(int row, int col) { return cellShown(grid(), row, col); }

    // The order of these members matters: the workstation comes from env, db refers into the
    // workstation's state, and the form is built on that state. Destruction runs in reverse, so
    // the form goes while its database is still there.
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> w = env.workstation("ALPHA", "1111");
    data::Database& db = *w->state.gDatabase;
    qint64 first = 0;
    std::unique_ptr<frmInvoice> s;
};

} // namespace

TEST_F(ItemKeys, EnterWalksTheRowThenLeavesTheGridFromTaxPercent)
{
    ASSERT_EQ(grid()->model()->rowCount(), 3);
    QLineEdit* e = enter(1, 6);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "A2");
    // Starting in column 6, three presses of Enter reach 7, 8 and 9, each opening an editor on the
    // new cell; the fourth, below, has no column left.
    for (int col : {7, 8, 9}) {
        key(Qt::Key_Return);
        EXPECT_EQ(grid()->currentIndex().row(), 1);
        EXPECT_EQ(grid()->currentIndex().column(), col);
        ASSERT_NE(editor(), nullptr) << col;
        EXPECT_EQ(editor()->text(), cell(1, col));
    }
    // The mask drops the vertical flags, so only the horizontal alignment is compared.
    EXPECT_EQ(editor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    key(Qt::Key_Return);
    EXPECT_EQ(editor(), nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // An editor is a child inside the grid, so comparing with the grid alone would miss a focus
    // that is still on a cell.
    EXPECT_FALSE(grid() == focus || grid()->isAncestorOf(focus));
    EXPECT_EQ(s->mode, app::Mode::Browse);   // nothing was typed
}

TEST_F(ItemKeys, RefusedPriceKeepsTheEditorOnItsCellAndAcceptedPriceRecomputes)
{
    QLineEdit* e = enter(0, 8);
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, "abc");   // replaces the selected price
    key(Qt::Key_Return);
    EXPECT_EQ(s->mode, app::Mode::Edit);   // the typed cell started the edit
    EXPECT_EQ(w->prompt->lastText().toStdString(), "The value of 'abc' is not a valid currency format.");
    EXPECT_EQ(grid()->currentIndex().column(), 8);
    EXPECT_EQ(cell(0, 8), "$20.00");
    // The refused text stays in the editor as typed, selected, to be mended.
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), "abc");
    EXPECT_EQ(editor()->selectedText(), "abc");
    // The refused text must not reach the totals: still 3 x 20.
    EXPECT_EQ(s->lblSubTotal->text(), "$60.00");

    // With the whole text selected, the new price replaces "abc" instead of being added to it.
    editor()->selectAll();
    QTest::keyClicks(editor(), "12.5");
    key(Qt::Key_Return);
    EXPECT_EQ(cell(0, 8), "$12.50");
    EXPECT_EQ(grid()->model()->index(0, 8).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(grid()->currentIndex().column(), 9);
    // 12.50 + 20 + 20: the total follows as soon as the cell is accepted, before any save.
    EXPECT_EQ(s->lblSubTotal->text(), "$52.50");
    EXPECT_TRUE(s->itemsChanged());
}

// A Tx% that is no number is refused with the cell's words when the cell is
// left for another cell, and with the box's words when the focus leaves the
// grid (Enter from Tx% or a click on another control).
TEST_F(ItemKeys, ARefusedTaxPercentNamesTheWayItWasLeft)
{
    struct Case {
        const char* how;
        // Each action finds the editor when it runs, not when the table is built, because no
        // editor is open yet at that point.
        std::function<void()> leave;
        const char* message;
    };
    const Case cases[] = {
        {"to the Unit Price cell",
         [this] {
             // After "x1" is typed the caret stands at the end, where Left would only move it
             // within the text. Selecting everything makes Left cross to column 8.
             editor()->selectAll();
             key(Qt::Key_Left);
         },
         "The value of 'x1' is not a valid numerical value."},
        {"Enter", [this] { key(Qt::Key_Return); }, "The value of 'x1' is not a valid numeric value."},
        {"another control", [this] { s->txtComments->setFocus(); },
         "The value of 'x1' is not a valid numeric value."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const QString before = cell(1, 9);
        enter(0, 6);   // from another cell, so that the Tx% cell opens afresh
        QLineEdit* e = enter(1, 9);
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e, "x1");
        // Emptied just before leaving, so the comparison of the whole list below also fails if a
        // second message appears.
        w->prompt->clear();
        c.leave();
        QCoreApplication::processEvents();
        EXPECT_EQ(w->prompt->texts(), QStringList{c.message});
        EXPECT_EQ(cell(1, 9), before);
        // The refused text is still there as typed: the user puts the percent back.
        ASSERT_NE(editor(), nullptr);
        EXPECT_EQ(editor()->text(), "x1");
        // A valid text lets the next round leave this cell; with "x1" still in it, the move to row
        // 0 would be refused as well.
        editor()->setText(before);
    }
}

TEST_F(ItemKeys, ArrowsCrossCellsOnlyAtTheEdgesOfTheText)
{
    QLineEdit* e = enter(0, 6);
    ASSERT_NE(e, nullptr);
    // Setting the caret also drops the selection the editor opens with; with the whole text
    // selected, Right would cross at once.
    e->setCursorPosition(1);   // "A|1"
    key(Qt::Key_Right);
    EXPECT_EQ(grid()->currentIndex().column(), 6);
    EXPECT_EQ(e->cursorPosition(), 2);
    key(Qt::Key_Right);   // at the end: on to the description
    EXPECT_EQ(grid()->currentIndex().column(), 7);
    ASSERT_NE(editor(), nullptr);
    key(Qt::Key_Left);    // whole text selected: back to the item ID
    EXPECT_EQ(grid()->currentIndex().column(), 6);
    key(Qt::Key_Left);    // nothing to the left of the item ID
    EXPECT_EQ(grid()->currentIndex().column(), 6);
    ASSERT_NE(editor(), nullptr);

    enter(0, 9);
    key(Qt::Key_Right);   // nothing to the right of Tx%
    EXPECT_EQ(grid()->currentIndex().column(), 9);
    ASSERT_NE(editor(), nullptr);

    // Two presses go from row 0 to row 2, the last of three, and keep to column 9.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    key(Qt::Key_Down);    // the last item row
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(grid()->currentIndex().column(), 9);
    key(Qt::Key_Up);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->text(), cell(1, 9));
    // Walking through cells without typing must not start an edit.
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

TEST_F(ItemKeys, TypingStopsAtTheColumnLimitWithoutCuttingLongerText)
{
    // A price or a percent is taken whole, however long: its reader judges it.
    QLineEdit* e = enter(0, 8);
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, "123,456,789.12");
    EXPECT_EQ(e->text(), "123,456,789.12");
    e = enter(1, 9);
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, "8.1234567");
    EXPECT_EQ(e->text(), "8.1234567");
    e = enter(2, 7);
    ASSERT_NE(e, nullptr);
    // Of 260 characters typed, the description takes 250.
    QTest::keyClicks(e, QString(260, 'd'));
    EXPECT_EQ(e->text().size(), 250);
    // The text is set through the model's side rather than by keys, so the typing limit does not
    // apply to it.
    setCell(grid(), 2, 6, QString(60, 'x'));   // longer than typing allows
    e = enter(2, 6);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text().size(), 60);
    // Moves the caret to the end without a selection; otherwise "y" would replace the 60
    // characters instead of being refused as one too many.
    e->end(false);
    QTest::keyClicks(e, "y");
    EXPECT_EQ(e->text().size(), 60);
}

TEST_F(ItemKeys, LeavingTheNumberBoxGivesAnAddWithoutItemsItsFirstLine)
{
    s->cmdAdd_Click();
    ASSERT_EQ(s->mode, app::Mode::Add);
    const qint64 added = s->shownIndex();
    ASSERT_EQ(grid()->model()->rowCount(), 1);
    // An add begins with one line, so that line is chosen and removed to reach the state of an add
    // without items.
    grid()->selectRow(0);
    s->cmdDeleteItem_Click();
    ASSERT_EQ(grid()->model()->rowCount(), 0);
    s->txtInvoice->setText("N'7");
    QFocusEvent toBox(QEvent::FocusOut, Qt::ActiveWindowFocusReason);   // a message box over the screen
    // The event goes straight to the box's handler and is done when the call returns; the real
    // focus does not move.
    QApplication::sendEvent(s->txtInvoice, &toBox);
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->txtInvoice, &out);
    EXPECT_EQ(s->txtInvoice->text(), "N'7");
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_TRUE(s->itemsChanged());
    EXPECT_TRUE(s->cmdInsert->isEnabled());
    const auto rows = db.rows("SELECT [Unit Price], [Tx%] FROM InvoiceItems WHERE [Invoice Index] = ?", {added});
    ASSERT_EQ(rows.size(), 1u);
    // The new line is already in the table before any save, with its price null rather than zero.
    EXPECT_TRUE(rows[0][0].isNull());
    QApplication::sendEvent(s->txtInvoice, &out);   // a second leave adds nothing
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {added}).toInt(), 1);

    s->cmdCancel_Click();
    // Cancel therefore has to delete that stored line as well as return to the invoice shown
    // before.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {added}).toInt(), 0);
    EXPECT_EQ(s->shownIndex(), first);
}

TEST_F(ItemKeys, LeavingTheNumberBoxWhileBrowsingAddsNothing)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->txtInvoice, &out);
    // Counts the whole table: just the three items from SetUp.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 3);
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

TEST_F(ItemKeys, PickerRowUnderTheMouseIsSelectedUnlessAPagingKeyIsHeld)
{
    // Together with 00001 this makes 40 invoices, numbered with leading zeros up to 00040, enough
    // for the list to have rows out of view.
    for (int i = 2; i <= 40; ++i)
        insertInvoice(db, QString("%1").arg(i, 5, 10, QChar('0')), "Acme", m("0"), m("1"), m("0"), m("0"), m("1"));
    s->Activate();
    s->cmdOpenGrid_Click();
    QTableWidget* g = s->gridDropDown;
    ASSERT_TRUE(g->isVisible());
    // Sends a mouse move to the middle of a row, shifted by dx pixels. The viewport is the target
    // because that is where an item view receives its mouse events.
    auto move = [&](int row, int dx = 0) {
        const QRect r = g->visualRect(g->model()->index(row, 1));
        const QPoint p = r.center() + QPoint(dx, 0);
        QMouseEvent e(QEvent::MouseMove, p, g->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &e);
    };
    move(5);
    EXPECT_EQ(g->currentRow(), 5);
    EXPECT_EQ(g->currentColumn(), 1);
    // If the list paged, row 1 would show another invoice number, so its text is kept for
    // comparison.
    const QString top = g->item(1, 1)->text();
    move(1);   // hovering the top row in view never pages the list
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->item(1, 1)->text(), top);

    // A press without a release leaves the key held, which is the state the next move needs; Down
    // itself goes from row 1 to row 2.
    QTest::keyPress(g, Qt::Key_Down);
    const int afterKey = g->currentRow();
    EXPECT_EQ(afterKey, 2);
    move(9);   // the rows move under the pointer while the key is down
    EXPECT_EQ(g->currentRow(), afterKey);
    QTest::keyRelease(g, Qt::Key_Down);
    // Same point as the move made while the key was down, so it must not count as hovering even
    // though the key is now up.
    move(9);   // the pointer has not moved since
    EXPECT_EQ(g->currentRow(), afterKey);
    // Three pixels aside is still row 9, but it is a new position, so hovering selects again.
    move(9, 3);
    EXPECT_EQ(g->currentRow(), 9);

    g->setCurrentCell(9, 1);
    // Read before the click, so the check does not depend on what the list holds afterwards.
    const QString chosen = g->item(9, 1)->text();
    s->gridDropDown_Click(g->currentRow());
    EXPECT_EQ(s->txtInvoice->text(), chosen);
}
