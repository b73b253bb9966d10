// How the activity looks around posting mode: no tick column while browsing;
// posting puts the Posted column first, narrow, with the ticks in it, and
// starts both panel lists with it; the activity and the expenditures list
// start at each other's top row.
#include "AccountScreenFixture.h"
#include "app/ScreenNames.h"
#include "grids/SortSearch.h"
#include "ui/Twips.h"

#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

using namespace account_test;

namespace {

struct PostingLayout : AccountScreen {
    // The columns the user sees, left to right, with their widths in twips.
    static std::vector<std::string> visible(grids::ListView* v)
    {
        std::vector<std::string> out;
        const QStringList h = v->headerTexts();
        for (int c = 0; c < h.size(); ++c)
            if (v->MSFlexGrid1->columnWidth(c) > 0)
                out.push_back(QString("%1 %2").arg(h[c]).arg(v->columnWidths().value(c)).toStdString());
        return out;
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }
    static int postedColumn(grids::ListView* v) { return int(v->headerTexts().indexOf("Posted")); }
    void activate(QWidget* screen)
    {
        mdi.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        QTest::qWait(20);
    }
};

} // namespace

TEST_F(PostingLayout, PostingPutsThePostedColumnFirstAndKeepsTheRest)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "A", "Expenditures", "NO");
    const qint64 b = addRow(file(), "Checking", cur("20"), "B", "Expenditures", "YES");
    struct Case {
        const char* name;
        QStringList shown;    // the columns chosen before posting
    };
    const Case cases[] = {{"not displayed", {"Date", "Category", "Description", "Cost"}},
                          {"displayed third", {"Date", "Category", "Posted", "Description", "Cost"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = open();
        ASSERT_NE(s, nullptr);
        grids::ListView* v = s->activity();
        // A first opening shows the default columns, and no tick column before them.
        EXPECT_EQ(visible(v), (std::vector<std::string>{"Date 1000", "Category 2000", "Description 2000", "Cost 1000"}));
        QList<int> widths{v->columnWidths().value(0), 0};
        for (const QString& column : c.shown) widths << (column == "Posted" ? 900 : 1300);
        widths << 0;
        s->panels().setChosenColumns("Activity", c.shown, widths);
        s->panels().DoSql();

        // Browsing: no tick column; the chosen columns as chosen.
        std::vector<std::string> before;
        for (const QString& column : c.shown) before.push_back(column.toStdString() + (column == "Posted" ? " 900" : " 1300"));
        EXPECT_EQ(visible(v), before);
        if (c.shown.contains("Posted")) EXPECT_EQ(v->gridText(rowOf(s, b), postedColumn(v)).toStdString(), "YES");

        s->AltKey(Qt::Key_P);
        ASSERT_TRUE(s->posting());
        // Posted first at 600 twips; every other column keeps its order and its width.
        std::vector<std::string> posting{"Posted 600"};
        for (const auto& column : before)
            if (column != "Posted 900") posting.push_back(column);
        EXPECT_EQ(visible(v), posting);
        EXPECT_EQ(v->MSFlexGrid1->columnWidth(postedColumn(v)), ui::tw(600));
        QStringList lists;
        for (const auto& column : posting) lists << QString::fromStdString(column).section(' ', 0, 0);
        EXPECT_EQ(items(s->sortSearch().Combo1).join(","), lists.join(","));
        EXPECT_EQ(items(s->sortSearch().cboField).join(","), lists.join(","));
        EXPECT_EQ(s->sortSearch().Combo1->currentText().toStdString(), "Posted");
        EXPECT_TRUE(s->cmdUpdate->isEnabled());
        s->cmdUpdate->click();   // a second click changes nothing
        EXPECT_TRUE(s->posting());

        // The ticks are the Posted column's cells, and a click there ticks.
        const int p = postedColumn(v);
        EXPECT_EQ(v->gridText(rowOf(s, a), p).toStdString(), " ");
        EXPECT_EQ(v->gridText(rowOf(s, b), p).toStdString(), "x");
        v->MSFlexGrid1_Click(rowOf(s, a), p);
        EXPECT_EQ(v->gridText(rowOf(s, a), p).toStdString(), "x");
        v->MSFlexGrid1_Click(rowOf(s, a), p + 1);   // any other column: nothing
        EXPECT_EQ(v->gridText(rowOf(s, a), p).toStdString(), "x");
        // The Posted column stays first while posting: not dragged away, nothing dropped on it.
        v->moveColumn(p, p + 2);
        v->moveColumn(p + 2, p);
        EXPECT_EQ(visible(v), posting);

        s->AltKey(Qt::Key_N);
        EXPECT_FALSE(s->posting());
        // Still first, showing the stored flags again.
        EXPECT_EQ(visible(v), posting);
        EXPECT_EQ(v->gridText(rowOf(s, a), postedColumn(v)).toStdString(), "NO");
        EXPECT_EQ(v->gridText(rowOf(s, b), postedColumn(v)).toStdString(), "YES");
        EXPECT_TRUE(s->cmdUpdate->isEnabled());
        EXPECT_EQ(posted(a), "NO");
        s->close();
        QTest::qWait(20);
        one->state.settings->deleteSection("Grid Settings", "Accounts");
    }
}

// A file with no account yet: the activity shows the same columns as for an
// account, and no tick column (it belongs to posting mode only).
TEST_F(PostingLayout, NoAccountShowsNoTickColumn)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(visible(s->activity()),
              (std::vector<std::string>{"Date 1000", "Category 2000", "Description 2000", "Cost 1000"}));
    // The first account added shows the same.
    s->AltKey(Qt::Key_A);
    type(s->txtDesignation, "Checking");
    s->AltKey(Qt::Key_S);
    ASSERT_EQ(s->shownDesignation(), "Checking");
    EXPECT_EQ(visible(s->activity()),
              (std::vector<std::string>{"Date 1000", "Category 2000", "Description 2000", "Cost 1000"}));
}

// The activity starts at the top row the expenditures list was left at, and
// the list at the activity's (each bounded by its own rows).
TEST_F(PostingLayout, TheActivityAndTheExpendituresListShareTheirTopRow)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    for (int i = 0; i < 30; ++i) addRow(file(), "Checking", cur("1"), QString("Row %1").arg(i));
    for (int i = 0; i < 20; ++i) addRow(file(), "Savings", cur("1"), QString("Other %1").arg(i));
    mdi.action("mnuExpendituresGrid")->trigger();
    QTest::qWait(20);
    auto* list = mdi.screen(app::screens::GridExpenditures);
    ASSERT_NE(list, nullptr);
    grids::ListView* listView = list->findChild<grids::ListView*>();
    ASSERT_NE(listView, nullptr);
    listView->VScroll1->setValue(12);
    ASSERT_GT(listView->engine().top(), 5);

    // A screen just opened starts at its newest row.
    auto* s = open();
    ASSERT_NE(s, nullptr);
    grids::ListView* activity = s->activity();
    EXPECT_EQ(activity->engine().top(), 0);
    activity->VScroll1->setValue(3);
    const int activityTop = activity->engine().top();
    ASSERT_GT(activityTop, 0);
    activate(list);
    // The other screen's row is taken as the window comes to the front, which
    // a loaded machine may take longer than one short wait to deliver.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listView->engine().top() == activityTop; }, 3000))
        << listView->engine().top();
    // Past the activity's last page (30 rows, ten a page): it stops at its own last page.
    listView->VScroll1->setValue(listView->VScroll1->maximum());
    ASSERT_GT(listView->engine().top(), 20);
    activate(s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return activity->engine().top() > activityTop; }, 3000))
        << activity->engine().top();
    // The page as the user sees it once the grid's layout timer has looked
    // at it, whenever its tick comes: without a horizontal bar one more row
    // is in view, so the last page starts one row earlier.
    activity->Timer1_Timer();
    EXPECT_EQ(activity->engine().top(), activity->gridShowsHBar() ? 20 : 19);
}
