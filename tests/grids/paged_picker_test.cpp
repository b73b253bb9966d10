// The paged drop-down picker driven by its keys and its bar: a page is
// fourteen rows, the spacer rows above and below the records are never chosen.
#include "grids/PagedPicker.h"
#include "grids/PickerHover.h"
#include "support/PickerBar.h"

#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using grids::PagedPicker;
using grids::HoverRule;
using grids::PickerPaging;

namespace {

QString name(int position) { return QString("Row %1").arg(position + 1, 2, 10, QChar('0')); }

struct Picker : testing::Test {
    QWidget panel;
    PagedPicker picker{&panel, "gridDropDown", "VScroll1"};
    int reads = 0;

    void open(int count, int position)
    {
        panel.resize(600, 600);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        picker.open({1320, 640, 3615, 4680, 650}, count, position, [this](const std::vector<int>& positions) {
            ++reads;
            QList<grids::PickerRow> rows;
            for (int p : positions) rows.push_back({name(p), p + 100});
            return rows;
        });
    }
    QString chosen() const { return picker.text(picker.grid()->currentRow()); }
    QString firstInView() const { return picker.text(picker.grid()->rowAt(1)); }
    void key(int k) { QTest::keyClick(picker.grid(), Qt::Key(k)); }
};

} // namespace

// Page Down and Page Up move the page by fourteen records, no further than
// the last page or the first, and choose the page's last record in view
// (Page Down) or its first (Page Up).
TEST(PickerPaging, PageKeysMoveThePageByFourteenAndChooseItsEdgeRecord)
{
    struct {
        int count, top;
        bool down;
        int chosen, topAfter;
    } cases[] = {
        {40, 0, true, 27, 14},  {40, 14, true, 39, 26}, {40, 26, true, 39, 26}, {40, 26, false, 12, 12},
        {40, 12, false, 0, 0},  {40, 0, false, 0, 0},   {15, 0, true, 14, 1},   {15, 1, false, 0, 0},
        {14, 0, true, 13, 0},   {10, 0, true, 9, 0},    {10, 0, false, 0, 0},   {1, 0, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.top << " " << c.down);
        PickerPaging p;
        p.open(c.count, c.top);
        ASSERT_EQ(p.topRow(), c.top);
        EXPECT_EQ(c.down ? p.pageDownChoosingLast() : p.pageUpChoosingFirst(), c.chosen);
        EXPECT_EQ(p.topRow(), c.topAfter);
        EXPECT_GE(p.rowOfPosition(c.chosen), 0);
    }
}

// Page Down puts the choice on the last record in view, from wherever it
// stood on the page; Page Up on the first. Never on a spacer.
TEST_F(Picker, PageDownStepsAPageAndNeverStopsOnASpacer)
{
    open(40, 0);
    EXPECT_EQ(chosen(), "Row 01");
    EXPECT_EQ(picker.key(picker.grid()->currentRow()), 100);
    QTableWidget* g = picker.grid();
    const auto inView = [g](int row) {
        const QRect r = g->visualRect(g->model()->index(row, 1));
        return r.isValid() && r.top() >= 0 && r.bottom() < g->viewport()->height();
    };
    const auto fullyInView = [&] { return inView(g->currentRow()); };
    // The choice is the last record the list shows whole.
    const auto lastInView = [&] { return inView(g->currentRow()) && !inView(g->currentRow() + 1); };
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 28");
    EXPECT_TRUE(lastInView());
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 40");
    EXPECT_TRUE(lastInView());
    EXPECT_EQ(picker.bar()->value(), picker.bar()->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 40");
    key(Qt::Key_Down);
    EXPECT_EQ(chosen(), "Row 40");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 13");
    EXPECT_EQ(firstInView(), "Row 13");
    EXPECT_TRUE(fullyInView());
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 01");
    EXPECT_EQ(picker.bar()->value(), 0);

    // From the middle of the page: the last record of the next page in view, then the first of the one before.
    for (int i = 0; i < 5; ++i) key(Qt::Key_Down);
    ASSERT_EQ(chosen(), "Row 06");
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 28");
    EXPECT_TRUE(lastInView());
    for (int i = 0; i < 4; ++i) key(Qt::Key_Up);
    ASSERT_EQ(chosen(), "Row 24");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 01");
}

TEST_F(Picker, UpFromTheFirstRecordDropsTheTopSpacer)
{
    open(40, 0);
    EXPECT_EQ(picker.text(0), "");            // the spacer above the first record
    key(Qt::Key_Up);
    EXPECT_EQ(chosen(), "Row 01");
    EXPECT_EQ(firstInView(), "Row 01");
    key(Qt::Key_Down);
    EXPECT_EQ(chosen(), "Row 02");
    // Down and Up one row at a time page by one at the edges of the view.
    for (int i = 0; i < 20; ++i) key(Qt::Key_Down);
    EXPECT_EQ(chosen(), "Row 22");
    for (int i = 0; i < 30; ++i) key(Qt::Key_Up);
    EXPECT_EQ(chosen(), "Row 01");
}

TEST_F(Picker, ShortAndEmptyLists)
{
    open(5, 2);
    EXPECT_FALSE(picker.bar()->isVisible());
    EXPECT_EQ(chosen(), "Row 03");
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 05");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 01");
    picker.close();
    EXPECT_FALSE(picker.isOpen());
    open(0, 0);
    EXPECT_TRUE(picker.isOpen());
    EXPECT_EQ(picker.grid()->rowCount(), 1);
}

// However the list pages, its bar stays over the list's right edge, where
// the mouse finds it to page again.
TEST_F(Picker, TheBarStaysOnTopOfTheListAfterEveryPaging)
{
    const struct {
        const char* how;
        std::function<void(Picker&)> page;
    } ways[] = {
        {"Page Down", [](Picker& p) { p.key(Qt::Key_PageDown); }},
        {"a click in the bar's track", [](Picker& p) { testing_support::clickLowerTrack(p.picker.bar()); }},
        {"Down past the last row in view", [](Picker& p) {
             for (int i = 0; i < PickerPaging::kPage + 1; ++i) p.key(Qt::Key_Down);
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        open(40, 0);
        ASSERT_TRUE(picker.bar()->isVisible());
        w.page(*this);
        const int paged = picker.bar()->value();
        ASSERT_GT(paged, 0);
        EXPECT_TRUE(testing_support::barOnTop(picker.bar()));
        EXPECT_GT(testing_support::clickLowerTrack(picker.bar()), paged);
        EXPECT_TRUE(picker.isOpen());
        picker.close();
    }
}

TEST(HoverRule, HeldPagingKeyNotesThePointerInsteadOfSelecting)
{
    HoverRule r;
    EXPECT_TRUE(r.moved(5, 3, {10, 50}, 0));
    EXPECT_FALSE(r.moved(3, 3, {10, 40}, 0));   // already the current row
    EXPECT_FALSE(r.moved(-1, 3, {10, 900}, 0)); // below the last row
    r.keyDown(Qt::Key_PageDown, 100);
    EXPECT_FALSE(r.moved(7, 3, {10, 70}, 200));   // the list scrolls under the pointer
    r.keyUp(Qt::Key_PageDown);
    EXPECT_FALSE(r.moved(8, 3, {10, 70}, 300));   // pointer still where it was noted
    EXPECT_TRUE(r.moved(8, 3, {11, 70}, 300));
    r.keyDown(Qt::Key_A, 400);   // not a paging key
    EXPECT_TRUE(r.moved(9, 3, {11, 90}, 450));
    r.keyDown(Qt::Key_Down, 500);   // release seen by another window: no longer held a second on
    EXPECT_FALSE(r.moved(9, 3, {12, 90}, 900));
    EXPECT_TRUE(r.moved(9, 3, {13, 90}, 1600));
}
