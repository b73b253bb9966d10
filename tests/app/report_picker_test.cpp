// The record screens' report picker: the screen's own reports, then the
// report folder's files, the stored choice current and kept in the settings.
#include "app/ReportPicker.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

// Members are destroyed in reverse order, so the screen and its child buttons go before the
// workstation whose state the picker was given.
struct PickerScreen {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    QWidget screen;
    QPushButton* print = new QPushButton("Print", &screen);
    QPushButton* popup = new QPushButton("^", &screen);
    app::ReportPicker* picker = nullptr;

    explicit PickerScreen(const QStringList& files)
    {
        // The folder is filled before the picker is built. The files are empty, since the tests
        // look only at their names.
        QDir().mkpath(env.folder() + "/Data Reports/Things");
        for (const QString& f : files) {
            QFile file(env.folder() + "/Data Reports/Things/" + f);
            file.open(QIODevice::WriteOnly);
        }
        // Leaves 400 pixels above the button for the list to open into.
        popup->move(200, 400);
        // The first text is the settings name that stored() reads back. The folder is given
        // relative to the test environment's folder.
        picker = new app::ReportPicker(ws->state, {"DataReportsThings", {"Things.dsr", "Summary.rpt"}, "Data Reports/Things", 1000},
                                       print, popup, &screen);
        screen.resize(800, 600);
        // A child widget counts as visible only while its window is shown, so the isVisible checks
        // depend on this.
        screen.show();
    }
    QStringList rows() const
    {
        QStringList out;
        for (int r = 0; r < picker->rowCount(); ++r) out << picker->item(r, 0)->text();
        return out;
    }
    QString stored() const { return ws->settings->read("Reports", "Dictalyne", "DataReportsThings", ""); }
};

} // namespace

TEST(ReportPicker, ListsTheScreensReportsThenTheFolderAndKeepsOnlyAListedChoice)
{
    // One row of the table: what the settings hold before the fill, and what the picker must show
    // and choose after it.
    struct Case {
        const char* what;
        QString stored;      // "" : nothing stored
        QString current;     // the row made current
        QString after;       // the stored choice after the fill
    };
    const Case cases[] = {
        {"nothing stored: the first report", "", "Things.dsr", "Things.dsr"},
        {"a folder report stored", "Mine.rpt", "Mine.rpt", "Mine.rpt"},
        {"a report gone from the folder", "Gone.rpt", "", "Things.dsr"},
    };
    for (const Case& c : cases) {
        // A new screen for each case keeps one case's stored choice out of the next.
        PickerScreen s({"Mine.rpt", "notes.txt", "picture.png"});
        // Written before fill(), so the choice is already there when the list is built.
        if (!c.stored.isEmpty()) s.ws->settings->write("Reports", "Dictalyne", "DataReportsThings", c.stored);
        s.picker->fill();
        EXPECT_EQ(s.rows().mid(0, 2), (QStringList{"Things.dsr", "Summary.rpt"})) << c.what;
        // Two own reports and three files would make five rows; four are expected because
        // picture.png is left out while notes.txt is listed.
        EXPECT_EQ(s.rows().size(), 4) << c.what;
        // Only membership is checked, so the order of the folder's files is left open.
        EXPECT_TRUE(s.rows().contains("Mine.rpt") && s.rows().contains("notes.txt")) << c.what;
        // No current row reads as an empty text. That is the Gone.rpt case: no row is marked, yet
        // the choice falls back to Things.dsr.
        EXPECT_EQ(s.picker->currentRow() >= 0 ? s.rows().at(s.picker->currentRow()) : QString(), c.current) << c.what;
        EXPECT_EQ(s.picker->choice(), c.after) << c.what;
        EXPECT_EQ(s.print->toolTip(), "Print " + c.after) << c.what;
        // The open list ends above the print buttons.
        EXPECT_LT(s.picker->geometry().bottom(), s.popup->y()) << c.what;
    }
}

TEST(ReportPicker, ThePopupButtonOpensTheListAndARowClickedBecomesTheChoice)
{
    PickerScreen s({"Mine.rpt"});
    s.picker->fill();
    // Filling the list does not open it.
    EXPECT_FALSE(s.picker->isVisible());
    QTest::mouseClick(s.popup, Qt::LeftButton);
    ASSERT_TRUE(s.picker->isVisible());
    EXPECT_EQ(s.rows().at(s.picker->currentRow()), "Things.dsr");
    const int mine = int(s.rows().indexOf("Mine.rpt"));
    // The click goes to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates.
    QTest::mouseClick(s.picker->viewport(), Qt::LeftButton, {}, s.picker->visualItemRect(s.picker->item(mine, 0)).center());
    EXPECT_FALSE(s.picker->isVisible());
    EXPECT_EQ(s.stored(), "Mine.rpt");
    EXPECT_EQ(s.print->toolTip(), "Print Mine.rpt");
    QTest::mouseClick(s.popup, Qt::LeftButton);
    // Opening again marks the row just chosen, no longer the first one.
    EXPECT_EQ(s.rows().at(s.picker->currentRow()), "Mine.rpt");
    // Pressing the button while the list is open closes it.
    QTest::mouseClick(s.popup, Qt::LeftButton);
    EXPECT_FALSE(s.picker->isVisible());
}
