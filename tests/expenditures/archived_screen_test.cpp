// The archived expenditure screen while another workstation works on the
// archive: what its five-second re-read shows and leaves, when an empty
// archive closes the inputs, and when the destination and Other lists are
// read again. Driven in the main window, the ticks called as the timer calls them.
#include "ExpenditureWindow.h"
#include "app/MainMDI.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "program/ScreenCatalogue.h"
#include "support/Pictures.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace expenditures;
using namespace expenditure_test;

namespace {

const char* const kArchive = "ExpendituresArchive";

struct ArchivedScreen : ExpenditureWindow {
    data::Database& elsewhere() { return *two->state.gDatabase; }
    frmExpenditures* open(const char* command = "mnuExpendituresArchive") { return openBy(command); }
    // The user goes to the entry screen and comes back through the menu.
    frmExpenditures* comeBack()
    {
        open("mnuExpenditures");
        return open();
    }
    qint64 archived(const QString& description, const QString& category, const QString& destination = {})
    {
        const qint64 idx = addRow(file(), "", cur("1"), description, kArchive);
        file().execute("UPDATE ExpendituresArchive SET Category = ?, Destination = ? WHERE [Index] = ?",
                       {category, destination.isEmpty() ? QVariant() : QVariant(destination), idx});
        return idx;
    }
    static std::string listed(const QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out.join(" | ").toStdString();
    }
};

} // namespace

// An empty archive stays empty on the screen when rows arrive meanwhile:
// the re-read only empties it again. The next activation shows them.
TEST_F(ArchivedScreen, RowsArchivedElsewhereWaitForTheNextActivation)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->txtDate->isEnabled());
    addRow(elsewhere(), "", cur("1"), "Bread", kArchive);
    s->TimerTick();
    EXPECT_EQ(s->txtDescription->text().toStdString(), "");
    EXPECT_FALSE(s->cmdFindNext->isEnabled());
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    EXPECT_TRUE(s->cmdGrid->isEnabled());

    s = comeBack();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->txtDescription->text().toStdString(), "Bread");
    EXPECT_TRUE(s->cmdFindNext->isEnabled());
}

// A screen that has seen an empty archive shows an expenditure archived
// elsewhere since with its inputs open, whichever way the user comes back:
// the row can be corrected there and then, without closing the screen.
TEST_F(ArchivedScreen, ARowArchivedElsewhereWhileEmptyIsShownReadyToCorrect)
{
    struct Way {
        const char* name;
        std::function<frmExpenditures*(ArchivedScreen&, qint64)> comeBack;
    };
    const std::vector<Way> ways = {
        {"the Screens menu", [](ArchivedScreen& t, qint64) { return t.comeBack(); }},
        {"the archive list's Go To",
         [](ArchivedScreen& t, qint64 row) -> frmExpenditures* {
             t.mdi.action("mnuExpendituresArchiveGrid")->trigger();
             auto* list = t.mdi.findChild<GridExpenditures*>();
             if (!list || !QTest::qWaitFor([&] { return list->gridRows() > 1; })) return nullptr;
             for (int r = 1; r < list->gridRows(); ++r)
                 if (list->gridText(r, 1).trimmed() == QString::number(row)) list->view().MSFlexGrid1_Click(r, 3);
             list->cmdGoTo_Click();
             frmExpenditures* s = nullptr;
             const bool shown = QTest::qWaitFor([&] {
                 s = t.mdi.findChild<frmExpenditures*>("frmExpendituresArchive");
                 return s && s->shownIndex() == row;
             });
             return shown ? s : nullptr;
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        file().execute("DELETE FROM ExpendituresArchive");
        auto* s = open();
        ASSERT_NE(s, nullptr);
        ASSERT_FALSE(s->txtRemarks->isEnabled());

        // Another workstation archives an expenditure.
        const qint64 spent = addRow(elsewhere(), "", cur("4"), "Stamps");
        const auto moved = ExpenditurePosting(two->state.gDatabase, two->state.identity).archive(spent);
        ASSERT_TRUE(moved.ok());

        s = way.comeBack(*this, moved.index);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->shownIndex(), moved.index);
        for (QWidget* w : std::initializer_list<QWidget*>{s->txtDate, s->txtDescription, s->txtRemarks, s->txtTax,
                                                          s->cboOther, s->option("optAd"), s->cmdOpenGrid, s->cmdDateOpen})
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

        QTest::keyClicks(s->txtRemarks, "s");
        EXPECT_EQ(s->mode, app::Mode::Edit);
        QTest::keyClick(s->txtRemarks, Qt::Key_S, Qt::AltModifier);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(file().scalar("SELECT Remarks FROM ExpendituresArchive WHERE [Index] = ?", {moved.index}).toString(), "s");
        s->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !mdi.findChild<frmExpenditures*>("frmExpendituresArchive"); }));
    }
}

// The re-read of the shown row sets the category another workstation gave
// it: a row without one leaves the Other box as it stands; any other text,
// blanks included, is an Other text.
TEST_F(ArchivedScreen, TheRereadCategoryAndTheOtherBox)
{
    struct Case {
        const char* name;
        QVariant stored;
        const char* option;   // "" for none
        const char* other;
    };
    const Case cases[] = {
        {"null", QVariant(), "", "Deposit"},
        {"empty", QString(""), "", "Deposit"},
        {"blanks", QString("   "), "optOther", "   "},
        {"another case", QString("advertising"), "optOther", "advertising"},
        {"a fixed text", QString("Travel"), "optTravel", ""},
        {"another Other text", QString("Grants"), "optOther", "Grants"},
    };
    const qint64 row = archived("Bread", "Deposit");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file().execute("UPDATE ExpendituresArchive SET Category = 'Deposit' WHERE [Index] = ?", {row});
        s->TimerTick();
        ASSERT_EQ(s->chosenOption(), "optOther");
        ASSERT_EQ(s->cboOther->currentText(), "Deposit");
        elsewhere().execute("UPDATE ExpendituresArchive SET Category = ? WHERE [Index] = ?", {c.stored, row});
        prompt.clear();
        s->TimerTick();
        EXPECT_EQ(s->chosenOption().toStdString(), c.option);
        EXPECT_EQ(s->cboOther->currentText().toStdString(), c.other);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(prompt.texts(), QStringList());
    }
}

// A category of blanks is shown as an Other text when the row is shown too.
TEST_F(ArchivedScreen, ACategoryOfBlanksIsAnOtherText)
{
    archived("Bread", "  ");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->chosenOption().toStdString(), "optOther");
    EXPECT_EQ(s->cboOther->currentText().toStdString(), "  ");
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

// The last archived row deleted elsewhere: the re-read tells it and empties
// the screen, whose inputs stay open until it is activated again. A delete
// on the screen itself closes them at once.
TEST_F(ArchivedScreen, TheLastRowDeletedElsewhereClosesTheInputsOnlyAtTheNextActivation)
{
    const qint64 row = archived("Bread", "Supplies");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDescription->text(), "Bread");
    elsewhere().execute("DELETE FROM ExpendituresArchive WHERE [Index] = ?", {row});
    prompt.clear();
    s->TimerTick();
    EXPECT_EQ(prompt.texts(), QStringList{"Record has been deleted or archived by another screen or user."});
    EXPECT_EQ(s->txtDescription->text().toStdString(), "");
    EXPECT_EQ(s->chosenOption(), "");
    for (QPushButton* b : {s->cmdDelete, s->cmdFindNext, s->cmdFindPrev, s->cmdPrint}) EXPECT_FALSE(b->isEnabled());
    EXPECT_EQ(s->mode, app::Mode::Browse);
    for (QWidget* w : std::initializer_list<QWidget*>{s->txtDate, s->txtDescription, s->txtTax, s->cboOther,
                                                      s->cboDestination, s->option("optAd"), s->cmdOpenGrid})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    s = comeBack();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->txtDate->isEnabled());
    EXPECT_FALSE(s->option("optAd")->isEnabled());

    // Deleted here: closed at once.
    s->close();
    QTest::qWait(20);
    archived("Cake", "Supplies");
    s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->txtDate->isEnabled());
    prompt.answers = {ui::Answer::Yes};
    s->cmdDelete_Click();
    EXPECT_EQ(s->txtDescription->text().toStdString(), "");
    EXPECT_FALSE(s->txtDate->isEnabled());
    EXPECT_FALSE(s->option("optAd")->isEnabled());
}

// The destination and Other lists are read when the screen opens and after
// each save; a delete, a re-read and an activation leave them as they were.
TEST_F(ArchivedScreen, TheDestinationAndOtherListsAreReadOnOpeningAndAfterASave)
{
    archived("Apples", "Deposit", "Airport");
    archived("Bread", "In-Town Travel", "Bank");
    archived("Cake", "Grants");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDescription->text(), "Apples");
    const std::string destinations = "Airport | Bank", others = "Deposit | Grants";
    ASSERT_EQ(listed(s->cboDestination), destinations);
    ASSERT_EQ(listed(s->cboOther), others);

    prompt.answers = {ui::Answer::Yes};
    s->cmdDelete_Click();
    ASSERT_EQ(s->txtDescription->text(), "Bread");
    EXPECT_EQ(listed(s->cboDestination), destinations);
    EXPECT_EQ(listed(s->cboOther), others);

    archived("Dates", "Rent", "Court");
    s->TimerTick();
    s = comeBack();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(listed(s->cboDestination), destinations);
    EXPECT_EQ(listed(s->cboOther), others);

    // A save reads both again from the archive as it now stands.
    ASSERT_EQ(s->txtDescription->text(), "Bread");
    s->txtRemarks->setFocus();
    QTest::keyClicks(s->txtRemarks, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdSave_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(listed(s->cboDestination), "Bank | Court");
    EXPECT_EQ(listed(s->cboOther), "Grants | Rent");
}

// On both screens the travel frame's top rule does not run through the
// "In-Town Travel" option beside it (the archived screen's frame starts level
// with the option).
TEST_F(ArchivedScreen, TheTravelFramesRuleStaysBehindInTownTravel)
{
    archived("Taxi", "In-Town Travel", "Court");
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(command);
        frmExpenditures* s = open(command);
        ASSERT_NE(s, nullptr);
        testing_support::keepPicture(*s, QString(command) + "-category.png");
        QGroupBox* category = s->Frame1;
        auto* travel = category->findChild<QGroupBox*>("Frame2");
        auto* inTown = category->findChild<QRadioButton*>("optAutoTravel");
        ASSERT_TRUE(travel && inTown);
        // Where the travel frame's rule passes the option, the option covers it.
        if (travel->y() < inTown->geometry().bottom() && travel->geometry().intersects(inTown->geometry())) {
            EXPECT_TRUE(inTown->autoFillBackground());
            const QObjectList order = category->children();
            EXPECT_GT(order.indexOf(inTown), order.indexOf(travel)) << "the option lies behind the travel frame";
        }
    }
}
