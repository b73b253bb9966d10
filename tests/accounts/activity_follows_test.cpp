// The accounts screen's activity keeps to the account the screen shows at
// every turn (a step, a pick from the list, an add, a cancel, a save; the
// same account saved or cancelled keeps the user's filter and order), and
// coming to the front shows what other screens changed meanwhile, except in
// posting mode, whose ticks stay as they are.
#include "AccountScreenFixture.h"
#include "expenditures/frmExpenditures.h"
#include "grids/SortSearch.h"
#include "ui/DisplayText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <functional>

using namespace account_test;

namespace {

struct ActivityFollows : AccountScreen {
    // The activity's descriptions, in the order the list holds them.
    static QStringList descriptions(frmAccounts* s)
    {
        const grids::ListEngine& e = s->activity()->engine();
        const int c = int(e.headers().indexOf("Description"));
        QStringList out;
        for (int p = 0; p < e.count(); ++p) out << e.rowCells(p).value(c);
        return out;
    }
    void activate(QWidget* screen)
    {
        mdi.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(screen->parentWidget()));
        QTest::qWait(20);
    }
    // Sorts the activity by Description, A to Z, through its panel.
    static void sortByDescription(frmAccounts* s)
    {
        s->cmdSortGrid->click();
        grids::SortSearch& p = s->sortSearch();
        p.Combo1->setCurrentIndex(p.Combo1->findText("Description"));
        p.Combo1_Click();
        p.cmdSort1->click();
    }
};

} // namespace

TEST_F(ActivityFollows, TheActivityShowsTheAccountShownAtEveryTurn)
{
    addAccount(file(), "Bank", "Checking", cur("20"));
    addAccount(file(), "Card", "Credit", cur("50"));
    addRow(file(), "Bank", cur("1"), "Tea");
    addRow(file(), "Card", cur("3.5"), "Pens");   // one date: the order entered
    addRow(file(), "Card", cur("10"), "Ink");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Bank");
    EXPECT_EQ(descriptions(s), QStringList{"Tea"});

    // A step shows the next account's rows, newest first.
    s->cmdFindNext_Click();
    EXPECT_EQ(s->shownDesignation(), "Card");
    EXPECT_EQ(descriptions(s), (QStringList{"Pens", "Ink"}));

    // A sort of the user's is dropped when the account is shown again after a cancel.
    sortByDescription(s);
    ASSERT_EQ(descriptions(s), (QStringList{"Ink", "Pens"}));
    s->AltKey(Qt::Key_A);
    EXPECT_EQ(s->shownDesignation(), "");
    EXPECT_EQ(descriptions(s), QStringList{});
    s->AltKey(Qt::Key_N);
    EXPECT_EQ(s->shownDesignation(), "Card");
    EXPECT_EQ(descriptions(s), (QStringList{"Pens", "Ink"}));

    // An edit of the same account cancelled keeps the user's order.
    sortByDescription(s);
    type(s->txtName, "First Bank");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->AltKey(Qt::Key_N);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(descriptions(s), (QStringList{"Ink", "Pens"}));

    // A renamed account saved shows its rows under the new designation, newest first.
    type(s->txtDesignation, "Visa");
    s->AltKey(Qt::Key_S);
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(s->shownDesignation(), "Visa");
    EXPECT_EQ(descriptions(s), (QStringList{"Pens", "Ink"}));

    // A new account saved shows its own, empty, activity.
    s->AltKey(Qt::Key_A);
    type(s->txtDesignation, "Cash Box");
    s->AltKey(Qt::Key_S);
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(s->shownDesignation(), "Cash Box");
    EXPECT_EQ(descriptions(s), QStringList{});
}

// A pick from the designation list, with the arrow keys or from the open
// list, shows the picked account and its rows; it starts no edit and takes no lock.
TEST_F(ActivityFollows, APickFromTheDesignationListShowsThePickedAccount)
{
    addAccount(file(), "Bank", "Checking", cur("20"));
    addAccount(file(), "Card", "Credit", cur("50"));
    addRow(file(), "Bank", cur("1"), "Tea");
    addRow(file(), "Card", cur("10"), "Ink");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const auto pickedFromTheList = [s](const QString& name) {
        s->cboAccount->showPopup();
        QAbstractItemView* view = s->cboAccount->view();
        const QModelIndex at = view->model()->index(s->cboAccount->findText(name), 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QTest::qWait(20);
    };
    const auto byArrowKey = [s](const QString&) {
        s->cboAccount->setFocus();
        QTest::keyClick(s->cboAccount, s->cboAccount->currentText() == "Bank" ? Qt::Key_Down : Qt::Key_Up);
    };
    for (const auto& [how, pick] : {std::pair{"from the list", std::function<void(const QString&)>(pickedFromTheList)},
                                    std::pair{"by arrow key", std::function<void(const QString&)>(byArrowKey)}}) {
        for (const auto& [name, row] : {std::pair{"Card", "Ink"}, std::pair{"Bank", "Tea"}}) {
            if (s->txtDesignation->text() == name) s->AltKey(s->txtDesignation->text() == "Bank" ? Qt::Key_X : Qt::Key_V);
            pick(name);
            EXPECT_EQ(s->mode, app::Mode::Browse) << how << " " << name;
            EXPECT_EQ(s->txtDesignation->text(), name) << how;
            EXPECT_EQ(s->shownDesignation(), name) << how;
            EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur(QString(name) == "Bank" ? "20" : "50"))) << how;
            EXPECT_EQ(descriptions(s), QStringList{row}) << how;
            EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Accounts WHERE [Select] IS NOT NULL").toInt(), 0) << how;
            if (s->mode != app::Mode::Browse) s->AltKey(Qt::Key_N);
        }
    }
    // A designation renamed elsewhere since the list was read: said, and the first account shown with its rows.
    two->state.gDatabase->execute("UPDATE Accounts SET Designation = 'Bank 2' WHERE Designation = 'Bank'");
    two->state.gDatabase->execute("UPDATE Expenditures SET Account = 'Bank 2' WHERE Account = 'Bank'");
    s->AltKey(Qt::Key_X);
    ASSERT_EQ(s->txtDesignation->text(), "Card");
    prompt.clear();
    pickedFromTheList("Bank");
    EXPECT_EQ(prompt.lastText(), "Unable to find the selected Designation");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtDesignation->text(), "Bank 2");
    EXPECT_EQ(s->shownDesignation(), "Bank 2");
    EXPECT_EQ(descriptions(s), QStringList{"Tea"});
}

TEST_F(ActivityFollows, ComingToTheFrontShowsWhatChangedMeanwhileButPostingKeepsItsTicks)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "Ink");
    addRow(file(), "Checking", cur("2.5"), "Tea");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    sortByDescription(s);
    ASSERT_EQ(descriptions(s), (QStringList{"Ink", "Tea"}));
    mdi.action("mnuExpendituresGrid")->trigger();
    QTest::qWait(20);
    auto* list = mdi.screen(app::screens::GridExpenditures);
    ASSERT_NE(list, nullptr);

    // Another workstation's expenditure shows as the screen comes back, in the user's order.
    addRow(*two->state.gDatabase, "Checking", cur("4"), "Paper");
    activate(s);
    EXPECT_EQ(descriptions(s), (QStringList{"Ink", "Paper", "Tea"}));

    // Posting: coming back keeps the ticks and reads nothing anew.
    s->AltKey(Qt::Key_P);
    ASSERT_TRUE(s->posting());
    grids::ListView* v = s->activity();
    const int tick = int(v->headerTexts().indexOf("Posted"));
    v->MSFlexGrid1_Click(rowOf(s, a), tick);
    ASSERT_EQ(v->gridText(rowOf(s, a), tick), "x");
    activate(list);
    addRow(*two->state.gDatabase, "Checking", cur("7"), "Stamps");
    activate(s);
    EXPECT_TRUE(s->posting());
    EXPECT_EQ(v->gridText(rowOf(s, a), tick), "x");
    EXPECT_EQ(descriptions(s), (QStringList{"Ink", "Paper", "Tea"}));
    s->AltKey(Qt::Key_S);
    EXPECT_FALSE(s->posting());
    EXPECT_EQ(posted(a), "YES");
}

// The account shown renamed (or deleted) on another workstation: the timed
// refresh has the activity follow it while the user types, in a screen in
// front of the accounts screen or in its own filter panel. The box typed in
// keeps the focus (its screen stays in front with its edit, the panel stays
// open), and the keys typed next go on into it.
TEST_F(ActivityFollows, FollowingARenameTakesNotTheFocusFromTheBoxTypedIn)
{
    const qint64 bank = addAccount(file(), "Bank", "Checking", cur("100"));
    addRow(file(), "Bank", cur("1"), "Tea");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(descriptions(s), QStringList{"Tea"});
    mdi.action("mnuExpenditures")->trigger();
    QTest::qWait(20);
    auto* e = mdi.findChild<expenditures::frmExpenditures*>("frmExpenditures");
    ASSERT_NE(e, nullptr);
    auto* front = qobject_cast<QMdiSubWindow*>(e->parentWidget());
    ASSERT_EQ(mdi.mdiArea()->activeSubWindow(), front);

    struct Case {
        const char* where;
        QLineEdit* box;
        std::function<void()> start;    // brings the box forward, with the focus in it
        std::function<void()> still;    // what stays as it was after the refresh
    };
    const Case cases[] = {
        {"a screen in front", e->txtRemarks, [] {},
         [&] {
             EXPECT_EQ(mdi.mdiArea()->activeSubWindow(), front);
             EXPECT_EQ(e->mode, app::Mode::Edit);
         }},
        {"the filter panel", s->sortSearch().txtValue,
         [&] {
             activate(s);
             s->cmdSortGrid->click();
         },
         [&] { EXPECT_TRUE(s->frmPopupSort->isVisible()); }},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.start();
        type(c.box, "abc");
        AccountBook book{two->state.gDatabase, two->state.identity};
        ASSERT_TRUE(two->state.locks().takeLock("Accounts", bank));
        AccountFields f;
        f.designation = QString("Bank %1").arg(++n);
        f.balance = f.balanceFilled = cur("100");
        f.balanceWasFilled = true;
        ASSERT_TRUE(book.save(AccountMode::Edit, bank, f).ok());
        static_cast<app::RecordScreen*>(s)->TimerTick();   // the screen's refresh timer
        ASSERT_EQ(s->shownDesignation(), f.designation);
        ASSERT_EQ(descriptions(s), QStringList{"Tea"});

        c.still();
        ASSERT_EQ(QApplication::focusWidget(), c.box);
        QTest::keyClicks(QApplication::focusWidget(), "def");
        EXPECT_EQ(c.box->text(), "abcdef");
        if (c.box == e->txtRemarks) {
            e->cmdSave_Click();
            EXPECT_EQ(file().scalar("SELECT Remarks FROM Expenditures").toString(), "abcdef");
        }
    }
}
