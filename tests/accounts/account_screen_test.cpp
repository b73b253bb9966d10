// The accounts screen inside the main window, driven as a user drives it:
// the rename carried into both expenditure tables, an account row held by a
// second workstation, posting mode beside a second workstation, the status
// pop-up's figures and the summary printout's rows.
#include "ui/Notice.h"
#include "AccountScreenFixture.h"
#include "support/BusyFile.h"
#include <QTimerEvent>
#include "../grids/GridFixtures.h"
#include "accounts/frmAccounts.h"
#include "app/MainMDI.h"
#include "grids/ListView.h"
#include "program/ScreenCatalogue.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"
#include "support/Pictures.h"
#include "support/Regions.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace account_test;

TEST_F(AccountScreen, RenameIsCarriedIntoBothExpenditureTables)
{
    addAccount(file(), "Card", "Credit", cur("50"));
    const qint64 a = addRow(file(), "Card", cur("10"), "Ink");
    const qint64 b = addRow(file(), "Card", cur("5"), "Pens", "ExpendituresArchive");
    addRow(file(), "Other", cur("1"), "Tea");
    EXPECT_TRUE(mdi.action("mnuAccounts")->isEnabled());
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->txtDesignation->text(), "Card");
    EXPECT_EQ(s->activity()->engine().count(), 1);
    type(s->txtDesignation, "Visa");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    s->cmdSave_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(file().scalar("SELECT Account FROM Expenditures WHERE [Index] = ?", {a}).toString(), "Visa");
    EXPECT_EQ(file().scalar("SELECT Account FROM ExpendituresArchive WHERE [Index] = ?", {b}).toString(), "Visa");
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE Account = 'Other'").toInt(), 1);
    EXPECT_EQ(s->activity()->engine().count(), 1);
    EXPECT_TRUE(file().scalar("SELECT [Select] FROM Accounts").isNull());
    // The stored balance is kept while the box still shows what it was filled with.
    EXPECT_EQ(show(balance(file(), "Visa")), "50.00");
}

// A designation changed only in its letter case is a change like any other:
// the box keeps the capitals when it is left, and Save stores them.
TEST_F(AccountScreen, ADesignationChangedOnlyInCaseIsSavedAsTyped)
{
    const qint64 one = addAccount(file(), "Account 01", "Checking", cur("10"));
    addAccount(file(), "Account 02", "Checking", cur("20"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Account 01");
    type(s->txtDesignation, "ACCOUNT 01");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    QTest::keyClick(s->txtDesignation, Qt::Key_Tab);
    EXPECT_EQ(s->txtDesignation->text(), "ACCOUNT 01");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(file().scalar("SELECT Designation FROM Accounts WHERE [Index] = ?", {one}).toString(), "ACCOUNT 01");
    EXPECT_EQ(s->txtDesignation->text(), "ACCOUNT 01");
}

TEST_F(AccountScreen, AnAccountHeldElsewhereCannotBeEditedOrDeleted)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    two->state.gDatabase->execute("UPDATE Accounts SET [Select] = 'BETA'");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->lblStatus()->isVisible());
    type(s->txtBalance, "5");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(prompt.lastText(), "Record is currently locked by Computer: BETA.");
    s->cmdDelete_Click();
    EXPECT_EQ(prompt.lastText(), "Record is currently locked by Computer: BETA.");
    EXPECT_EQ(show(balance(file(), "Checking")), "100.00");
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Accounts").toInt(), 1);
}

// A save refills the designation list with what the file holds now (a name
// another workstation added too), keeping the name shown and choosing no
// entry; leaving the box then re-picks the same account: no message, no edit.
TEST_F(AccountScreen, LeavingTheListRefilledByASaveChangesNothing)
{
    addAccount(file(), "Card", "Credit", cur("50"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Card");
    addAccount(*two->state.gDatabase, "Bank", "Checking", cur("20"));
    type(s->txtDesignation, "Visa");
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    QStringList names;
    for (int i = 0; i < s->cboAccount->count(); ++i) names << s->cboAccount->itemText(i);
    names.sort();
    EXPECT_EQ(names, QStringList({"Bank", "Visa"}));
    EXPECT_EQ(s->cboAccount->currentIndex(), -1);
    EXPECT_EQ(s->txtDesignation->text(), "Visa");

    prompt.clear();
    s->cboAccount->setFocus();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(s->cboAccount, &out);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtDesignation->text(), "Visa");
    EXPECT_EQ(s->shownDesignation(), "Visa");
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Accounts WHERE [Select] IS NOT NULL").toInt(), 0);
}

// The timed refresh that finds the shown account gone elsewhere shows another
// one, and the activity shows that account's rows, not the gone one's.
TEST_F(AccountScreen, TheActivityFollowsTheAccountTheRefreshShows)
{
    addAccount(file(), "Card", "Credit", cur("50"));
    addAccount(file(), "Bank", "Checking", cur("20"));
    const qint64 ink = addRow(file(), "Card", cur("10"), "Ink");
    addRow(file(), "Card", cur("3"), "Pens");
    addRow(file(), "Bank", cur("1"), "Tea");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Bank");
    ASSERT_EQ(s->activity()->engine().count(), 1);
    two->state.gDatabase->execute("DELETE FROM Accounts WHERE Designation = 'Bank'");
    static_cast<app::RecordScreen*>(s)->TimerTick();     // the screen's refresh timer
    EXPECT_EQ(s->txtDesignation->text(), "Card");
    EXPECT_EQ(s->shownDesignation(), "Card");
    EXPECT_EQ(s->activity()->engine().count(), 2);
    EXPECT_GT(rowOf(s, ink), 0);
}

// The sort panel gives its "Sort Options" box the room the list screens give theirs.
TEST_F(AccountScreen, SortOptionsHaveRoom)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    auto* text = s->findChild<QRadioButton*>("optText");
    auto* numeric = s->findChild<QRadioButton*>("optNumeric");
    ASSERT_TRUE(text && numeric);
    const QStringList cramped = gridtest::sortOptionsCramped(text, numeric);
    EXPECT_TRUE(cramped.isEmpty()) << cramped.join("; ").toStdString();
}

// The record area as designed: the designation along the top, the type frame
// and the figures down the left, the institution's address in its frame at
// the right; the activity's commands in their own frame above the activity.
TEST_F(AccountScreen, TheRecordAreaAndTheActivityCommandsStandInTheirPlaces)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    // Where a control stands on the screen, in pixels.
    const auto at = [s](const QWidget* w) { return QRect(w->mapTo(s, QPoint(0, 0)), w->size()); };
    const auto frameTitled = [s](const QString& title) -> QGroupBox* {
        for (auto* g : s->findChildren<QGroupBox*>())
            if (g->title() == title) return g;
        return nullptr;
    };
    EXPECT_EQ(at(s->cboAccount), ui::twipRect(1080, 120, 3135, 315));
    ASSERT_TRUE(frameTitled("Type"));
    EXPECT_EQ(at(frameTitled("Type")), ui::twipRect(360, 520, 1455, 1000));
    ASSERT_TRUE(frameTitled("Financial Institution Address"));
    EXPECT_EQ(at(frameTitled("Financial Institution Address")), ui::twipRect(4560, 720, 3615, 2055));
    for (QWidget* box : {s->txtName, s->txtStreet, s->txtCity, s->txtState, s->txtCode})
        EXPECT_EQ(box->parentWidget(), frameTitled("Financial Institution Address")) << box->objectName().toStdString();
    for (QWidget* option : {s->optChecking, s->optCredit, s->optCash})
        EXPECT_EQ(option->parentWidget(), frameTitled("Type"));
    QGroupBox* options = frameTitled("Activity Grid Options");
    ASSERT_TRUE(options);
    for (QWidget* b : {s->cmdCustomize, s->cmdGoTo, s->cmdSortGrid, s->cmdRefGrid})
        EXPECT_EQ(b->parentWidget(), options) << b->objectName().toStdString();
    // Edit Activity just above the activity's frame, nothing of the record over another.
    QGroupBox* activity = frameTitled("Activity for Displayed Account");
    ASSERT_TRUE(activity);
    EXPECT_LE(at(s->cmdUpdate).bottom(), at(activity).top());
    EXPECT_GE(at(s->cmdUpdate).bottom(), at(activity).top() - ui::tw(300));
    const QList<QWidget*> parts{s->cboAccount, frameTitled("Type"), s->txtBalance, s->txtCredit, s->txtExpiration,
                                frameTitled("Financial Institution Address"), options, s->cmdReconcile, s->cmdUpdate,
                                activity};
    for (QWidget* a : parts)
        for (QWidget* b : parts)
            if (a != b) EXPECT_FALSE(at(a).intersects(at(b))) << a->objectName().toStdString() << " over "
                                                                    << b->objectName().toStdString();
}

// Posting mode with a second workstation at work meanwhile: its lock and its
// own posting are kept, only the rows the user changed are written, and a
// cancel or a close writes nothing.
TEST_F(AccountScreen, PostingModeWritesOnlyWhatTheUserChanged)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "A", "Expenditures", "NO");
    const qint64 b = addRow(file(), "Checking", cur("20"), "B", "Expenditures", "YES");
    const qint64 c = addRow(file(), "Checking", cur("30"), "C", "Expenditures", "NO");
    const qint64 d = addRow(file(), "Checking", cur("40"), "D", "Expenditures", "NO");
    const qint64 other = addRow(file(), "Savings", cur("50"), "E", "Expenditures", "YES");
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = 'x2222' WHERE [Index] = ?", {c});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    grids::ListView* v = s->activity();
    ASSERT_EQ(v->engine().count(), 4);
    // Outside posting mode no tick column shows; posting ticks in the Posted column.
    EXPECT_EQ(v->MSFlexGrid1->columnWidth(0), 0);
    const auto postedShown = [&] {
        const int p = int(v->headerTexts().indexOf("Posted"));
        for (const qint64 row : {a, b, c, d}) EXPECT_EQ(v->gridText(rowOf(s, row), p), posted(row)) << row;
    };

    for (const bool viaCancel : {true, false}) {
        s->AltKey(Qt::Key_P);
        ASSERT_TRUE(s->posting());
        const int p = int(v->headerTexts().indexOf("Posted"));
        EXPECT_EQ(s->lblStatus()->text(), "Edit Activity");
        EXPECT_EQ(v->gridText(rowOf(s, a), p), " ");
        EXPECT_EQ(v->gridText(rowOf(s, b), p), "x");
        EXPECT_EQ(v->gridText(rowOf(s, c), p), "!");
        v->MSFlexGrid1_Click(rowOf(s, a), p);   // tick A
        v->MSFlexGrid1_Click(rowOf(s, b), p);   // untick B
        v->MSFlexGrid1_Click(rowOf(s, c), p);   // held: nothing
        EXPECT_EQ(v->gridText(rowOf(s, a), p), "x");
        EXPECT_EQ(v->gridText(rowOf(s, b), p), " ");
        // Nothing of the ticks is in the table.
        EXPECT_TRUE(select(a).isNull());
        EXPECT_EQ(select(c).toString(), "x2222");
        if (viaCancel) {
            s->AltKey(Qt::Key_N);
            EXPECT_FALSE(s->posting());
            postedShown();
            EXPECT_EQ(posted(a), "NO");
            EXPECT_EQ(posted(b), "YES");
            continue;
        }
        // Meanwhile BETA posts D and locks B.
        two->state.gDatabase->execute("UPDATE Expenditures SET Posted = 'YES' WHERE [Index] = ?", {d});
        two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = 'BETA' WHERE [Index] = ?", {b});
        s->AltKey(Qt::Key_S);
        EXPECT_FALSE(s->posting());
        postedShown();
    }
    EXPECT_EQ(posted(a), "YES");
    EXPECT_EQ(posted(b), "YES");   // held by BETA: left alone, and reported
    // Named as the activity shows it, not by its hidden Index.
    EXPECT_TRUE(prompt.lastText().contains("Expenditure \"B\" of ")) << prompt.lastText().toStdString();
    EXPECT_EQ(posted(c), "NO");
    EXPECT_EQ(posted(d), "YES");   // posted elsewhere meanwhile: kept
    EXPECT_EQ(posted(other), "YES");
    EXPECT_EQ(select(c).toString(), "x2222");
    EXPECT_EQ(select(b).toString(), "BETA");
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE [Select] = 'x1111'").toInt(), 0);

    // Closing mid-posting leaves nothing behind.
    s->AltKey(Qt::Key_P);
    v->MSFlexGrid1_Click(rowOf(s, a), int(v->headerTexts().indexOf("Posted")));
    s->close();
    QTest::qWait(20);
    EXPECT_EQ(posted(a), "YES");
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE [Select] = 'x1111'").toInt(), 0);
}

// The status pop-up's worked examples.
TEST_F(AccountScreen, StatusPopUpFigures)
{
    struct Case {
        const char* type;
        const char* balance;
        const char* activity;
        const char* statement;
    };
    const Case cases[] = {{"Checking", "1000", "-60", "940"}, {"Credit", "500", "60", "560"}, {"Cash", "0", "-60", "-60"}};
    for (const Case& c : cases) {
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        addAccount(file(), "Acct", c.type, cur(c.balance));
        addRow(file(), "Acct", cur("40"), "Fee");
        addRow(file(), "Acct", cur("-100"), "Deposit");
        addRow(file(), "Acct", cur("999"), "Cleared", "Expenditures", "YES");
        frmPopupAccount p(file(), "Acct", ui::moneyText(cur(c.balance)));
        EXPECT_EQ(p.lblwithdrawals->text(), ui::moneyText(cur("40")));
        EXPECT_EQ(p.lblDeposits->text(), ui::moneyText(cur("100")));
        EXPECT_EQ(p.lblActivity->text(), ui::moneyTextWithMinus(cur(c.activity))) << c.type;
        EXPECT_EQ(p.lblDifference->text(), ui::moneyTextWithMinus(cur(c.statement))) << c.type;
        EXPECT_EQ(p.Label1->text(), QString(c.type) == "Credit" ? "Charges to Account not yet Posted (a):"
                                                               : "Withdrawals from Account not yet Posted (a):");
    }
    // Reached from the screen by Alt+E.
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (QWidget* d = QApplication::activeModalWidget()) {
            shown = d->windowTitle();
            d->close();
        }
    });
    s->AltKey(Qt::Key_E);
    EXPECT_EQ(shown, "Account Status");
}

// A file whose expenditures cannot be read gives no figures, not zeros that
// would pass for a statement matching the balance.
TEST_F(AccountScreen, StatusPopupThatCannotReadSaysSoAndLeavesTheFiguresEmpty)
{
    addAccount(file(), "Acct", "Checking", cur("1000"));
    addRow(file(), "Acct", cur("40"), "Fee");
    file().execute("ALTER TABLE Expenditures RENAME TO Gone");
    frmPopupAccount p(file(), "Acct", ui::moneyText(cur("1000")));
    for (QLabel* figure : {p.lblwithdrawals, p.lblDeposits, p.lblBalance, p.lblActivity, p.lblDifference})
        EXPECT_EQ(figure->text(), "") << figure->objectName().toStdString();
    const auto* notice = p.findChild<QLabel*>("lblUnread");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), "The account's expenditures could not be read: the figures cannot be shown.");
    EXPECT_EQ(p.Label3->text(), "Bank Statement should show (c + (a - b)):");
    file().execute("ALTER TABLE Gone RENAME TO Expenditures");
    frmPopupAccount readable(file(), "Acct", ui::moneyText(cur("1000")));
    EXPECT_EQ(readable.findChild<QLabel*>("lblUnread"), nullptr);
    EXPECT_EQ(readable.lblDifference->text(), ui::moneyText(cur("1040")));
}

// The summary printout gets every activity row, not one page; Go To shows
// the highlighted expenditure on the expenditure screen.
TEST_F(AccountScreen, PrintoutRowsAndGoTo)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    for (int i = 0; i < 120; ++i) addRow(file(), "Checking", cur("1"), QString("Row %1").arg(i));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const QString text = printToPdf(s);
    ASSERT_EQ(one->services->printersAsked, std::vector<bool>{false});
    EXPECT_TRUE(text.contains("Account Designation: Checking")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("Balance: $100.00"));
    for (const char* row : {"Row 0", "Row 59", "Row 119"}) EXPECT_TRUE(text.contains(row)) << row;
    EXPECT_EQ(text.count('\f'), 3);   // three pages of forty rows
    // The progress box names the page being printed, row by row, and its Cancel stops the printout.
    auto& progress = one->services->progress;
    ASSERT_GE(progress.size(), 120u);
    EXPECT_EQ(progress.front(), "Printing Page 1 of 3 Pages.");
    EXPECT_EQ(progress.back(), "Printing Page 3 of 3 Pages.");
    progress.clear();
    one->services->cancelAfterFirst = true;
    one->services->cancelFlag = &one->state.gPrintCancel;
    printToPdf(s);
    EXPECT_EQ(progress.size(), 3u);
    EXPECT_FALSE(one->state.gPrintCancel);   // the next printout is not cancelled
    one->services->cancelAfterFirst = false;
    EXPECT_EQ(s->txtBalance->text(), ui::moneyText(cur("100")));
    testing_support::keepPicture(*s, "accounts.png");
    {
        frmPopupAccount p(file(), "Checking", s->txtBalance->text());
        testing_support::keepPicture(p, "account-status.png");
    }
    EXPECT_EQ(summaryPages(120, SummaryLayout::portrait()).size(), 3u);

    grids::ListView* v = s->activity();
    v->highlight(3);
    const qint64 index = v->engine().indexAt(v->currentPosition());
    s->AltKey(Qt::Key_R);
    QTest::qWait(20);
    auto* screen = mdi.screen(app::screens::frmExpenditures);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(one->state.goToExpenditure);
    EXPECT_EQ(file().scalar("SELECT Description FROM Expenditures WHERE [Index] = ?", {index}).toString(),
              screen->findChild<QLineEdit*>("txtDescription")->text());
}

// Each account shows its type (Checking for any other text), a new account
// starts as Checking with empty boxes, choosing another type starts the edit
// under the lock, and posting mode leaves the account's own boxes unusable
// until it ends.
TEST_F(AccountScreen, TypesShownAddedAndChosenAndPostingLocksTheBoxes)
{
    addAccount(file(), "Amex", "Credit", cur("10"));
    addAccount(file(), "Box", "Cash", cur("20"));
    const qint64 old = addAccount(file(), "Cheque", QVariant(), cur("30"));
    addRow(file(), "Amex", cur("5"), "A");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const auto ticked = [s] {
        return s->optCredit->isChecked() ? "Credit" : s->optCash->isChecked() ? "Cash" : s->optChecking->isChecked() ? "Checking" : "none";
    };
    for (const auto& [designation, shown] : {std::pair{"Amex", "Credit"}, std::pair{"Box", "Cash"}, std::pair{"Cheque", "Checking"}}) {
        EXPECT_EQ(s->txtDesignation->text(), designation);
        EXPECT_STREQ(ticked(), shown);
        s->cmdFindNext_Click();
    }
    s->cmdAdd_Click();
    EXPECT_STREQ(ticked(), "Checking");
    EXPECT_EQ(s->txtBalance->text(), "");
    s->cmdCancel_Click();
    EXPECT_EQ(s->txtDesignation->text(), "Cheque");
    QTest::mouseClick(s->optCash, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(file().scalar("SELECT [Select] FROM Accounts WHERE [Index] = ?", {old}).toString(),
              one->state.identity.computerName);
    s->cmdCancel_Click();
    EXPECT_STREQ(ticked(), "Checking");

    s->cmdFindPrev_Click();
    s->cmdFindPrev_Click();
    ASSERT_EQ(s->txtDesignation->text(), "Amex");
    s->AltKey(Qt::Key_P);
    ASSERT_TRUE(s->posting());
    EXPECT_FALSE(s->cboAccount->isEnabled() || s->optCash->isEnabled() || s->txtBalance->isEnabled());
    EXPECT_FALSE(s->cmdReconcile->isEnabled());
    EXPECT_TRUE(s->cmdSave->isVisible());
    s->cmdCancel_Click();
    EXPECT_TRUE(s->cboAccount->isEnabled() && s->optCash->isEnabled() && s->txtBalance->isEnabled());
    EXPECT_TRUE(s->cmdReconcile->isEnabled());
}

// A type of another text ("Credit Card", written by another program) ticks
// no option, whichever account was shown before, and a save of another box
// keeps it; only an option the user chooses replaces it. An account with no
// type shows "Checking" and is saved so.
TEST_F(AccountScreen, ATypeOfAnotherTextTicksNoOptionAndASaveKeepsIt)
{
    addAccount(file(), "Amex", "Credit", cur("10"));
    const qint64 card = addAccount(file(), "Card", "Credit Card", cur("20"));
    const qint64 none = addAccount(file(), "Plain", QVariant(), cur("30"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const auto ticked = [s] {
        return s->optCredit->isChecked() ? "Credit" : s->optCash->isChecked() ? "Cash" : s->optChecking->isChecked() ? "Checking" : "none";
    };
    const auto stored = [this](qint64 index) {
        return file().scalar("SELECT Type FROM Accounts WHERE [Index] = ?", {index});
    };
    ASSERT_EQ(s->txtDesignation->text(), "Amex");
    EXPECT_STREQ(ticked(), "Credit");
    s->cmdFindNext_Click();
    ASSERT_EQ(s->txtDesignation->text(), "Card");
    EXPECT_STREQ(ticked(), "none");
    // The timed re-read shows it the same way.
    static_cast<app::RecordScreen*>(s)->TimerTick();
    EXPECT_STREQ(ticked(), "none");
    EXPECT_EQ(s->mode, app::Mode::Browse);

    type(s->txtStreet, "1 High Street");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdSave_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(stored(card).toString(), "Credit Card");
    EXPECT_EQ(file().scalar("SELECT Street FROM Accounts WHERE [Index] = ?", {card}).toString(), "1 High Street");
    EXPECT_STREQ(ticked(), "none");

    QTest::mouseClick(s->optCash, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdSave_Click();
    EXPECT_EQ(stored(card).toString(), "Cash");

    s->cmdFindNext_Click();
    ASSERT_EQ(s->txtDesignation->text(), "Plain");
    EXPECT_STREQ(ticked(), "Checking");
    type(s->txtCity, "Leeds");
    s->cmdSave_Click();
    EXPECT_EQ(stored(none).toString(), "Checking");
}

// The lock label stands at the top right with its shadow below and right of
// it; Balance and Credit Line take twenty characters typed, as Expiration
// Date does, yet a stored amount longer than that shows whole, never cut.
TEST_F(AccountScreen, TheLockLabelsPlaceAndTheFiguresTwentyCharacters)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    addAccount(file(), "Big", "Checking", cur("1000000000000.5"));
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDesignation->text(), "Big");
    EXPECT_EQ(s->txtBalance->text(), "$1,000,000,000,000.50");

    type(s->txtCredit, "12345678901234567890123");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->txtCredit->text(), "12345678901234567890");
    // The notice beside the box comes once the key is done with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::noticeShowing().contains("holds at most 20 characters"); }))
        << ui::noticeShowing().toStdString();
    EXPECT_EQ(s->lblStatus()->geometry(), ui::twipRect(6240, 45, 1815, 405));
    EXPECT_EQ(s->lblStatusBkgd()->geometry(), ui::twipRect(6315, 135, 1815, 375));
    EXPECT_TRUE(s->lblStatus()->isVisible() && s->lblStatusBkgd()->isVisible());
    s->cmdCancel_Click();

    s->cmdFindNext_Click();
    ASSERT_EQ(s->txtDesignation->text(), "Checking");
    type(s->txtBalance, "1234567890123456789012345");
    EXPECT_EQ(s->txtBalance->text().size(), 20);
    s->cmdCancel_Click();
    EXPECT_EQ(s->txtBalance->text(), "$100.00");
    // The long amount shows whole again when its account is shown again.
    s->cmdFindPrev_Click();
    EXPECT_EQ(s->txtBalance->text(), "$1,000,000,000,000.50");
}

// Two workstations posting one account: the second is told the account is
// locked, with its flag, until the first saves, cancels or closes; so neither
// save can undo the other's ticks unseen.
TEST_F(AccountScreen, PostingHoldsTheAccountAgainstASecondWorkstation)
{
    const qint64 account = addAccount(file(), "Banque", "Checking", cur("100"));
    const qint64 deposit = addRow(file(), "Banque", cur("10"), "Deposit", "Expenditures", "NO");
    const qint64 paper = addRow(file(), "Banque", cur("20"), "Papeterie", "Expenditures", "YES");
    auto* a = open();
    ASSERT_NE(a, nullptr);
    app::MainMDI mdiB{two->state};
    app::registerProgramScreens(mdiB);
    ASSERT_TRUE(mdiB.Load());
    mdiB.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mdiB));
    mdiB.action("mnuAccounts")->trigger();
    auto* b = mdiB.findChild<frmAccounts*>();
    ASSERT_NE(b, nullptr);
    const auto held = [&] { return file().scalar("SELECT [Select] FROM Accounts WHERE [Index] = ?", {account}); };
    const auto tick = [](frmAccounts* s, qint64 row) {
        grids::ListView* v = s->activity();
        v->MSFlexGrid1_Click(rowOf(s, row), int(v->headerTexts().indexOf("Posted")));
    };

    // ALPHA posts and ticks Deposit; BETA is refused and sees who holds the account.
    a->AltKey(Qt::Key_P);
    ASSERT_TRUE(a->posting());
    tick(a, deposit);
    EXPECT_EQ(held().toString(), "ALPHA");
    b->AltKey(Qt::Key_P);
    EXPECT_FALSE(b->posting());
    EXPECT_EQ(b->mode, app::Mode::Browse);
    EXPECT_EQ(two->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_TRUE(b->lblStatus()->isVisible());
    EXPECT_EQ(b->lblStatus()->text(), "Locked By:\r\nALPHA");

    // Saved: the account is free, and BETA posts on what ALPHA stored.
    a->AltKey(Qt::Key_S);
    EXPECT_FALSE(a->posting());
    EXPECT_EQ(posted(deposit), "YES");
    EXPECT_TRUE(held().isNull());
    two->prompt->clear();
    b->AltKey(Qt::Key_P);
    ASSERT_TRUE(b->posting()) << two->prompt->lastText().toStdString();
    tick(b, paper);
    prompt.clear();
    a->AltKey(Qt::Key_P);
    EXPECT_FALSE(a->posting());
    EXPECT_EQ(prompt.lastText(), "Record is currently locked by Computer: BETA.");
    b->AltKey(Qt::Key_S);
    EXPECT_EQ(posted(paper), "NO");
    EXPECT_EQ(posted(deposit), "YES");
    EXPECT_TRUE(held().isNull());

    // Cancel and close give the account back too.
    for (const bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose);
        b->AltKey(Qt::Key_P);
        ASSERT_TRUE(b->posting());
        EXPECT_EQ(held().toString(), "BETA");
        if (viaClose) b->close();
        else b->AltKey(Qt::Key_N);
        EXPECT_TRUE(held().isNull());
    }
    a->AltKey(Qt::Key_P);
    EXPECT_TRUE(a->posting());
    a->AltKey(Qt::Key_N);
    mdiB.close();
}

// A pick in Designation that the busy file refuses leaves the account shown
// before, whole: its name beside its own figures and its own activity; and
// once the file is free nothing puts anything back unasked.
TEST_F(AccountScreen, APickTheBusyFileRefusesLeavesTheAccountShownBeforeWhole)
{
    file().execute("INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], City) VALUES "
                   "('Account 01', 'Checking', 1234500, 'First Bank', 'Leeds'), "
                   "('Account 02', 'Savings', 99000000, 'Second Bank', 'York')");
    file().execute("INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, Posted) VALUES "
                   "('Supplies', '2024-03-01', 'Account 01', 'Paper', 101000, 'NO'), "
                   "('Supplies', '2024-03-02', 'Account 01', 'Pens', 20000, 'NO')");
    frmAccounts* s = open();
    ASSERT_TRUE(s);
    ASSERT_EQ(s->txtDesignation->text(), "Account 01");
    const QStringList shown = {s->txtDesignation->text(), s->txtBalance->text(), s->txtName->text(), s->txtCity->text()};
    const int rows = s->activity()->engine().count();
    ASSERT_EQ(rows, 2);
    prompt.clear();
    {
        testing_support::BusyWaiterDoubleInPlace wait;   // Stop Waiting at once
        testing_support::HeldFile held(env.dbPath(), testing_support::HeldFile::Hold::Whole);
        ASSERT_TRUE(held.holding());
        const int pick = s->cboAccount->findText("Account 02");
        ASSERT_GE(pick, 0);
        s->cboAccount->setCurrentIndex(pick);
        emit s->cboAccount->activated(pick);
        QCoreApplication::processEvents();
        EXPECT_EQ((QStringList{s->txtDesignation->text(), s->txtBalance->text(), s->txtName->text(), s->txtCity->text()}),
                  shown);
        EXPECT_EQ(s->activity()->engine().count(), rows);
        EXPECT_EQ(prompt.texts().count(data::fileBusyText()), 1) << prompt.texts().join("\n").toStdString();
    }
    // The file free again: the timed re-read shows the same account, saying nothing.
    prompt.clear();
    QTimerEvent elapsed(s->refreshTimer()->timerId());
    QCoreApplication::sendEvent(s->refreshTimer(), &elapsed);
    QCoreApplication::processEvents();
    EXPECT_EQ((QStringList{s->txtDesignation->text(), s->txtBalance->text(), s->txtName->text(), s->txtCity->text()}), shown);
    EXPECT_EQ(s->activity()->engine().count(), rows);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.texts().join("\n").toStdString();
}
