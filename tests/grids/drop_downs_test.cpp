// A screen's drop-down lists described by rows: what the button, a pick and
// the focus do, whatever the list holds.
#include "grids/DropDowns.h"

#include "data/DbError.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

using grids::DropDownRows;
using grids::PickCheck;

namespace {

// One list of "Row 1" .. "Row n" (keys 101 ..) under a box, with another box beside it.
struct Screen {
    // Declared first because the controls below take it as their parent while they are being
    // built.
    QWidget screen;
    QLineEdit* box = new QLineEdit(&screen);
    QPushButton* button = new QPushButton(&screen);
    QLineEdit* other = new QLineEdit(&screen);
    QPushButton* keeps = new QPushButton(&screen);
    int count = 3;
    bool readFails = false;
    std::optional<PickCheck> check;   // none: the row has no check
    bool checkFails = false;
    bool writes = true;
    QStringList events;
    grids::DropDowns* lists = nullptr;

    Screen()
    {
        screen.resize(600, 600);
        grids::DropDownList row{"gridDropDown", "VScroll1", button, box, {0, 300, 3000, 3000, 300},
            [this] {
                // Thrown while the list is being opened; the handler given to DropDowns below
                // records it as "told", and the list stays closed.
                if (readFails) throw data::DbError(3044, "the file is gone");
                return DropDownRows{count, 1};
            },
            [](const std::vector<int>& positions) {
                // Positions count from 0, so position 1 becomes "Row 2" with key 102. That is also
                // the row the list opens on.
                QList<grids::PickerRow> out;
                for (int p : positions) out.push_back({QString("Row %1").arg(p + 1), 101 + p});
                return out;
            },
            [this](const QString& text, qint64) {
                // Returning false says that nothing was written, and the load that normally
                // follows is then left out.
                events << "write " + text;
                box->setText(text);
                return writes;
            },
            [this](qint64 key) { events << QString("load %1").arg(key); }};
        // Runs for each pick of a record and answers Take when no other answer is set. It logs
        // before it throws, so an unreadable record still shows "check 102" ahead of the message.
        row.check = [this](qint64 key) {
            events << QString("check %1").arg(key);
            if (checkFails) throw data::DbError(3044, "the file is gone");
            return check.value_or(PickCheck::Take);
        };
        row.gone = [this] { events << "gone"; };
        lists = new grids::DropDowns(&screen, &screen, {row}, [this](const data::DbError& e) { events << "told " + e.text(); });
        lists->alsoKeepOpen({keeps});
        screen.show();
        // Only an active window has a focus widget, which the tests ask for.
        QApplication::setActiveWindow(&screen);
        // EXPECT and not ASSERT, because an ASSERT returns from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }
    QTableWidget* grid() const { return lists->picker(0).grid(); }
    void clickRow(int row)
    {
        // visualRect gives viewport coordinates, so the click has to go to the viewport and not to
        // the grid itself.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, grid()->visualRect(grid()->model()->index(row, 1)).center());
    }
};

} // namespace

TEST(DropDowns, TheButtonOpensTheListOnItsRowAndClosesItIntoTheBox)
{
    Screen s;
    QTest::mouseClick(s.button, Qt::LeftButton);
    ASSERT_TRUE(s.lists->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), s.grid());
    EXPECT_EQ(s.lists->picker(0).text(s.grid()->currentRow()), "Row 2");
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_FALSE(s.lists->isOpen());
    EXPECT_EQ(QApplication::focusWidget(), s.box);

    s.readFails = true;
    QTest::mouseClick(s.button, Qt::LeftButton);
    EXPECT_FALSE(s.lists->isOpen());
    // The whole log is compared, which also proves that closing the list with the button picked
    // nothing: no check, write or load came before the failed read.
    EXPECT_EQ(s.events, QStringList({"told the file is gone"}));
}

TEST(DropDowns, APickGoesAsItsRowSays)
{
    // The log shows how far a pick gets through check, write and load before something stops it. A
    // false focusInBox means that the focus is not examined, not that it must be elsewhere.
    struct {
        const char* what;
        int count;
        std::optional<PickCheck> check;
        bool checkFails, writes;
        QStringList events;
        bool focusInBox;
    } const cases[] = {
        {"taken", 3, std::nullopt, false, true, {"check 102", "write Row 2", "load 102"}, true},
        {"a list of no record", 0, std::nullopt, false, true, {}, true},
        {"nothing to take", 3, PickCheck::Nothing, false, true, {"check 102"}, true},
        {"gone meanwhile", 3, PickCheck::Gone, false, true, {"check 102", "gone"}, true},
        {"unreadable", 3, std::nullopt, true, true, {"check 102", "told the file is gone"}, false},
        {"nothing written", 3, std::nullopt, false, false, {"check 102", "write Row 2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new screen for each case, so the log starts empty and no text or focus is left from
        // the case before.
        Screen s;
        s.count = c.count;
        s.check = c.check;
        s.checkFails = c.checkFails;
        s.writes = c.writes;
        QTest::mouseClick(s.button, Qt::LeftButton);
        ASSERT_TRUE(s.lists->isOpen());
        // Row 2 normally, whose key is 102; with no records there is no second row, so the first
        // is clicked, and it must close the list without calling anything.
        s.clickRow(c.count == 0 ? 0 : 1);
        EXPECT_FALSE(s.lists->isOpen());
        EXPECT_EQ(s.events, c.events);
        if (c.focusInBox) EXPECT_EQ(QApplication::focusWidget(), s.box);
    }
}

TEST(DropDowns, EnterPicksTheHighlightedRow)
{
    Screen s;
    QTest::mouseClick(s.button, Qt::LeftButton);
    // The list opens on Row 2, so one step down reaches Row 3, key 103. Enter then goes through
    // the same check, write and load as a click.
    QTest::keyClick(s.grid(), Qt::Key_Down);
    QTest::keyClick(s.grid(), Qt::Key_Return);
    EXPECT_FALSE(s.lists->isOpen());
    EXPECT_EQ(s.events, QStringList({"check 103", "write Row 3", "load 103"}));
    EXPECT_EQ(s.box->text(), "Row 3");
}

TEST(DropDowns, AnotherControlTakingTheFocusClosesTheList)
{
    Screen s;
    // The list's own box closes it too; only its button and the control named in alsoKeepOpen
    // leave it open.
    for (auto [to, staysOpen] : {std::pair<QWidget*, bool>{s.other, false}, {s.box, false}, {s.button, true}, {s.keeps, true}}) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        ASSERT_TRUE(s.lists->isOpen());
        // The focus is moved directly, without a click, so the button's own opening and closing
        // plays no part.
        to->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(s.lists->isOpen(), staysOpen) << to->metaObject()->className();
        // Two of the cases leave the list open, and the button click that starts the next pass
        // would then close it instead of opening it.
        s.lists->close();
    }
}
