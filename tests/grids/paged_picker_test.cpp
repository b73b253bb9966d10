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

TEST(PickerPaging, PageKeysMoveTheChoiceAndThePageByFourteen)
{
    struct {
        int count, top, from;
        bool down;
        int chosen, topAfter;
    } cases[] = {
        {40, 0, 0, true, 14, 14},  {40, 14, 14, true, 28, 26},  {40, 26, 28, true, 39, 26},
        {40, 26, 39, true, 39, 26}, {40, 26, 39, false, 25, 12}, {40, 12, 25, false, 11, 0},
        {40, 0, 11, false, 0, 0},   {40, 0, 3, false, 0, 0},     {10, 0, 2, true, 9, 0},
        {10, 0, 9, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.top << " " << c.from << " " << c.down);
        PickerPaging p;
        p.open(c.count, c.top);
        ASSERT_EQ(p.topRow(), std::min(c.top, std::max(0, c.count - PickerPaging::kPage)));
        EXPECT_EQ(c.down ? p.pageDownFrom(c.from) : p.pageUpFrom(c.from), c.chosen);
        EXPECT_EQ(p.topRow(), c.topAfter);
        EXPECT_GE(p.rowOfPosition(c.chosen), 0);
    }
}

TEST_F(Picker, PageDownStepsAPageAndNeverStopsOnASpacer)
{
    open(40, 0);
    EXPECT_EQ(chosen(), "Row 01");
    EXPECT_EQ(picker.key(picker.grid()->currentRow()), 100);
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 15");
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 29");
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 40");
    EXPECT_EQ(picker.bar()->value(), picker.bar()->maximum());
    key(Qt::Key_PageDown);
    EXPECT_EQ(chosen(), "Row 40");
    key(Qt::Key_Down);
    EXPECT_EQ(chosen(), "Row 40");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 26");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 12");
    key(Qt::Key_PageUp);
    EXPECT_EQ(chosen(), "Row 01");
    EXPECT_EQ(picker.bar()->value(), 0);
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
