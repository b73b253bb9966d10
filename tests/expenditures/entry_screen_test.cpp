// The expenditure screen and its archived twin inside the main window, driven
// as a user drives them: typing, picking, clicking; the account balances
// read back from the file, a second workstation holding rows meanwhile.
#include "ui/Notice.h"
#include "ExpenditureWindow.h"
#include "app/MainMDI.h"
#include "app/frmWelcome.h"
#include "accounts/AccountBook.h"
#include "data/AmountLimit.h"
#include "expenditures/Categories.h"
#include "expenditures/GridExpenditures.h"
#include "expenditures/frmExpenditures.h"
#include "program/ScreenCatalogue.h"
#include "support/PickerBar.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"

#include <functional>

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOption>
#include <QTableWidget>
#include <QTest>

using namespace expenditures;
using namespace expenditure_test;

namespace {

struct EntryScreen : ExpenditureWindow {
    frmExpenditures* open(const char* command = "mnuExpenditures") { return openBy(command); }
    // Replaces a box's text as a user does: select all, type.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, text);
    }
    static void leave(frmExpenditures* s) { s->txtRemarks->setFocus(); }
    static void pick(frmExpenditures* s, const char* option) { QTest::mouseClick(s->option(option), Qt::LeftButton, {}, QPoint(5, 5)); }
    int count(const QString& table) { return file().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // Each twin in turn, opened on a row of its own.
    void onBothScreens(const std::function<void(frmExpenditures*)>& check)
    {
        addRow(file(), "", cur("1"), "Paper");
        addRow(file(), "", cur("1"), "Paper", "ExpendituresArchive");
        for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
            SCOPED_TRACE(command);
            auto* s = open(command);
            ASSERT_NE(s, nullptr);
            check(s);
        }
    }
};

} // namespace

TEST_F(EntryScreen, MenuAndSelectionMenuOpenBothScreens)
{
    EXPECT_TRUE(mdi.action("mnuExpenditures")->isEnabled());
    EXPECT_TRUE(mdi.action("mnuExpendituresArchive")->isEnabled());
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->windowTitle(), "Expenditures");
    auto* a = open("mnuExpendituresArchive");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), "Expenditures (Archived Records)");
    // The lock and mode label, with its shadow under it.
    s->cmdAdd_Click();
    EXPECT_EQ(s->lblStatus()->text(), "Add Record");
    EXPECT_EQ(s->lblStatus()->geometry(), ui::twipRect(4800, 75, 1815, 405));
    EXPECT_EQ(s->lblStatusBkgd()->geometry(), ui::twipRect(4875, 165, 1815, 375));
    EXPECT_TRUE(s->lblStatusBkgd()->isVisible());
    s->cmdCancel_Click();
    for (frmExpenditures* screen : {s, a}) {
        QStringList captions;
        for (const QLabel* l : screen->findChildren<QLabel*>()) captions << l->text();
        EXPECT_TRUE(captions.contains("Receipt No.:")) << captions.join(" | ").toStdString();
    }
}

// The worked examples of the balance rule, typed into the screen: each row
// is a new expenditure on a fresh account, or an edit of one.
TEST_F(EntryScreen, SavesMoveTheAccountBalanceByItsType)
{
    struct Case {
        const char* type;
        const char* start;   // nullptr: empty balance
        const char* cost;
        const char* expected;
    };
    const Case cases[] = {
        {"Checking", "100", "25", "75"}, {"Credit", "100", "25", "125"}, {"Checking", nullptr, "25", "-25"},
        {"Credit", nullptr, "25", "25"}, {"Savings", "100", "-50", "150"}, {"", "10", "2.5", "7.5"},
    };
    auto* s = open();
    ASSERT_NE(s, nullptr);
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QString("Account %1").arg(++n);
        addAccount(file(), name, c.type, opt(c.start));
        s->cmdAdd_Click();
        ASSERT_EQ(s->mode, app::Mode::Add);
        type(s->txtDescription, "Paper");
        type(s->txtAccount, name);
        type(s->txtCost, c.cost);
        leave(s);
        pick(s, "optSupplies");
        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        EXPECT_EQ(show(balance(file(), name)), show(opt(c.expected))) << name.toStdString();
    }
    EXPECT_EQ(count("Expenditures"), int(std::size(cases)));

    // Edit 25 -> 40 on Checking (75 now): 60. Then move it from A to a Credit account B of 10.
    const qint64 first = file().scalar("SELECT [Index] FROM Expenditures WHERE Account = 'Account 1'").toLongLong();
    one->state.goToExpenditure = app::GoToExpenditure{first};
    s->Activate();
    ASSERT_EQ(s->shownIndex(), first);
    type(s->txtCost, "40");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {first}).toString(), "ALPHA");
    s->cmdSave_Click();
    EXPECT_EQ(show(balance(file(), "Account 1")), show(opt("60")));
    addAccount(file(), "B", "Credit", cur("10"));
    type(s->txtAccount, "B");
    s->cmdSave_Click();
    EXPECT_EQ(show(balance(file(), "Account 1")), show(opt("100")));
    EXPECT_EQ(show(balance(file(), "B")), show(opt("50")));
    EXPECT_TRUE(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {first}).isNull());
}

// A bad amount or date is refused with its message, and nothing is written.
TEST_F(EntryScreen, BadEntriesAreRefusedAndNothingIsWritten)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    struct Case {
        const char* date;
        const char* cost;
        const char* tax;
        const char* message;
    };
    const Case cases[] = {
        {"13/45/2024", "5", "", "Date entry of '13/45/2024' is not a valid date format."},
        {"5/2/2024", "12abc", "", "The value of '12abc' is not a valid currency format."},
        {"5/2/2024", "5", "x1", "The value of 'x1' is not a valid currency format."},
        {"", "5", "", "The Date Text Box cannot be left blank. Enter the required information or press Cancel"},
    };
    auto* s = open();
    ASSERT_NE(s, nullptr);
    const QByteArray before = fileBytes(one->state.databasePath());
    for (const Case& c : cases) {
        s->cmdAdd_Click();
        type(s->txtDescription, "Paper");
        type(s->txtAccount, "Checking");
        pick(s, "optSupplies");
        type(s->txtCost, c.cost);
        type(s->txtTax, c.tax);
        type(s->txtDate, c.date);
        prompt.clear();
        s->txtRemarks->setFocus();   // leaving the date box checks it first
        s->cmdSave_Click();
        EXPECT_TRUE(prompt.texts().contains(c.message)) << prompt.texts().join(" | ").toStdString();
        EXPECT_EQ(s->mode, app::Mode::Add) << c.message;
        s->cmdCancel_Click();
    }
    EXPECT_EQ(count("Expenditures"), 0);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_EQ(fileBytes(one->state.databasePath()), before);
}

// A refused save puts the focus in the box to mend; a missing category leaves it where it was.
TEST_F(EntryScreen, ARefusedSaveFocusesTheBoxToMend)
{
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->cmdAdd_Click();
    struct Step {
        QLineEdit* box;   // typed before the save
        const char* text;
        QWidget* focus;   // where the refusal leaves the focus
    };
    const Step steps[] = {
        {s->txtRemarks, "r", s->txtDescription},   // no description
        {s->txtDescription, "Paper", s->txtCost},  // no cost
        {s->txtCost, "5", s->txtRemarks},          // no category
    };
    for (const Step& st : steps) {
        type(st.box, st.text);
        s->txtRemarks->setFocus();
        prompt.clear();
        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Add) << st.text;
        EXPECT_EQ(prompt.texts().size(), 1) << st.text;
        EXPECT_EQ(QApplication::focusWidget(), st.focus) << st.text;
    }
    s->cmdCancel_Click();
}

// The second workstation holds the account row (its accounts screen is
// editing it): the save is refused with a message, nothing is written, and
// the same save goes through once the account is free.
TEST_F(EntryScreen, AnAccountHeldElsewhereRefusesTheSaveWhole)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    two->state.gDatabase->execute("UPDATE Accounts SET [Select] = 'BETA' WHERE Designation = 'Checking'");
    s->cmdAdd_Click();
    type(s->txtDescription, "Ink");
    type(s->txtAccount, "Checking");
    type(s->txtCost, "30");
    pick(s, "optOffice");
    s->cmdSave_Click();
    EXPECT_TRUE(prompt.lastText().contains("'Checking' is currently locked by Computer: BETA"))
        << prompt.lastText().toStdString();
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(count("Expenditures"), 0);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));

    two->state.gDatabase->execute("UPDATE Accounts SET [Select] = NULL");
    s->cmdSave_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(count("Expenditures"), 1);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("70")));
    EXPECT_EQ(file().scalar("SELECT Category FROM Expenditures").toString(), "Office Expenses");
}

// The record lock: typing starts an edit under this computer's lock; a row
// another workstation holds refuses with its message; the description
// starts a lookup and takes no lock.
TEST_F(EntryScreen, EditsTakeTheRecordLockAndLookupsDoNot)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "Apples");
    const qint64 b = addRow(file(), "Checking", cur("20"), "Bread");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->shownIndex(), a);
    EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("10")));
    EXPECT_EQ(s->lblBalance->text(), ui::moneyText(cur("100")));
    EXPECT_TRUE(s->option("optSupplies")->isChecked());

    // Retyping the same amount in another form starts nothing.
    s->txtCost->setFocus();
    s->txtCost->end(false);
    QTest::keyClicks(s->txtCost, "1");
    EXPECT_EQ(s->mode, app::Mode::Browse);

    type(s->txtDescription, "Bread");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    EXPECT_TRUE(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {a}).isNull());
    EXPECT_EQ(s->lblStatus()->text(), "Edit/Lookup");
    s->cmdLookup_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->shownIndex(), b);

    // BETA holds the row: the edit is refused and the stored values come back.
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = 'BETA' WHERE [Index] = ?", {b});
    type(s->txtCheck, "101");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(prompt.lastText(), "Record is currently locked by Computer: BETA.");
    EXPECT_EQ(s->txtCheck->text(), "");
    s->cmdDelete_Click();
    EXPECT_EQ(prompt.lastText(), "Record is currently locked by Computer: BETA.");
    EXPECT_EQ(count("Expenditures"), 2);
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = NULL");

    // An edit abandoned by Cancel releases the lock and shows the stored row.
    s->TimerTick();
    type(s->txtCheck, "101");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->cmdCancel_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtCheck->text(), "");
    EXPECT_TRUE(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {b}).isNull());
}

// Another workstation renames the account while this one edits an
// expenditure charged to it: the save keeps the new designation (the account
// box was not typed into), and the cost moves that account's balance, where
// the name shown before would have charged an account that is no more.
TEST_F(EntryScreen, AnAccountRenamedElsewhereDuringAnEditStaysRenamedAfterTheSave)
{
    struct Case {
        const char* command;
        const char* table;
        const char* account;
        bool typesCost;         // else the remarks
        const char* balance;    // the renamed account's after the save
    };
    const Case cases[] = {
        {"mnuExpenditures", "Expenditures", "Bank", true, "980"},
        {"mnuExpendituresArchive", "ExpendituresArchive", "Card", false, "1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const qint64 account = addAccount(file(), c.account, "Checking", cur("1000"));
        const qint64 row = addRow(file(), c.account, cur("200"), "Helper", c.table);
        auto* s = open(c.command);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->shownIndex(), row);
        if (c.typesCost) type(s->txtCost, "220");
        else type(s->txtRemarks, "typed");
        ASSERT_EQ(s->mode, app::Mode::Edit);

        const QString renamed = QString(c.account) + " 2";
        accounts::AccountBook book{two->state.gDatabase, two->state.identity};
        ASSERT_TRUE(two->state.locks().takeLock("Accounts", account));
        accounts::AccountFields f;
        f.designation = renamed;
        f.balance = f.balanceFilled = cur("1000");
        f.balanceWasFilled = true;
        ASSERT_TRUE(book.save(accounts::AccountMode::Edit, account, f).ok());

        prompt.clear();
        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
        EXPECT_EQ(s->txtAccount->text(), renamed);
        const auto stored = file().rows(QString("SELECT Account, Cost, Remarks FROM %1 WHERE [Index] = ?").arg(c.table), {row});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored.front()[0].toString(), renamed);
        EXPECT_EQ(show(accounts::storedMoney(stored.front()[1])), show(cur(c.typesCost ? "220" : "200")));
        EXPECT_EQ(stored.front()[2].toString(), c.typesCost ? QString() : QString("typed"));
        EXPECT_EQ(show(balance(file(), renamed)), show(cur(c.balance)));
    }
}

// A category another workstation changed since the row was shown is asked
// about when a click chooses another one; the press takes the lock before
// the option changes, so without the question the click would overwrite it.
TEST_F(EntryScreen, ACategoryAnotherWorkstationChangedIsAskedAboutNeverOverwritten)
{
    const struct { ui::Answer answer; const char* ticked; const char* stored; } cases[] = {
        {ui::Answer::Yes, "optMeals", "Meals"},
        {ui::Answer::No, "optTaxes", "Taxes"},
    };
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 a = addRow(file(), "Checking", cur("10"), "Apples");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    for (const auto& c : cases) {
        file().execute("UPDATE Expenditures SET Category = 'Supplies'");
        s->TimerTick();
        ASSERT_TRUE(s->option("optSupplies")->isChecked());
        const QString taxes = s->option("optTaxes")->text().remove('&');
        two->state.gDatabase->execute("UPDATE Expenditures SET Category = ?", {taxes});
        prompt.clear();
        prompt.answers.push_back(c.answer);
        pick(s, "optMeals");
        ASSERT_EQ(prompt.shown.size(), 1u);
        const QString meals = s->option("optMeals")->text().remove('&');
        EXPECT_EQ(prompt.lastText(), "Another workstation has changed Expenditure Category since this record was shown.\n\n"
                                     "There: \"" + taxes + "\"\nYours: \"" + meals +
                                         "\"\n\nKeep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.");
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_TRUE(s->option(c.ticked)->isChecked()) << c.ticked;
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        const QString stored = file().scalar("SELECT Category FROM Expenditures WHERE [Index] = ?", {a}).toString();
        EXPECT_EQ(stored, QString(c.stored) == "Taxes" ? taxes : s->option("optMeals")->text().remove('&'));
    }
}

// Delete takes the stored cost back when the user agrees; the archive move
// changes no balance; the archive screen deletes without any balance question.
TEST_F(EntryScreen, DeleteArchiveAndTheArchivedScreen)
{
    addAccount(file(), "Checking", "Checking", cur("75"));
    const qint64 a = addRow(file(), "Checking", cur("25"), "Apples");
    addRow(file(), "Checking", cur("5"), "Bread");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->shownIndex(), a);
    prompt.answers = {ui::Answer::Yes, ui::Answer::Yes};
    s->cmdDelete_Click();
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_EQ(count("Expenditures"), 1);
    prompt.answers = {ui::Answer::Yes};
    s->AltKey(Qt::Key_R);
    EXPECT_EQ(count("Expenditures"), 0);
    EXPECT_EQ(count("ExpendituresArchive"), 1);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    EXPECT_FALSE(s->cmdFindNext->isEnabled());

    auto* arch = open("mnuExpendituresArchive");
    ASSERT_NE(arch, nullptr);
    EXPECT_EQ(arch->txtDescription->text(), "Bread");
    type(arch->txtCost, "7");
    EXPECT_EQ(arch->mode, app::Mode::Edit);
    arch->cmdSave_Click();
    EXPECT_EQ(arch->mode, app::Mode::Browse);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    arch->cmdDelete_Click();
    EXPECT_EQ(prompt.texts(), QStringList{"Are you sure you want to delete this record?"});
    EXPECT_EQ(count("ExpendituresArchive"), 0);
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
    EXPECT_FALSE(arch->txtDate->isEnabled());   // the empty archive
}

// Each way an archive move can end: moved, already in the archive, gone
// meanwhile; the row that went leaves the first row shown.
TEST_F(EntryScreen, EveryEndOfAnArchiveMove)
{
    struct Case {
        const char* name;
        std::function<void(data::Database&, qint64)> meanwhile;
        const char* told;   // nullptr: nothing
        bool stays;
    };
    const Case cases[] = {
        {"moved", [](data::Database&, qint64) {}, nullptr, false},
        {"in the archive",   // the archive's own key refuses the copy
         [](data::Database& db, qint64) {
             db.execute("CREATE UNIQUE INDEX OneEach ON ExpendituresArchive (Description)");
             db.execute("INSERT INTO ExpendituresArchive (Description) VALUES ('Apples')");
         },
         "File Already Exists in Archive Records", true},
        {"no archive", [](data::Database& db, qint64) { db.execute("ALTER TABLE ExpendituresArchive RENAME TO Gone"); },
         "An error has been encountered, please try again", true},
        {"gone", [](data::Database& db, qint64 a) { db.execute("DELETE FROM Expenditures WHERE [Index] = ?", {a}); },
         "Record has been deleted or archived by another screen or user.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file().execute("DELETE FROM Expenditures");
        file().execute("DELETE FROM ExpendituresArchive");
        file().execute("DROP INDEX IF EXISTS OneEach");
        const qint64 a = addRow(file(), "", cur("1"), "Apples");
        addRow(file(), "", cur("1"), "Bread");
        auto* s = open();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->shownIndex(), a);
        c.meanwhile(*two->state.gDatabase, a);
        prompt.clear();
        prompt.answers = {ui::Answer::Yes};
        s->cmdArchive_Click();
        ASSERT_GE(prompt.texts().size(), 1);
        EXPECT_EQ(prompt.texts().size(), c.told ? 2 : 1) << prompt.texts().join(" | ").toStdString();
        if (c.told) EXPECT_EQ(prompt.lastText(), c.told);
        EXPECT_EQ(s->txtDescription->text(), c.stays ? "Apples" : "Bread");
        EXPECT_EQ(s->mode, app::Mode::Browse);
        if (QString(c.name) == "no archive") file().execute("ALTER TABLE Gone RENAME TO ExpendituresArchive");
        s->close();
        QTest::qWait(20);
    }

    // A row another workstation holds is refused before the question; a No moves nothing.
    file().execute("DELETE FROM Expenditures");
    const qint64 a = addRow(file(), "", cur("1"), "Apples");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = 'BETA' WHERE [Index] = ?", {a});
    prompt.clear();
    s->cmdArchive_Click();
    EXPECT_EQ(prompt.texts(), QStringList{"Record is currently locked by Computer: BETA."});
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = NULL");
    prompt.clear();
    prompt.answers = {ui::Answer::No};
    s->cmdArchive_Click();
    ASSERT_EQ(prompt.texts().size(), 2);
    EXPECT_EQ(prompt.lastText(), "Archive Canceled");
    EXPECT_EQ(count("Expenditures"), 1);
    EXPECT_EQ(count("ExpendituresArchive"), 0);
}

// An archived expenditure moves no balance: its save asks nothing about the
// cost's sign and takes an empty Total Cost, Tax or Account as it is.
TEST_F(EntryScreen, TheArchivedSaveTakesEmptyMoneyAndAccountWithoutTheDepositQuestion)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    const qint64 row = addRow(file(), "Checking", cur("5"), "Bread", "ExpendituresArchive");
    file().execute("UPDATE ExpendituresArchive SET Tax = 10000");
    auto* arch = open("mnuExpendituresArchive");
    ASSERT_NE(arch, nullptr);
    ASSERT_EQ(arch->txtDescription->text(), "Bread");
    type(arch->txtCost, "");
    type(arch->txtTax, "");
    type(arch->txtAccount, "");
    ASSERT_EQ(arch->mode, app::Mode::Edit);
    prompt.clear();
    arch->cmdSave_Click();
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(arch->mode, app::Mode::Browse);
    const auto stored = file().rows("SELECT Cost, Tax, Account FROM ExpendituresArchive WHERE [Index] = ?", {row});
    ASSERT_EQ(stored.size(), 1u);
    for (const QVariant& v : stored.front()) EXPECT_TRUE(v.isNull()) << v.toString().toStdString();

    // A positive cost filed as a deposit is saved as it stands.
    pick(arch, "optOther");
    arch->cboOther->setEditText("Deposit");
    type(arch->txtCost, "7");
    ASSERT_EQ(arch->mode, app::Mode::Edit);
    prompt.clear();
    arch->cmdSave_Click();
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(file().scalar("SELECT Category FROM ExpendituresArchive").toString(), "Deposit");
    EXPECT_EQ(show(balance(file(), "Checking")), show(opt("100")));
}

// The archived screen is the same screen configured: each difference of the
// configuration shows on the screen it builds.
TEST_F(EntryScreen, ArchiveDifferencesComeFromTheConfiguration)
{
    struct Case {
        ExpenditureScreenConfig config;
        bool add, archive, accountList, balanceBox;
        const char* report;
    };
    const Case cases[] = {
        {ExpenditureScreenConfig::current(), true, true, true, true, "Expenditure.rpt"},
        {ExpenditureScreenConfig::archive(), false, false, false, false, "ExpenditureArch.rpt"},
    };
    for (const Case& c : cases) {
        frmExpenditures s(one->state, c.config);
        EXPECT_EQ(s.cmdAdd != nullptr, c.add);
        EXPECT_EQ(s.cmdArchive != nullptr, c.archive);
        EXPECT_EQ(s.cboAccount != nullptr && s.cboPaidTo != nullptr, c.accountList);
        EXPECT_EQ(s.chkBalance != nullptr && s.lblBalance != nullptr, c.balanceBox);
        EXPECT_EQ(s.config().builtInReport, c.report);
        // An empty table: the archive's inputs are disabled and it enters no Add.
        EXPECT_EQ(s.txtDate->isEnabled(), c.add);
        s.AltKey(Qt::Key_A);
        EXPECT_EQ(s.mode, c.add ? app::Mode::Add : app::Mode::Browse);
        s.cmdCancel_Click();
    }
}

// The vendor memory, the destination's distance and the description list's
// pick, as the user meets them while adding.
TEST_F(EntryScreen, VendorMemoryDestinationAndDescriptionPick)
{
    for (int i = 0; i < 20; ++i) addRow(file(), "", cur("1"), QString("Item %1").arg(i, 2, 10, QChar('0')));
    file().execute("UPDATE Expenditures SET [Paid To] = 'Acme', Category = 'Deposit' WHERE Description = 'Item 03'");
    file().execute("UPDATE Expenditures SET Category = 'In-Town Travel', Destination = 'Court', Distance = 12.5 "
               "WHERE Description = 'Item 04'");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->cmdAdd_Click();
    s->cboPaidTo->lineEdit()->setFocus();
    QTest::keyClicks(s->cboPaidTo->lineEdit(), "Acme");
    leave(s);
    EXPECT_TRUE(s->option("optOther")->isChecked());
    EXPECT_EQ(s->cboOther->currentText(), "Deposit");
    s->cmdCancel_Click();

    s->cmdAdd_Click();
    ASSERT_GE(s->cboDestination->findText("Court"), 0);
    s->cboDestination->setCurrentIndex(s->cboDestination->findText("Court"));
    emit s->cboDestination->activated(s->cboDestination->currentIndex());
    EXPECT_TRUE(s->option("optAutoTravel")->isChecked());
    EXPECT_EQ(s->txtDistance->text(), "12.5");
    s->cmdCancel_Click();

    // Browsing: the list opens at the shown row, fourteen at a time; a pick shows the picked row.
    s->cmdOpenGrid_Click();
    ASSERT_TRUE(s->gridDropDown->isVisible());
    EXPECT_TRUE(s->VScroll1->isVisible());
    const int row = 5;
    const QString picked = s->gridDropDown->item(row, 1)->text();
    QTest::mouseClick(s->gridDropDown->viewport(), Qt::LeftButton, {},
                      s->gridDropDown->visualItemRect(s->gridDropDown->item(row, 1)).center());
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtDescription->text(), picked);
    EXPECT_FALSE(s->gridDropDown->isVisible());
}

// The description list's height follows its length; a long list keeps its
// leading blank row just above the view, stands on the blank box, and moving
// its bar highlights the first entry in view.
// The archived expenditures' description list has heights of its own, a few
// twips taller than the entry screen's.
TEST_F(EntryScreen, TheArchivedDescriptionListTakesItsOwnHeights)
{
    const struct { int entries, height; } cases[] = {{1, 250}, {2, 525}, {5, 1265}, {13, 3165}, {14, 3405}, {20, 3405}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        file().execute("DELETE FROM ExpendituresArchive");
        for (int i = 0; i < c.entries; ++i)
            file().execute("INSERT INTO ExpendituresArchive (Description) VALUES (?)",
                           {QString("D%1").arg(i, 2, 10, QChar('0'))});
        auto* s = open("mnuExpendituresArchive");
        ASSERT_NE(s, nullptr);
        s->cmdOpenGrid_Click();
        ASSERT_TRUE(s->gridDropDown->isVisible());
        EXPECT_EQ(s->gridDropDown->height(), ui::tw(c.height));
        s->close();
        QCoreApplication::processEvents();
    }
}

TEST_F(EntryScreen, TheDescriptionListsHeightBlankBoxAndBar)
{
    struct Case {
        int entries;
        int height;   // twips
        bool bar = false;
        int barAt = 0;   // a bar position between the ends, for a long list
    };
    const Case cases[] = {{1, 250}, {2, 520}, {5, 1260}, {13, 3160}, {14, 3400}, {15, 3400, true}, {40, 3400, true, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        file().execute("DELETE FROM Expenditures");
        for (int i = 0; i < c.entries; ++i)
            addRow(file(), "", cur("1"), QString("D%1").arg(i, 2, 10, QChar('0')));
        auto* s = open();
        ASSERT_NE(s, nullptr);
        s->cmdOpenGrid_Click();
        ASSERT_TRUE(s->gridDropDown->isVisible());
        EXPECT_EQ(s->gridDropDown->height(), ui::tw(c.height));
        auto* background = s->findChild<QLineEdit*>("txtBackground");
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->isVisible(), c.bar);
        EXPECT_EQ(s->VScroll1->isVisible(), c.bar);
        if (c.bar) {
            EXPECT_EQ(background->geometry(), ui::twipRect(2160, 1220, 3675, 3375));
            EXPECT_EQ(s->VScroll1->geometry(), ui::twipRect(5570, 1230, 255, 3375));
            EXPECT_TRUE(background->text().isEmpty());
            EXPECT_EQ(s->gridDropDown->rowAt(0), 1);   // the leading blank row lies above the view
            const int ends[] = {s->VScroll1->maximum(), c.barAt, 0};
            for (int at : ends) {
                SCOPED_TRACE(at);
                s->VScroll1->setValue(at);
                EXPECT_EQ(s->gridDropDown->rowAt(0), 1);
                EXPECT_EQ(s->gridDropDown->currentRow(), 1);
                EXPECT_EQ(s->gridDropDown->item(1, 1)->text(), QString("D%1").arg(at, 2, 10, QChar('0')));
            }
        } else {
            EXPECT_EQ(s->gridDropDown->rowAt(0), 0);
        }
        s->cmdOpenGrid_Click();
        EXPECT_FALSE(background->isVisible());
        s->close();
        QTest::qWait(20);
    }
}

// The description list of both screens, long enough for its bar: however it
// pages (Page Down, a click in the bar's track), the bar stays on top of the
// list's right edge, and a click there pages on again.
TEST_F(EntryScreen, TheDescriptionListsBarStaysOnTopAfterPaging)
{
    for (int i = 0; i < 50; ++i) {
        const QString d = QString("D%1").arg(i, 2, 10, QChar('0'));
        addRow(file(), "", cur("1"), d);
        file().execute("INSERT INTO ExpendituresArchive (Description) VALUES (?)", {d});
    }
    const struct {
        const char* how;
        std::function<void(frmExpenditures*)> page;
    } ways[] = {
        {"Page Down", [](frmExpenditures* s) { QTest::keyClick(s->gridDropDown, Qt::Key_PageDown); }},
        {"a click in the track", [](frmExpenditures* s) { testing_support::clickLowerTrack(s->VScroll1); }},
    };
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        auto* s = open(command);
        ASSERT_NE(s, nullptr);
        for (const auto& w : ways) {
            SCOPED_TRACE(std::string(command) + " " + w.how);
            s->cmdOpenGrid_Click();
            ASSERT_TRUE(s->gridDropDown->isVisible());
            ASSERT_TRUE(s->VScroll1->isVisible());
            s->VScroll1->setValue(0);
            w.page(s);
            QCoreApplication::processEvents();
            const int paged = s->VScroll1->value();
            ASSERT_GT(paged, 0);
            EXPECT_TRUE(testing_support::barOnTop(s->VScroll1));
            EXPECT_GT(testing_support::clickLowerTrack(s->VScroll1), paged);
            EXPECT_TRUE(s->gridDropDown->isVisible());
            EXPECT_TRUE(s->VScroll1->isVisible());
            if (s->gridDropDown->isVisible()) s->cmdOpenGrid_Click();
        }
        s->close();
        QCoreApplication::processEvents();
    }
}

// Page Down in the description list moves it a page of fourteen and chooses
// the last description in view, Page Up the first; Enter shows the one chosen.
TEST_F(EntryScreen, PageDownInTheDescriptionListChoosesTheLastDescriptionInView)
{
    for (int i = 0; i < 40; ++i) {
        const QString d = QString("D%1").arg(i, 2, 10, QChar('0'));
        addRow(file(), "", cur("1"), d);
        file().execute("INSERT INTO ExpendituresArchive (Description) VALUES (?)", {d});
    }
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(command);
        auto* s = open(command);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "D00");
        QTableWidget* g = s->gridDropDown;
        const auto chosen = [g] { return g->item(g->currentRow(), 1)->text(); };
        const auto inView = [g](int row) {
            const QRect r = g->visualRect(g->model()->index(row, 1));
            return r.isValid() && r.top() >= 0 && r.bottom() < g->viewport()->height();
        };
        QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_TRUE(g->isVisible());
        ASSERT_EQ(chosen(), "D00");
        QTest::keyClick(g, Qt::Key_Down);
        QTest::keyClick(g, Qt::Key_Down);
        ASSERT_EQ(chosen(), "D02");
        for (const char* expected : {"D27", "D39"}) {
            QTest::keyClick(g, Qt::Key_PageDown);
            EXPECT_EQ(chosen(), expected);
            EXPECT_TRUE(inView(g->currentRow()) && !inView(g->currentRow() + 1));
        }
        QTest::keyClick(g, Qt::Key_PageUp);
        EXPECT_EQ(chosen(), "D12");
        QTest::keyClick(g, Qt::Key_PageDown);
        QTest::keyClick(g, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_FALSE(g->isVisible());
        EXPECT_EQ(s->txtDescription->text(), "D39");
        EXPECT_EQ(s->mode, app::Mode::Browse);
        s->close();
        QCoreApplication::processEvents();
    }
}

// The lists' Go To shows the highlighted row on the entry screen; Entry Form
// opens it and closes the list.
TEST_F(EntryScreen, TheListsGoToAndEntryForm)
{
    addRow(file(), "", cur("1"), "Apples");
    const qint64 b = addRow(file(), "", cur("2"), "Bread");
    mdi.action("mnuExpendituresGrid")->trigger();
    QTest::qWait(20);
    auto* list = mdi.findChild<GridExpenditures*>();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->cmdGoTo->isEnabled());
    int row = -1;
    for (int r = 1; r < list->gridRows(); ++r)
        if (list->gridText(r, 1).trimmed() == QString::number(b)) row = r;
    ASSERT_GT(row, 0);
    list->view().MSFlexGrid1_Click(row, 3);
    list->cmdGoTo_Click();
    QTest::qWait(20);
    auto* s = mdi.findChild<frmExpenditures*>("frmExpenditures");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->shownIndex(), b);
    EXPECT_FALSE(one->state.goToExpenditure);

    s->close();
    QTest::qWait(20);
    list->cmdEntryForm_Click();
    QTest::qWait(20);
    EXPECT_NE(mdi.findChild<frmExpenditures*>("frmExpenditures"), nullptr);
    EXPECT_FALSE(mdi.screens().isOpen(app::screens::GridExpenditures));
}

// Tab walks the entry fields first, on both twins, browsing and looking up
// (Lookup shown, Save shown), then the command buttons, Lookup first, then the
// description list's button; on the entry screen Posted comes last, after the
// balance box. The calendar buttons beside the date are for the mouse and are
// passed by.
TEST_F(EntryScreen, TabWalksTheControlsInTheirOrder)
{
    const QString shared = "txtDate txtTime %1txtDescription txtCost txtTax "
                           "txtCheck txtReceipt %2 txtRemarks optAd optComm optLegal optMaterial optMeals optOffice "
                           "optRepairs optSupplies optTaxes optTravel optUtilities optWages optVehicle optMachinery "
                           "optProperty optAutoTravel cboDestination txtDistance optOther cboOther %3";
    struct Case {
        const char* command;
        bool lookingUp;
        QString order;
    };
    addRow(file(), "", cur("1"), "Apples", "Expenditures");
    addRow(file(), "", cur("1"), "Apples", "ExpendituresArchive");
    const QString browsing = "cmdFindPrev cmdFindNext %1cmdDelete %2cmdGrid cmdPrint cmdPrintPopup cmdHelp cmdClose";
    // The description list's button, like the calendar's, is for the mouse: Tab passes it by.
    const Case cases[] = {
        {"mnuExpenditures", false,
         shared.arg("cboAccount ", "cboPaidTo", browsing.arg("cmdAdd ", "cmdArchive ") + " chkPosted")},
        {"mnuExpenditures", true,
         shared.arg("cboAccount ", "cboPaidTo", "cmdLookup cmdSave cmdPrintPopup cmdHelp cmdCancel chkBalance chkPosted")},
        {"mnuExpendituresArchive", false, shared.arg("txtAccount chkPosted ", "txtPaidTo", browsing.arg("", ""))},
        {"mnuExpendituresArchive", true,
         shared.arg("txtAccount chkPosted ", "txtPaidTo", "cmdLookup cmdSave cmdPrintPopup cmdHelp cmdCancel")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.lookingUp ? " looking up" : ""));
        auto* s = open(c.command);
        ASSERT_NE(s, nullptr);
        if (c.lookingUp) {
            QTest::keyClicks(s->txtDescription, "x");
            ASSERT_EQ(s->mode, app::Mode::Lookup);
        }
        // The focus chain as Tab follows it: the controls shown, enabled and taking Tab.
        QStringList order;
        QWidget* w = s->txtDate;
        do {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                QWidget* named = w;
                while (named->objectName().isEmpty() || named->objectName().startsWith("qt_")) named = named->parentWidget();
                if (order.isEmpty() || order.back() != named->objectName()) order << named->objectName();
            }
            w = w->nextInFocusChain();
        } while (w != s->txtDate && s->isAncestorOf(w));
        EXPECT_EQ(order.join(' ').toStdString(), c.order.toStdString());
        if (c.lookingUp) s->cmdCancel_Click();
        s->close();
        QTest::qWait(20);
    }
}

// Enter in the description moves on to the cost, the next box to fill, as
// Tab does: not onto the description list's button beside it.
TEST_F(EntryScreen, EnterInTheDescriptionMovesOnToTheCost)
{
    addRow(file(), "", cur("1"), "Apples", "Expenditures");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->txtDescription->setFocus();
    QTest::keyClick(s->txtDescription, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), s->txtCost);
    EXPECT_FALSE(s->gridDropDown->isVisible());
    s->close();
}

// A go-to whose row has gone says so and shows the first row; pending work
// is never replaced, and the request waits for the next activation.
TEST_F(EntryScreen, AGoToOfARowGoneShowsTheFirstAndPendingWorkStays)
{
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(command);
        const QString table = QString(command) == "mnuExpenditures" ? "Expenditures" : "ExpendituresArchive";
        const auto config = table == "Expenditures" ? ExpenditureScreenConfig::current() : ExpenditureScreenConfig::archive();
        addRow(file(), "", cur("1"), "Apples", table);
        const qint64 b = addRow(file(), "", cur("2"), "Bread", table);
        auto* s = open(command);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
        ASSERT_EQ(s->txtDescription->text(), "Bread");
        prompt.clear();
        (one->state.*config.goTo) = app::GoToExpenditure{b + 100};
        s->Deactivate();
        s->Activate();
        EXPECT_EQ(prompt.texts(), QStringList{"Unable to Find Record"});
        EXPECT_EQ(s->txtDescription->text(), "Apples");
        EXPECT_FALSE(one->state.*config.goTo);
        EXPECT_EQ(s->mode, app::Mode::Browse);

        type(s->txtRemarks, "typed");
        ASSERT_NE(s->mode, app::Mode::Browse);
        (one->state.*config.goTo) = app::GoToExpenditure{b};
        const app::Mode pending = s->mode;
        s->Deactivate();   // leaving keeps the pending edit
        EXPECT_EQ(s->mode, pending);
        s->Activate();
        EXPECT_EQ(s->mode, pending);
        EXPECT_TRUE(one->state.*config.goTo);
        s->cmdCancel_Click();
        s->Activate();
        EXPECT_EQ(s->shownIndex(), b);
        EXPECT_FALSE(one->state.*config.goTo);
        s->close();
        QTest::qWait(20);
    }
}

// A box or dialog over the screen is not the user leaving it: the edit and
// the row shown stay. Leaving for another window keeps them too; once the
// edit is cancelled, coming back reads the rows again from the first.
TEST_F(EntryScreen, ABoxOverTheScreenKeepsTheEditAndSoDoesLeaving)
{
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(command);
        const QString table = QString(command) == "mnuExpenditures" ? "Expenditures" : "ExpendituresArchive";
        addRow(file(), "", cur("1"), "Apples", table);
        const qint64 b = addRow(file(), "", cur("2"), "Bread", table);
        auto* s = open(command);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
        type(s->txtRemarks, "typed");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        {
            QDialog box;
            box.setModal(true);
            box.show();
            ASSERT_TRUE(QApplication::activeModalWidget());
            s->Deactivate();
        }
        s->Activate();
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->txtRemarks->text(), "typed");
        EXPECT_EQ(s->shownIndex(), b);

        s->Deactivate();   // the user went to another window
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_FALSE(file().scalar(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(table), {b}).isNull());
        EXPECT_EQ(s->txtRemarks->text(), "typed");
        s->Activate();
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(s->shownIndex(), b);
        s->cmdCancel_Click();
        EXPECT_TRUE(file().scalar(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(table), {b}).isNull());
        s->Deactivate();
        s->Activate();
        EXPECT_EQ(s->txtDescription->text(), "Apples");
        EXPECT_EQ(s->mode, app::Mode::Browse);
        s->close();
        QTest::qWait(20);
    }
}

// The Lookup button: an empty description is asked for; one not found asks
// Retry (the typed text stays to be mended) or Cancel (the row shown before
// comes back); one found is shown while browsing, with its holder if another
// workstation holds it.
TEST_F(EntryScreen, LookupAsksForADescriptionRetriesAndShowsTheRowFound)
{
    const qint64 a = addRow(file(), "", cur("1"), "Apples");
    const qint64 b = addRow(file(), "", cur("2"), "Bread");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->shownIndex(), a);

    type(s->txtDescription, "");
    ASSERT_EQ(s->mode, app::Mode::Lookup);
    prompt.clear();
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{"Enter a Description to be searched"});
    EXPECT_EQ(s->mode, app::Mode::Lookup);

    type(s->txtDescription, "Cherries");
    prompt.clear();
    prompt.answers.push_back(ui::Answer::Retry);
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(prompt.texts(), QStringList{"Unable to find the selected Description"});
    EXPECT_EQ(prompt.lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    EXPECT_EQ(s->txtDescription->text(), "Cherries");
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);

    prompt.answers.push_back(ui::Answer::Cancel);
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->shownIndex(), a);
    EXPECT_EQ(s->txtDescription->text(), "Apples");
    EXPECT_FALSE(s->lblStatus()->isVisible());

    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = 'BETA' WHERE [Index] = ?", {b});
    type(s->txtDescription, "Bread");
    prompt.clear();
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->shownIndex(), b);
    EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("2")));
    EXPECT_TRUE(s->lblStatus()->isVisible());
    EXPECT_TRUE(s->lblStatus()->text().contains("BETA")) << s->lblStatus()->text().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);
    EXPECT_TRUE(s->cmdDelete->isEnabled());
    two->state.gDatabase->execute("UPDATE Expenditures SET [Select] = NULL");
}

// A pick from a list starts the edit only when it changes what the list
// showed: the account, the payee, the destination and Other alike.
TEST_F(EntryScreen, APickOfTheShownTextStartsNoEdit)
{
    addAccount(file(), "Alpha", "Checking", cur("100"));
    addAccount(file(), "Beta", "Checking", cur("50"));
    addRow(file(), "Alpha", cur("1"), "Apples");
    file().execute("UPDATE Expenditures SET [Paid To] = 'Acme', Category = 'Deposit'");
    addRow(file(), "Beta", cur("1"), "Bread");
    file().execute("UPDATE Expenditures SET [Paid To] = 'Bakery', Category = 'In-Town Travel', Destination = 'Court', "
                   "Distance = 3 WHERE Description = 'Bread'");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->txtDescription->text(), "Apples");
    const auto pickText = [](QComboBox* list, const QString& text) {
        list->setFocus();
        const int i = list->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
        emit list->activated(i);
    };
    struct Case {
        QComboBox* frmExpenditures::*list;
        const char* same;
        const char* other;
    };
    for (const Case& c : {Case{&frmExpenditures::cboAccount, "Alpha", "Beta"},
                          Case{&frmExpenditures::cboPaidTo, "Acme", "Bakery"},
                          Case{&frmExpenditures::cboOther, "Deposit", ""}}) {
        SCOPED_TRACE(c.same);
        pickText(s->*c.list, c.same);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        if (!*c.other) continue;
        pickText(s->*c.list, c.other);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ((s->*c.list)->currentText(), c.other);
        if (c.list == &frmExpenditures::cboAccount) EXPECT_EQ(s->lblBalance->text(), ui::moneyText(cur("50")));
        s->cmdCancel_Click();
        ASSERT_EQ(s->txtDescription->text(), "Apples");
    }
    // The destination: picking the shown one chooses In-Town Travel and starts nothing.
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->txtDescription->text(), "Bread");
    pickText(s->cboDestination, "Court");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    s->close();
    QTest::qWait(20);
}

// Printing the shown row with the stored report choice.
TEST_F(EntryScreen, PrintsTheShownRowWithTheChosenReport)
{
    const qint64 a = addRow(file(), "", cur("1"), "Apples");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->cmdPrint->toolTip(), "Print Expenditure.rpt");
    one->state.services = one->services.get();   // the recording stand-in, not the main window
    s->AltKey(Qt::Key_T);
    const auto& printed = one->services->reports;
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].layoutPath.endsWith("/Expenditure.rpt"));
    EXPECT_EQ(printed[0].selection, QString("{Expenditures.Index} = %1").arg(a));
    // A report that cannot run is told, not passed over.
    one->services->reportFails = true;
    s->AltKey(Qt::Key_T);
    EXPECT_EQ(prompt.lastText(), "Error Printing Report.");
}

// A move or an activation that cannot read the file: Next and Previous say
// so, the activation goes on past it, and nothing escapes the screen.
TEST_F(EntryScreen, FailedMovesSayErrorLocatingRecordAndActivationGoesOn)
{
    struct Case {
        const char* command;
        const char* table;
    };
    addAccount(file(), "A", "Checking", cur("100"));
    for (const Case& c : {Case{"mnuExpenditures", "Expenditures"}, Case{"mnuExpendituresArchive", "ExpendituresArchive"}}) {
        SCOPED_TRACE(c.table);
        for (const char* d : {"Alpha", "Beta", "Gamma"}) addRow(file(), "A", cur("1"), d, c.table);
        auto* s = open(c.command);
        ASSERT_NE(s, nullptr);
        QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
        ASSERT_EQ(s->txtDescription->text(), "Beta");
        two->state.gDatabase->execute(QString("ALTER TABLE %1 RENAME TO Gone").arg(c.table));
        for (QPushButton* button : {s->cmdFindNext, s->cmdFindPrev}) {
            prompt.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(prompt.texts(), QStringList{"Error Locating Record"}) << button->objectName().toStdString();
            EXPECT_EQ(prompt.lastTitle(), "Dictalyne Error Message");
        }
        // An activation with a go-to request: every step goes on past its failure.
        prompt.clear();
        const auto config = QString(c.table) == "Expenditures" ? ExpenditureScreenConfig::current()
                                                               : ExpenditureScreenConfig::archive();
        (one->state.*config.goTo) = app::GoToExpenditure{1};
        s->Deactivate();
        EXPECT_NO_THROW(s->Activate());
        EXPECT_EQ(s->mode, app::Mode::Browse);
        two->state.gDatabase->execute(QString("ALTER TABLE Gone RENAME TO %1").arg(c.table));
        s->close();
        QTest::qWait(20);
    }
}

// A destination and distance typed under another category choose In-Town
// Travel, Tab moves from the destination to the distance, and the save keeps
// both, in the file and on the screen.
TEST_F(EntryScreen, TravelDestinationAndDistanceAreKept)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    for (const char* first : {"optTravel", "optAutoTravel"}) {
        SCOPED_TRACE(first);
        s->cmdAdd_Click();
        ASSERT_EQ(s->mode, app::Mode::Add);
        pick(s, first);
        type(s->cboDestination->lineEdit(), "Court House");
        EXPECT_TRUE(s->option("optAutoTravel")->isChecked());
        EXPECT_EQ(s->cboDestination->currentText(), "Court House");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), s->txtDistance);
        QTest::keyClicks(s->txtDistance, "24");
        leave(s);
        s->cmdSave_Click();
        ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        const auto row = file().rows("SELECT Category, Destination, Distance, Description FROM Expenditures "
                                     "ORDER BY [Index] DESC LIMIT 1").front();
        EXPECT_EQ(row[0].toString(), "In-Town Travel");
        EXPECT_EQ(row[1].toString(), "Court House");
        EXPECT_EQ(row[2].toDouble(), 24.0);
        EXPECT_EQ(s->cboDestination->currentText(), "Court House");
        EXPECT_EQ(s->txtDistance->text(), "24");
        EXPECT_TRUE(s->option("optAutoTravel")->isChecked());
    }
    // Another category chosen afterwards empties them on the screen before the save.
    s->cmdAdd_Click();
    type(s->cboDestination->lineEdit(), "Bank");
    pick(s, "optSupplies");
    EXPECT_EQ(s->cboDestination->currentText(), "");
}

// Typing into the Other box chooses "Other Expenses:" while a new
// expenditure is entered and while one is edited, as it does on a browsed
// one: what was typed is saved as the category, never dropped for the
// category chosen before.
TEST_F(EntryScreen, TypingIntoOtherChoosesOtherWhileAddingAndEditing)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    // Adding: Supplies chosen first, then the user's own category typed.
    s->cmdAdd_Click();
    ASSERT_EQ(s->mode, app::Mode::Add);
    type(s->txtDescription, "Opening deposit");
    type(s->txtCost, "-250");
    pick(s, "optSupplies");
    type(s->cboOther->lineEdit(), "Deposit");
    EXPECT_TRUE(s->option("optOther")->isChecked());
    EXPECT_FALSE(s->option("optSupplies")->isChecked());
    EXPECT_EQ(s->cboOther->currentText(), "Deposit");
    leave(s);
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(file().scalar("SELECT Category FROM Expenditures ORDER BY [Index] DESC LIMIT 1").toString(), "Deposit");

    // Editing: the cost changed first (the edit begins), then the category typed.
    const qint64 paper = addRow(file(), "Checking", cur("12"), "Paper");   // stored as Supplies
    one->state.goToExpenditure = app::GoToExpenditure{paper};
    s->Activate();
    ASSERT_EQ(s->shownIndex(), paper);
    ASSERT_TRUE(s->option("optSupplies")->isChecked());
    type(s->txtCost, "13");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    type(s->cboOther->lineEdit(), "Stationery");
    EXPECT_TRUE(s->option("optOther")->isChecked());
    leave(s);
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(file().scalar("SELECT Category FROM Expenditures WHERE [Index] = ?", {paper}).toString(), "Stationery");
}

// With In-Town Travel chosen the destination is reached as any box is: a
// click on it puts the typing there, and Tab runs from In-Town Travel
// through the destination to the distance.
TEST_F(EntryScreen, TheDestinationIsReachedByAClickAndByTab)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->cmdAdd_Click();
    pick(s, "optAutoTravel");
    ASSERT_TRUE(s->option("optAutoTravel")->isChecked());

    // A click lands on whatever lies on top at that place.
    QWidget* frame = s->cboDestination->parentWidget();
    const QPoint middle = s->cboDestination->geometry().center();
    QWidget* hit = frame->childAt(middle);
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit == s->cboDestination || s->cboDestination->isAncestorOf(hit)) << hit->objectName().toStdString();
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(frame, middle));
    EXPECT_TRUE(s->cboDestination->hasFocus() || s->cboDestination->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), "Chicago");
    EXPECT_EQ(s->cboDestination->currentText(), "Chicago");
    EXPECT_EQ(s->txtDistance->text(), "");

    s->option("optAutoTravel")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(s->cboDestination->isAncestorOf(QApplication::focusWidget()) || s->cboDestination->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s->txtDistance);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(s->cboDestination->isAncestorOf(QApplication::focusWidget()) || s->cboDestination->hasFocus());
    s->cmdCancel_Click();
}

// A cost typed in each region's form is shown, saved and read back as the
// same amount; the largest amounts are kept whole, and one beyond them is
// refused as too large.
TEST_F(EntryScreen, CostsInEveryRegionAndTheLargestAmounts)
{
    using namespace testing_support;
    auto* s = open();
    ASSERT_NE(s, nullptr);
    int n = 0;
    const auto enter = [&](const QString& cost) {
        const QString name = QString("Account %1").arg(++n);
        addAccount(file(), name, "Checking", cur("0"));
        s->cmdAdd_Click();
        EXPECT_EQ(s->mode, app::Mode::Add);
        type(s->txtDescription, "Paper");
        type(s->txtAccount, name);
        type(s->txtCost, cost);
        leave(s);
        pick(s, "optSupplies");
        return name;
    };
    inEveryRegion([&](const Region& region) {
        prompt.clear();
        const QString name = enter(typedAmount("1234.56", region.locale));
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("1234.56")));
        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
        EXPECT_EQ(show(balance(file(), name)), "-1234.56");
        EXPECT_EQ(file().scalar("SELECT Cost FROM Expenditures WHERE Account = ?", {name}).toLongLong(),
                  cur("1234.56").raw());
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("1234.56")));
    });

    RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const char* amount : {"1234567890123.45", "-922337203685477", "922337203685477.58"}) {
        SCOPED_TRACE(amount);
        const QString name = enter(amount);
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur(amount)));
        s->cmdSave_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        EXPECT_EQ(file().scalar("SELECT Cost FROM Expenditures WHERE Account = ?", {name}).toLongLong(), cur(amount).raw());
        EXPECT_EQ(show(balance(file(), name)), show(-cur(amount)));
    }
    prompt.clear();
    enter("99999999999999999");
    EXPECT_EQ(prompt.lastText(), "The amount '99999999999999999' is too large. The largest amount is "
                                     + ui::moneyText(data::Currency::largest()) + ".");
    s->cmdCancel_Click();

    // A cost whose account balance would pass the largest amount, either way,
    // is refused in those words: nothing is written and the entry stays to be
    // mended. Deleting a cost that would carry its account past it is refused
    // the same way and leaves the row.
    for (const auto& [was, cost] : {std::pair{"-922337203685477.5807", "1"}, {"922337203685477.5807", "-1"}}) {
        SCOPED_TRACE(cost);
        const QString name = enter(cost);
        file().execute("UPDATE Accounts SET Balance = ? WHERE Designation = ?", {cur(was).toVariant(), name});
        prompt.clear();
        s->cmdSave_Click();
        EXPECT_EQ(prompt.texts(), QStringList{data::amountTooLargeText()});
        EXPECT_EQ(s->mode, app::Mode::Add);
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur(cost)));
        EXPECT_EQ(show(balance(file(), name)), show(cur(was)));
        EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE Account = ?", {name}).toInt(), 0);
        s->cmdCancel_Click();
    }
    const QString full = enter("1");
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    file().execute("UPDATE Accounts SET Balance = ? WHERE Designation = ?", {data::Currency::largest().toVariant(), full});
    prompt.clear();
    prompt.answers = {ui::Answer::Yes, ui::Answer::Yes};
    s->cmdDelete_Click();
    EXPECT_EQ(prompt.texts().value(2), data::amountTooLargeText());
    EXPECT_EQ(show(balance(file(), full)), show(data::Currency::largest()));
    EXPECT_EQ(file().scalar("SELECT COUNT(*) FROM Expenditures WHERE Account = ?", {full}).toInt(), 1);
}

// A row shows the option its category names (none for an empty one, Other
// with its text for a category of the user's own); a new row starts with no
// option ticked. A date picked is written into the box, the picker closes and
// the edit starts under the row's lock.
TEST_F(EntryScreen, TheCategoryShownAndTheDatePicked)
{
    addRow(file(), "", cur("1"), "Apples");
    const qint64 bread = addRow(file(), "", cur("2"), "Bread");
    const qint64 cake = addRow(file(), "", cur("3"), "Cake");
    file().execute("UPDATE Expenditures SET Category = NULL WHERE [Index] = ?", {bread});
    file().execute("UPDATE Expenditures SET Category = 'Deposit' WHERE [Index] = ?", {cake});
    auto* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->chosenOption(), "optSupplies");
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(s->txtDescription->text(), "Bread");
    EXPECT_EQ(s->chosenOption(), "");
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(s->chosenOption(), "optOther");
    EXPECT_EQ(s->cboOther->currentText(), "Deposit");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    s->cmdAdd_Click();
    EXPECT_EQ(s->chosenOption(), "");
    EXPECT_EQ(s->cboOther->currentText(), "");
    s->cmdCancel_Click();
    EXPECT_EQ(s->txtDescription->text(), "Cake");
    EXPECT_EQ(s->chosenOption(), "optOther");

    QTest::mouseClick(s->cmdDateOpen, Qt::LeftButton);
    EXPECT_TRUE(s->mvwDate->isVisible());
    EXPECT_TRUE(s->cmdDateClose->isVisible());
    emit s->mvwDate->clicked(QDate(2024, 6, 2));
    EXPECT_EQ(s->txtDate->text(), ui::dateText(QDate(2024, 6, 2)));
    EXPECT_FALSE(s->mvwDate->isVisible());
    EXPECT_TRUE(s->cmdDateOpen->isVisible());
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(file().scalar("SELECT [Select] FROM Expenditures WHERE [Index] = ?", {cake}).toString(),
              one->state.identity.computerName);
    s->cmdCancel_Click();
}

TEST_F(EntryScreen, ALongVendorNameShowsItsStartAfterTheSaveAndALongerOneIsToldWhereItStops)
{
    addAccount(file(), "Checking", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    s->cmdAdd_Click();
    const QString vendor = "Northern New England Office Supply and Stationery Wholesale Distributors Cooperative";
    type(s->txtDescription, "Paper");
    type(s->txtAccount, "Checking");
    type(s->txtCost, "25");
    type(s->txtPaidTo, vendor);
    leave(s);
    pick(s, "optSupplies");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
    EXPECT_EQ(s->txtPaidTo->text(), vendor);
    EXPECT_EQ(s->txtPaidTo->cursorPosition(), 0);   // the box shows the name's start
    s->cmdFindPrev_Click();
    EXPECT_EQ(s->txtPaidTo->cursorPosition(), 0);

    // A name longer than the box holds: what is kept is saved whole, and the user is told where it stopped.
    s->cmdAdd_Click();
    type(s->txtDescription, "Paper");
    type(s->txtAccount, "Checking");
    type(s->txtCost, "1");
    s->txtPaidTo->setFocus();
    s->txtPaidTo->selectAll();
    s->txtPaidTo->insert(QString(300, 'v'));
    EXPECT_EQ(s->txtPaidTo->text().size(), 255);
    // The message comes once the insert is done with.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ui::noticeShowing().contains("255"); })) << ui::noticeShowing().toStdString();
}

// The category frame's title and its "Rent or Lease" caption are bold; the
// options, lists, boxes and captions it holds are plain, on both twins.
TEST_F(EntryScreen, TheCategoryFrameTitleAndRentOrLeaseAreBoldWhatItHoldsPlain)
{
    onBothScreens([](frmExpenditures* s) {
        const auto bold = [](QWidget* w) {
            w->ensurePolished();
            return w->font().bold();
        };
        EXPECT_TRUE(bold(s->Frame1));
        QLabel* rent = nullptr;
        for (QLabel* l : s->Frame1->findChildren<QLabel*>())
            if (l->text() == "Rent or Lease") rent = l;
        ASSERT_NE(rent, nullptr);
        EXPECT_TRUE(bold(rent));
        int plain = 0;
        for (QWidget* w : s->Frame1->findChildren<QWidget*>()) {
            if (w == rent || !w->isVisibleTo(s)) continue;
            EXPECT_FALSE(bold(w)) << w->metaObject()->className() << " " << w->objectName().toStdString();
            // In the screen's own size, as every other control: the options' names fit their places.
            // The screen's size; "Other Expenses:" a smaller one, whole beside its wider box.
            if (w->objectName() == "optOther") {
                EXPECT_LT(w->font().pointSizeF(), s->font().pointSizeF());
                EXPECT_GE(w->font().pointSizeF(), s->font().pointSizeF() * 0.75);
            } else {
                EXPECT_EQ(w->font().pointSizeF(), s->font().pointSizeF()) << w->objectName().toStdString();
            }
            ++plain;
        }
        EXPECT_EQ(rent->font().pointSizeF(), s->font().pointSizeF());
        EXPECT_GE(plain, 17 + 2 + 2 + 4);   // the options, Other and Destination, the travel frame and its boxes
        for (QWidget* w : std::initializer_list<QWidget*>{s->txtDescription, s->txtCost, s->chkPosted, s->cmdSave})
            EXPECT_FALSE(bold(w)) << w->objectName().toStdString();
    });
}

// Every category option shows its round box and its whole name inside the
// category frame, as far from the frame's right side as the left column
// stands from its left side, on both twins: measured as the style draws it
// (where its text starts, how wide the text is in the type it is drawn in),
// not by the option's place alone. "Other Business Property", nearest the
// frame's right side, is the one at risk; it ends within the rule under the
// Rent or Lease options, as "Vehicle or Equipment" does.
TEST_F(EntryScreen, EveryCategoryOptionShowsWholeInsideTheCategoryFrame)
{
    onBothScreens([](frmExpenditures* s) {
        testing_support::keepPicture(*s, s->objectName() + "-options.png");
        QGroupBox* frame = s->Frame1;
        frame->ensurePolished();
        // Where the style draws the frame's border lines.
        QStyleOptionGroupBox box;
        box.initFrom(frame);
        box.text = frame->title();
        box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        box.lineWidth = 1;
        const QRect drawn = frame->style()->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, frame);
        // Where an option's round box and its text's start stand, as its style places them.
        const auto part = [](QRadioButton* option, QStyle::SubElement element) {
            option->ensurePolished();
            QStyleOptionButton opt;
            opt.initFrom(option);
            opt.text = option->text();
            return option->style()->subElementRect(element, &opt, option);
        };
        // The ground inside it: as far in from its right side as the left
        // column's round boxes stand from its left side.
        QRadioButton* first = s->option("optAd");
        const int inset = first->mapTo(frame, part(first, QStyle::SE_RadioButtonIndicator).topLeft()).x() - drawn.left();
        ASSERT_GE(inset, 4);   // clear of the border lines
        const QRect inner = drawn.adjusted(inset, 0, -inset, -inset);
        int seen = 0;
        for (const CategoryOption& o : categoryOptions()) {
            QRadioButton* option = s->option(o.name);
            ASSERT_NE(option, nullptr) << o.name;
            const QRect indicator = part(option, QStyle::SE_RadioButtonIndicator);
            const QRect contents = part(option, QStyle::SE_RadioButtonContents);
            const int textRight = contents.left() + option->fontMetrics().horizontalAdvance(option->text());
            // Whole within the option itself, which cuts what it draws at its edge.
            EXPECT_LE(textRight, option->width()) << o.name;
            // And within the frame's inner ground.
            const QPoint start = option->mapTo(frame, indicator.topLeft());
            const QPoint end = option->mapTo(frame, QPoint(textRight, contents.top()));
            EXPECT_GE(start.x(), inner.left()) << o.name;
            EXPECT_LE(end.x(), inner.right()) << o.name << " ends at " << end.x() << ", the frame's ground at "
                                              << inner.right();
            ++seen;
        }
        EXPECT_EQ(seen, 17);
        QWidget* under = frame->findChild<QWidget*>("lineRentUnder");
        ASSERT_NE(under, nullptr);
        for (const char* name : {"optMachinery", "optProperty"}) {
            QRadioButton* option = s->option(name);
            EXPECT_LE(option->x() + ui::optionDrawnWidth(option), under->geometry().right() + 1) << name;
            EXPECT_EQ(option->x(), s->option("optMachinery")->x()) << name;   // the two stand aligned
        }
    });
}

// The description list as the user meets it: its button opens it at the
// shown expenditure and closes it with the focus back in the box; another box
// taking the focus closes it, the DO NOT Update box and the report button do
// not; a click or Enter on a row shows that expenditure while browsing and
// copies its description while adding (an empty one only closes the list); a
// command run by its Alt letter closes it; on an empty table it opens as one
// empty row whose click closes it.
TEST_F(EntryScreen, TheDescriptionListOpensClosesAndPicks)
{
    addRow(file(), "", cur("1"), "Apples");
    addRow(file(), "", cur("2"), "Bread");
    addRow(file(), "", cur("3"), "Cheese");
    addRow(file(), "", cur("4"), "Dates");
    file().execute("UPDATE Expenditures SET Description = NULL WHERE Description = 'Dates'");
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QApplication::setActiveWindow(&mdi);
    const auto clickRow = [&](const QString& text) {
        for (int r = 0; r < s->gridDropDown->rowCount(); ++r)
            if (s->gridDropDown->item(r, 1) && s->gridDropDown->item(r, 1)->text() == text) {
                const QRect at = s->gridDropDown->visualItemRect(s->gridDropDown->item(r, 1));
                QTest::mouseClick(s->gridDropDown->viewport(), Qt::LeftButton, {}, at.center());
                return;
            }
        ADD_FAILURE() << "no row " << text.toStdString();
    };
    const auto currentText = [&] {
        const QTableWidgetItem* it = s->gridDropDown->item(s->gridDropDown->currentRow(), 1);
        return it ? it->text() : QString();
    };
    // Browsing shows the expenditure with no description (" ") first.
    ASSERT_EQ(s->txtDescription->text(), "");
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->txtDescription->text(), "Apples");

    // The button opens it at the shown expenditure, with the focus; again closes it.
    QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(s->gridDropDown->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->gridDropDown);
    EXPECT_EQ(currentText(), "Apples");
    EXPECT_EQ(s->gridDropDown->rowCount(), 4);
    QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);

    // The focus elsewhere closes it, but not on the DO NOT Update box or the report button.
    struct Focus {
        QWidget* to;
        bool staysOpen;
    };
    for (const Focus& f : {Focus{s->chkBalance, true}, Focus{s->cmdPrintPopup, true}, Focus{s->txtCost, false},
                           Focus{s->txtDescription, false}, Focus{s->option("optMeals"), false},
                           Focus{s->cmdFindNext, false}}) {
        SCOPED_TRACE(f.to->objectName().toStdString());
        s->cmdOpenGrid_Click();
        ASSERT_TRUE(s->gridDropDown->isVisible());
        f.to->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(s->gridDropDown->isVisible(), f.staysOpen);
        if (s->gridDropDown->isVisible()) s->cmdOpenGrid_Click();
    }
    ASSERT_EQ(s->mode, app::Mode::Browse);

    // A click on a row shows that expenditure, the list closed and the focus in the box.
    s->cmdOpenGrid_Click();
    clickRow("Cheese");
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(s->txtDescription->text(), "Cheese");
    EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("3")));
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);
    // Enter on the highlighted row: the same.
    s->cmdOpenGrid_Click();
    ASSERT_EQ(currentText(), "Cheese");
    QTest::keyClick(s->gridDropDown, Qt::Key_Up);
    ASSERT_EQ(currentText(), "Bread");
    QTest::keyClick(s->gridDropDown, Qt::Key_Return);
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(s->txtDescription->text(), "Bread");
    EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("2")));
    EXPECT_EQ(s->mode, app::Mode::Browse);

    // A command by its Alt letter closes it: Add.
    s->cmdOpenGrid_Click();
    ASSERT_TRUE(s->gridDropDown->isVisible());
    QTest::keyClick(s->gridDropDown, Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(s->mode, app::Mode::Add);
    EXPECT_FALSE(s->gridDropDown->isVisible());
    // Adding, it lists each description once from the first, and a pick copies one.
    QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(s->gridDropDown->isVisible());
    EXPECT_EQ(s->gridDropDown->rowCount(), 4);
    EXPECT_EQ(currentText(), " ");
    clickRow("Bread");
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(s->txtDescription->text(), "Bread");
    EXPECT_EQ(s->txtCost->text(), "");
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);
    // The empty description empties the box and only closes the list.
    s->cmdOpenGrid_Click();
    clickRow(" ");
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(s->txtDescription->text(), "");
    EXPECT_EQ(s->mode, app::Mode::Add);
    s->cmdCancel_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse);

    // An empty table: one empty row, whose click closes the list with the focus in the box.
    s->close();
    QTest::qWait(20);
    file().execute("DELETE FROM Expenditures");
    s = open();
    ASSERT_NE(s, nullptr);
    QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
    ASSERT_TRUE(s->gridDropDown->isVisible());
    ASSERT_EQ(s->gridDropDown->rowCount(), 1);
    QTest::mouseClick(s->gridDropDown->viewport(), Qt::LeftButton, {},
                      s->gridDropDown->visualRect(s->gridDropDown->model()->index(0, 1)).center());
    EXPECT_FALSE(s->gridDropDown->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->txtDescription);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    s->close();
    QTest::qWait(20);
}

// Large amounts are not cut where a row shows them: the account's balance
// shows whole in a smaller type or as "###" with the whole amount in its
// tooltip, and a Total Cost wider than its box shows every figure in a
// smaller type.
TEST_F(EntryScreen, TheLargestBalanceAndALargeCostShowWhole)
{
    using namespace testing_support;
    addAccount(file(), "Big", "Checking", cur("922337203685000.1234"));
    addRow(file(), "Big", cur("1234567890.12"));
    inEveryRegion([&](const Region&) {
        auto* s = open();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtAccount->text(), "Big");
        QLabel* b = s->lblBalance;
        ASSERT_FALSE(b->text().isEmpty());
        if (b->text() == "###") EXPECT_EQ(b->toolTip(), ui::moneyText(cur("922337203685000.1234")));
        else EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->contentsRect().width()) << b->text().toStdString();
        // Drawn the same from its start as from its end: nothing of it is out of sight.
        QLineEdit* cost = s->txtCost;
        cost->clearFocus();
        cost->setCursorPosition(0);
        const QImage start = cost->grab().toImage();
        cost->setCursorPosition(int(cost->text().size()));
        EXPECT_TRUE(cost->grab().toImage() == start) << cost->text().toStdString();
        mdi.screens().closeAll();
    });
}

// A cost typed with four decimals is kept to the cent, however the save is
// reached: the box left for Save shows "$45.68" and stores 45.68, and Alt+S
// from inside the box does the same.
TEST_F(EntryScreen, ACostIsStoredToTheCentWhicheverWayTheSaveIsReached)
{
    addAccount(file(), "Bank", "Checking", cur("100"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Alt+S in the box" : "the box left");
        s->cmdAdd_Click();
        type(s->txtDescription, byKey ? "Ink" : "Paper");
        type(s->txtAccount, "Bank");
        pick(s, "optSupplies");
        type(s->txtCost, "45.6789");
        if (byKey) {
            ASSERT_TRUE(s->txtCost->hasFocus());
            QTest::keyClick(s->txtCost, Qt::Key_S, Qt::AltModifier);
        } else {
            leave(s);
            EXPECT_EQ(s->txtCost->text(), "$45.68");
            s->cmdSave_Click();
        }
        EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
        const QVariant stored =
            file().scalar("SELECT Cost FROM Expenditures WHERE Description = ?", {byKey ? "Ink" : "Paper"});
        EXPECT_EQ(show(data::Currency::fromRaw(stored.toLongLong())), show(opt("45.68")));
    }
    EXPECT_EQ(show(balance(file(), "Bank")), show(opt("8.64")));
}

// Total Cost and Tax take twenty characters typed, on the screen and on its
// archived twin; a longer amount already stored still shows whole.
TEST_F(EntryScreen, TotalCostAndTaxTakeTwentyCharactersTypedAndShowALongerAmountWhole)
{
    const testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    addAccount(file(), "Bank", "Checking", cur("100"));
    addRow(file(), "Bank", cur("-922337203685477.58"), "Refund");
    addRow(file(), "Bank", cur("-922337203685477.58"), "Refund", "ExpendituresArchive");
    for (const char* command : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(command);
        auto* s = open(command);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Refund");
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("-922337203685477.58")));
        for (QLineEdit* box : {s->txtCost, s->txtTax}) {
            type(box, "1234567890123456789012345");
            EXPECT_EQ(box->text(), "12345678901234567890") << box->objectName().toStdString();
        }
        s->cmdCancel_Click();
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("-922337203685477.58")));
        mdi.screens().closeAll();
    }
}

// A Total Cost that is no amount, on either screen: left by a click on Save
// it is told once and the focus goes back to the box, nothing saved; left by
// a click on Cancel nothing is told and the edit is cancelled.
TEST_F(EntryScreen, ARefusedTotalCostIsToldOnceAndCancelAlwaysCancels)
{
    addRow(file(), "", cur("25"), "Apples");
    addRow(file(), "", cur("25"), "Apples", "ExpendituresArchive");
    for (const char* screen : {"mnuExpenditures", "mnuExpendituresArchive"}) {
        SCOPED_TRACE(screen);
        auto* s = open(screen);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Apples");
        type(s->txtCost, "abc");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        prompt.clear();
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        QTest::qWait(5);
        EXPECT_EQ(prompt.texts(), QStringList{ui::currencyRefusal("abc")});
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(QApplication::focusWidget(), s->txtCost);

        prompt.clear();
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        QTest::qWait(5);
        EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.lastText().toStdString();
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur("25")));
        s->close();
        QTest::qWait(20);
    }
}

// A cost and a tax typed are kept to the cent their boxes show once left, half
// away from zero as the currency text rounds, a fifth decimal included: on a
// new expenditure and on an archived one edited. Near the largest amount too.
TEST_F(EntryScreen, CostAndTaxTypedAreKeptToTheCentTheirBoxesShow)
{
    using namespace testing_support;
    struct Case {
        const char* typed;   // "." for the region's decimal sign
        const char* kept;
    };
    const Case cases[] = {
        {"12.125", "12.13"}, {"-12.125", "-12.13"},   {"12.12495", "12.12"},
        {"12.34567", "12.35"}, {"0.005", "0.01"},     {"922337203685477.5849", "922337203685477.58"},
    };
    addAccount(file(), "Bank", "Checking", cur("0"));
    addRow(file(), "", cur("5"), "Archived", "ExpendituresArchive");
    const auto stored = [&](const QString& table, const QString& description) {
        const auto row = file().rows("SELECT Cost, Tax FROM " + table + " WHERE Description = ?", {description});
        return row.size() != 1u ? QString("no single row")
                                : show(data::Currency::fromRaw(row[0][0].toLongLong())) + " " +
                                      show(data::Currency::fromRaw(row[0][1].toLongLong()));
    };
    inEveryRegion([&](const Region& region) {
        for (const bool archived : {false, true}) {
            SCOPED_TRACE(archived ? "archived" : "current");
            auto* s = open(archived ? "mnuExpendituresArchive" : "mnuExpenditures");
            ASSERT_NE(s, nullptr);
            for (const Case& c : cases) {
                SCOPED_TRACE(c.typed);
                prompt.clear();
                QString description = "Archived";
                if (!archived) {
                    s->cmdAdd_Click();
                    ASSERT_EQ(s->mode, app::Mode::Add);
                    description = QString("Paper ") + c.typed + " " + region.name;
                    type(s->txtDescription, description);
                    pick(s, "optSupplies");
                }
                type(s->txtCost, typedAmount(c.typed, region.locale));
                type(s->txtTax, typedAmount(c.typed, region.locale));
                leave(s);
                EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
                EXPECT_EQ(s->txtCost->text(), ui::moneyText(cur(c.kept)));
                EXPECT_EQ(s->txtTax->text(), ui::moneyText(cur(c.kept)));
                s->cmdSave_Click();
                ASSERT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
                const QString kept = show(cur(c.kept));
                EXPECT_EQ(stored(archived ? "ExpendituresArchive" : "Expenditures", description), kept + " " + kept);
            }
            mdi.screens().closeAll();
        }
    });
}
