// What the accounts and expenditure screens tell the user when a save or a
// delete meets a second workstation's work, and what is left in the file:
// a refused or failed change writes nothing, and the change made again
// afterwards moves the money once.
#include "AccountScreenFixture.h"
#include "app/RecordScreen.h"
#include "data/RecordLock.h"
#include "expenditures/frmExpenditures.h"

#include <QLocale>

using namespace account_test;

namespace {

struct MoneyScreens : AccountScreen {
    void SetUp() override
    {
        // The expenditure screen writes dates in the United States short form.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        AccountScreen::SetUp();
    }
    expenditures::frmExpenditures* openExpenditures()
    {
        mdi.action("mnuExpenditures")->trigger();
        QTest::qWait(20);
        return mdi.findChild<expenditures::frmExpenditures*>("frmExpenditures");
    }
    data::Database& other() { return *two->state.gDatabase; }
    int count(const QString& table) { return file().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
};

// The second workstation's step between the start of the edit and the save.
enum class Meanwhile { DeletesRow, TakesLock, ClearsLock, HoldsFile };

struct SaveCase {
    const char* name;
    Meanwhile meanwhile;
    const char* accountsText;       // what the accounts screen says
    const char* expendituresText;   // what the expenditure screen says
    bool keepsEdit;                 // the typed values stay for another save
    bool saves = false;             // the save goes through
    bool keptAsNew = false;         // the typed values stay as a new record the next save adds
};

const QString kTryAgain = "An Error has been encountered.  Please try again.";
const char* const kDeletedKeptAsNew =
    "Record has been deleted by another user.\n\nWhat you typed is kept on the screen as a new record. Nothing has "
    "been saved yet: save it to add it, or Cancel to drop it.";

const SaveCase kSaveCases[] = {
    // Said at once, the typing kept as a new record.
    {"row deleted", Meanwhile::DeletesRow, kDeletedKeptAsNew, kDeletedKeptAsNew, false, false, true},
    {"lock taken", Meanwhile::TakesLock, nullptr, nullptr, true},     // the taken-meanwhile text, BETA named
    {"lock cleared", Meanwhile::ClearsLock, "", "", false, true},     // taken back, nothing told
    // Said as the busy file it is, with the typing kept (not "An Error has been encountered").
    {"file held", Meanwhile::HoldsFile, nullptr, nullptr, true},
};

const QString kBusyKeptText = data::fileBusyText()
                              + "\n\nWhat you typed is still on the screen: save it again, or Cancel to drop it.";

QString expectedText(const SaveCase& c, bool accounts)
{
    if (c.meanwhile == Meanwhile::HoldsFile) return kBusyKeptText;
    if (c.meanwhile == Meanwhile::TakesLock)
        // The edit's own lock can only have gone by Unlock All Records: said so, not "at about the same time".
        return data::lockedByText("BETA") +
               "  The lock this edit held was cleared by Unlock All Records, and that workstation has taken the record since."
               "\n\nWhat you typed is still on the screen. It can be saved once that workstation has let the record go: "
               "until then every Save is refused this way. Save it then, or Cancel to drop it.";
    return accounts ? c.accountsText : c.expendituresText;
}

// Runs the second workstation's step; for HoldsFile the returned transaction
// holds the file's write lock until it goes.
std::unique_ptr<data::Database::Transaction> meanwhile(Meanwhile m, data::Database& other, data::Database& mine,
                                                       const QString& table)
{
    switch (m) {
    case Meanwhile::DeletesRow: other.execute("DELETE FROM " + table); break;
    case Meanwhile::TakesLock: other.execute("UPDATE " + table + " SET [Select] = 'BETA'"); break;
    case Meanwhile::ClearsLock: other.execute("UPDATE " + table + " SET [Select] = NULL"); break;
    case Meanwhile::HoldsFile:
        mine.setBusyWait(0);   // told at once instead of after the wait
        return std::make_unique<data::Database::Transaction>(other);
    }
    return nullptr;
}

} // namespace

TEST_F(MoneyScreens, AnExpenditureSaveMetByAnotherWorkstationMovesNoMoney)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        addAccount(file(), "Checking", "Checking", cur("100"));
        addRow(file(), "Checking", cur("25"), "Apples");
        auto* s = openExpenditures();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Apples");
        s->txtCost->setFocus();
        s->txtCost->selectAll();
        QTest::keyClicks(s->txtCost, "40");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        auto held = meanwhile(c.meanwhile, other(), file(), "Expenditures");
        const QByteArray before = held ? fileBytes(one->state.databasePath()) : QByteArray();
        prompt.clear();
        s->cmdSave_Click();
        EXPECT_EQ(prompt.lastText(), expectedText(c, false));
        EXPECT_EQ(s->mode, c.keptAsNew ? app::Mode::Add : c.keepsEdit ? app::Mode::Edit : app::Mode::Browse);
        EXPECT_EQ(show(balance(file(), "Checking")), c.saves ? "85.00" : "100.00");
        if (held) {
            EXPECT_EQ(fileBytes(one->state.databasePath()), before);
            held.reset();
            file().setBusyWait(data::Database::kBusyWaitMs);
            // The same save once the file is free: the difference moves once.
            EXPECT_EQ(s->txtCost->text(), "40");
            s->cmdSave_Click();
            EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
            EXPECT_EQ(show(balance(file(), "Checking")), "85.00");
        }
        if (s->mode != app::Mode::Browse) s->cmdCancel_Click();
        s->close();
        QTest::qWait(20);
    }
}

// An expenditure archived on another workstation while it is edited stands in
// the archive with its charge: the save says where it went (by what it was
// for, when and what it cost), keeps the typing for Cancel, says the same at
// every Save, and never adds it again nor charges its account twice.
TEST_F(MoneyScreens, AnExpenditureArchivedElsewhereIsNeitherAddedNorChargedAgain)
{
    struct Case {
        const char* name;
        bool fromList;   // ticked on the other workstation's list and archived there, else its screen's Archive
    };
    for (const Case c : {Case{"archived from the list", true}, Case{"archived by the other screen's Archive", false}}) {
        SCOPED_TRACE(c.name);
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        file().execute("DELETE FROM ExpendituresArchive");
        addAccount(file(), "Checking", "Checking", cur("75"));   // its $25 already charged
        const qint64 row = addRow(file(), "Checking", cur("25"), "Apples");
        ASSERT_TRUE(file().scalar("SELECT [Paid To] FROM Expenditures").isNull());   // an empty optional column
        auto* s = openExpenditures();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Apples");
        type(s->txtCheck, "2001");
        ASSERT_EQ(s->mode, app::Mode::Edit);

        data::RecordLocks::unlockAll(other());
        expenditures::ExpenditurePosting theirs(two->state.gDatabase, two->state.identity);
        if (c.fromList) {
            other().execute("UPDATE Expenditures SET [Select] = ? WHERE [Index] = ?", {two->state.identity.rowMark(), row});
            ASSERT_EQ(theirs.archiveMarked().done(), 1);
        } else {
            ASSERT_TRUE(theirs.archive(row).ok());
        }
        ASSERT_EQ(count("ExpendituresArchive"), 1);

        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE("Save " + std::to_string(save));
            prompt.clear();
            s->cmdSave_Click();
            EXPECT_TRUE(prompt.lastText().startsWith(
                "Record has been moved to the archive as \"Apples\" (5/1/2024, $25.00) by another user.\n\n"))
                << prompt.lastText().toStdString();
            EXPECT_TRUE(prompt.lastText().contains("Cancel to drop it")) << prompt.lastText().toStdString();
            EXPECT_EQ(s->mode, app::Mode::Edit);
            EXPECT_EQ(s->txtCheck->text(), "2001");
            EXPECT_EQ(count("Expenditures"), 0);
            EXPECT_EQ(count("ExpendituresArchive"), 1);
            EXPECT_EQ(show(balance(file(), "Checking")), "75.00");
        }
        s->cmdCancel_Click();
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(count("Expenditures"), 0);
        EXPECT_EQ(show(balance(file(), "Checking")), "75.00");
        s->close();
        QTest::qWait(20);
    }
}

TEST_F(MoneyScreens, AnAccountSaveMetByAnotherWorkstationRenamesNothing)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        addAccount(file(), "Card", "Credit", cur("50"));
        const qint64 row = addRow(file(), "Card", cur("10"), "Ink");
        auto* s = open();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDesignation->text(), "Card");
        type(s->txtDesignation, "Visa");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        auto held = meanwhile(c.meanwhile, other(), file(), "Accounts");
        prompt.clear();
        s->cmdSave_Click();
        EXPECT_EQ(prompt.lastText(), expectedText(c, true));
        EXPECT_EQ(s->mode, c.keptAsNew ? app::Mode::Add : c.keepsEdit ? app::Mode::Edit : app::Mode::Browse);
        EXPECT_EQ(file().scalar("SELECT Account FROM Expenditures WHERE [Index] = ?", {row}).toString(),
                  c.saves ? "Visa" : "Card");
        if (held) {
            held.reset();
            file().setBusyWait(data::Database::kBusyWaitMs);
            s->cmdSave_Click();
            EXPECT_EQ(s->mode, app::Mode::Browse) << prompt.lastText().toStdString();
            EXPECT_EQ(file().scalar("SELECT Account FROM Expenditures WHERE [Index] = ?", {row}).toString(), "Visa");
            EXPECT_EQ(show(balance(file(), "Visa")), "50.00");
        }
        if (s->mode != app::Mode::Browse) s->cmdCancel_Click();
        s->close();
        QTest::qWait(20);
    }
}

// A delete whose account another workstation holds, or whose file it holds,
// removes nothing and takes nothing back; once free, the charge comes back once.
TEST_F(MoneyScreens, AnExpenditureDeleteMetByAnotherWorkstationMovesNoMoney)
{
    struct Case {
        const char* name;
        bool holdsFile;   // else BETA holds the account row
        QString text;
        const QString& title;
    };
    const Case cases[] = {
        {"account held", false,
         "The account 'Checking' is currently locked by Computer: BETA.  Nothing was deleted; try again when the "
         "account is free.",
         ui::kTitle},
        // The busy file in its own words, not a deletion to try again at once.
        {"file held", true, data::fileBusyText(), ui::kErrorTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        file().execute("DELETE FROM Accounts");
        file().execute("DELETE FROM Expenditures");
        addAccount(file(), "Checking", "Checking", cur("75"));
        addRow(file(), "Checking", cur("25"), "Apples");
        auto* s = openExpenditures();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->txtDescription->text(), "Apples");
        std::unique_ptr<data::Database::Transaction> held;
        if (c.holdsFile) held = meanwhile(Meanwhile::HoldsFile, other(), file(), "");
        else other().execute("UPDATE Accounts SET [Select] = 'BETA'");
        prompt.clear();
        prompt.answers = {ui::Answer::Yes, ui::Answer::Yes};
        s->cmdDelete_Click();
        // A file held elsewhere is told before the questions: nothing is asked that could not then be done.
        const QStringList asked = c.holdsFile ? QStringList{}
                                              : QStringList{"Are you sure you want to delete this record?",
                                                            "Update Account Balance?"};
        EXPECT_EQ(prompt.texts(), asked + QStringList{c.text});
        EXPECT_EQ(prompt.lastTitle(), c.title);
        held.reset();
        file().setBusyWait(data::Database::kBusyWaitMs);
        EXPECT_EQ(count("Expenditures"), 1);
        EXPECT_EQ(show(balance(file(), "Checking")), "75.00");

        other().execute("UPDATE Accounts SET [Select] = NULL");
        prompt.answers = {ui::Answer::Yes, ui::Answer::Yes};
        s->cmdDelete_Click();
        EXPECT_EQ(count("Expenditures"), 0);
        EXPECT_EQ(show(balance(file(), "Checking")), "100.00");
        s->close();
        QTest::qWait(20);
    }
}

TEST_F(MoneyScreens, AnAccountDeleteOnAHeldFileRemovesNothing)
{
    addAccount(file(), "Card", "Credit", cur("50"));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    auto held = meanwhile(Meanwhile::HoldsFile, other(), file(), "");
    prompt.clear();
    prompt.answers = {ui::Answer::Yes};
    s->cmdDelete_Click();
    EXPECT_EQ(prompt.lastText(), data::fileBusyText());
    EXPECT_EQ(prompt.lastTitle(), ui::kErrorTitle);
    held.reset();
    file().setBusyWait(data::Database::kBusyWaitMs);
    EXPECT_EQ(count("Accounts"), 1);
    prompt.clear();
    prompt.answers = {ui::Answer::No};
    s->cmdDelete_Click();
    EXPECT_EQ(prompt.texts(), (QStringList{"Are you sure you want to delete this record?", "Deletion Canceled"}));
    EXPECT_EQ(prompt.lastTitle(), ui::kTitle);
    prompt.answers = {ui::Answer::Yes};
    s->cmdDelete_Click();
    EXPECT_EQ(count("Accounts"), 0);
}

// The record screens' common Alt letters act by the mode, the screen's own
// letters beside them: each case is whether the letter ran a command.
TEST_F(MoneyScreens, AltLettersActByTheMode)
{
    addAccount(file(), "Card", "Credit", cur("50"));
    addRow(file(), "Card", cur("10"), "Ink");
    auto* e = openExpenditures();
    auto* a = open();
    ASSERT_NE(e, nullptr);
    ASSERT_NE(a, nullptr);
    struct Case {
        app::RecordScreen* screen;
        int key;
        bool editing;
        bool runs;
    };
    const Case cases[] = {
        {e, Qt::Key_S, false, false}, {e, Qt::Key_N, false, false}, {e, Qt::Key_X, false, true},
        {e, Qt::Key_D, true, false},  {e, Qt::Key_V, true, false},  {e, Qt::Key_F, false, false},
        {a, Qt::Key_G, false, true},  {a, Qt::Key_G, true, false},  {a, Qt::Key_A, true, false},
        {a, Qt::Key_S, false, false}, {a, Qt::Key_N, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 Alt+%2%3").arg(c.screen->objectName()).arg(QChar(c.key)).arg(c.editing ? " editing" : "").toStdString());
        if (c.editing) {
            c.screen->SetAddEditMode();
            ASSERT_EQ(c.screen->mode, app::Mode::Edit);
        }
        EXPECT_EQ(c.screen->AltKey(c.key), c.runs);
        if (c.screen->mode != app::Mode::Browse) c.screen->CancelRecord();
        EXPECT_EQ(c.screen->mode, app::Mode::Browse);
    }
}
