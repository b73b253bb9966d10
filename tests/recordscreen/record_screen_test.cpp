// The record-screen protocol on a small screen over Clients, driven as a user
// would, with two workstations on one file.
#include "app/RecordScreen.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

using namespace app;
using testing_support::TestEnv;

namespace {

// Supplies a two-box screen and drives the base class through it, checking locks, saves, cancels
// and adds. A key typed in a box moves the mode from Browse to Edit, Lookup or Add; SaveRecord
// then calls back into CheckFields and FillFields, and a finished edit returns to Browse with the
// row's Select column emptied. That column is what the workstations share: while a row is locked
// it holds the locking computer's name, and the tests read it straight from the database. The
// duringCheck and newRow hooks let a test step in halfway through a save or an add.
class ClientCard : public RecordScreen {
public:
    explicit ClientCard(AppState& st) : RecordScreen(st, "Clients")
    {
        txtName = new QLineEdit(this);
        txtCity = new QLineEdit(this);
        cmdSave = new QPushButton("Save", this);
        // The name box looks up; the city box edits.
        bindFields({{"Client Name", txtName, FieldKind::Text, Typing::LooksUp}, {"City", txtCity}});
        reopen();
        // Load marks the filling as the screen's own writing. Without it the setText calls would
        // look like typing and could start an edit before the user has touched anything.
        mode = app::Mode::Load;
        if (hasRows()) FillTxtBoxes();
        mode = app::Mode::Browse;
    }
    QLineEdit* txtName;
    QLineEdit* txtCity;
    QPushButton* cmdSave;
    // Empty by default. When set, it runs at the start of CheckFields, so its work falls inside a
    // save that has already begun.
    std::function<void()> duringCheck;   // what another workstation does meanwhile
    // When empty, StartNewRow accepts the add; returning false refuses it.
    std::function<bool()> newRow;        // the screen's own start of an added row
    // Tests compare this count before and after a step, as its absolute value depends on how many
    // fills came earlier.
    int partsFilled = 0;                 // how often the row's own parts were filled
    std::optional<qint64> after() const { return rowAfterShown(); }

protected:
    bool StartNewRow() override { return newRow ? newRow() : true; }
    void FillRowParts() override { ++partsFilled; }
    std::unique_ptr<data::Recordset> OpenRecordset() override
    {
        // The order by name decides which row is next or last, and the row-after test relies on
        // it.
        return std::make_unique<data::Recordset>(state_.gDatabase, "SELECT * FROM Clients ORDER BY [Client Name]");
    }
    void FillTxtBoxes() override
    {
        auto* rs = recordset();
        // Setting the same text again would still move the cursor to the end and drop the
        // selection and undo history, so a refill touches only a box whose value differs.
        if (txtName->text() != rs->text("Client Name")) txtName->setText(rs->text("Client Name"));
        if (txtCity->text() != rs->text("City")) txtCity->setText(rs->text("City"));
        // Runs on every fill, so the status label follows the lock state of the row just shown,
        // even on a card that has only been opened.
        ShowLockState();
    }
    void ClearTxtBoxes() override { txtName->clear(); txtCity->clear(); }
    bool CheckFields() override
    {
        // Comes before the name test, so the hook runs even when the check then fails.
        if (duringCheck) duringCheck();
        // A name made only of spaces counts as empty.
        if (txtName->text().trimmed().isEmpty()) {
            state_.prompt->info("Client Name is required.");
            return false;
        }
        return true;
    }
    void FillFields(data::Recordset& rs) override
    {
        rs.setField("Client Name", txtName->text());
        rs.setField("City", txtCity->text());
    }
    void RestoreButtons() override { cmdSave->hide(); }
    void ShowEditButtons() override { cmdSave->show(); }
};

// Fills the name alone, so City and Select start as Null. The returned id is the row's Index,
// which the lock calls and queries use as the key.
qint64 addClient(app::AppState& st, const QString& name)
{
    st.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES (?)", {name});
    return st.gDatabase->lastInsertId();
}

QString selectOf(app::AppState& st, qint64 row)
{
    // A Null Select reads as an empty string here, so comparing with "" covers both a cleared and
    // a never-set lock.
    return st.gDatabase->scalar("SELECT [Select] FROM Clients WHERE [Index] = ?", {row}).toString();
}

} // namespace

TEST(RecordScreen, TypingTakesTheLockAndTheOtherWorkstationIsRefused)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann");
    ClientCard cardA(**a), cardB(**b);

    QTest::keyClicks(cardA.txtCity, "Leeds");
    EXPECT_EQ(cardA.mode, app::Mode::Edit);
    EXPECT_EQ(selectOf(**a, ann), "ALPHA");
    EXPECT_EQ(cardA.lblStatus()->text(), "Edit Record");

    // The other workstation sees the lock after its refresh and is refused.
    cardB.TimerTick();
    // The card itself is never shown, so isVisible would be false whatever the label's state;
    // isHidden tells whether the label was hidden on its own account.
    EXPECT_FALSE(cardB.lblStatus()->isHidden());
    EXPECT_EQ(cardB.lblStatus()->text(), "Locked By:\r\nALPHA");
    QTest::keyClicks(cardB.txtCity, "X");
    EXPECT_EQ(cardB.mode, app::Mode::Browse);
    EXPECT_EQ(b->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(cardB.txtCity->text(), "");       // the typed change is undone

    ASSERT_TRUE(cardA.SaveRecord());
    EXPECT_EQ(selectOf(**a, ann), "");
    EXPECT_EQ(cardA.mode, app::Mode::Browse);
    // Card B stayed in Browse after its refusal, so this refresh may replace its boxes with the
    // saved row and drop the lock notice.
    cardB.TimerTick();
    EXPECT_EQ(cardB.txtCity->text(), "Leeds");
    EXPECT_TRUE(cardB.lblStatus()->isHidden());
}

TEST(RecordScreen, CancelReleasesTheLockAndRestoresValues)
{
    TestEnv env;
    // Without arguments the workstation is called ALPHA, as the Select value checked below shows.
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    ClientCard card(**a);
    QTest::keyClicks(card.txtCity, "York");
    EXPECT_EQ(selectOf(**a, ann), "ALPHA");
    card.CancelRecord();
    EXPECT_EQ(selectOf(**a, ann), "");
    EXPECT_EQ(card.txtCity->text(), "");
    EXPECT_EQ(card.mode, app::Mode::Browse);
}

TEST(RecordScreen, OwnMarkGivesWayToTheLockAndAForeignMarkHolds)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann");
    // A mark is the tick of a list, not an edit lock: it refuses other workstations but gives way
    // when BETA itself starts to edit.
    ASSERT_TRUE(b->state.locks().mark("Clients", ann));
    ClientCard cardA(**a);
    EXPECT_EQ(cardA.lblStatus()->text(), "Ticked in a List\r\nElsewhere");
    QTest::keyClicks(cardA.txtCity, "Q");
    EXPECT_EQ(a->prompt->lastText(), "Record is currently ticked in a list on another workstation.");

    ClientCard cardB(**b);
    QTest::keyClicks(cardB.txtCity, "Hull");
    EXPECT_EQ(cardB.mode, app::Mode::Edit);
    ASSERT_TRUE(cardB.SaveRecord());
    // Neither the lock nor the mark it replaced is left after the save.
    EXPECT_EQ(selectOf(**b, ann), "");
}

TEST(RecordScreen, StaleLockOfThisComputerIsClearedWhenShown)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    // Written directly to the file before any card opens, so ALPHA's name stands on the row with
    // no edit behind it.
    a->state.gDatabase->execute("UPDATE Clients SET [Select] = 'ALPHA'");
    ClientCard card(**a);
    EXPECT_EQ(selectOf(**a, ann), "");
    EXPECT_TRUE(card.lblStatus()->isHidden());
}

TEST(RecordScreen, SaveRechecksTheLock)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann");
    ClientCard card(**a);
    QTest::keyClicks(card.txtCity, "Bath");
    // Another workstation cleared everything and took the row meanwhile.
    a->state.gDatabase->execute("UPDATE Clients SET [Select] = 'BETA'");
    EXPECT_FALSE(card.SaveRecord());
    EXPECT_TRUE(a->prompt->lastText().startsWith("Record is currently locked by Computer: BETA."));
    EXPECT_EQ(selectOf(**a, ann), "BETA");
    // City was never filled, so an empty result shows that the refused save wrote nothing.
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT City FROM Clients").toString(), "");
    // The typing stays on the screen for a later save.
    EXPECT_EQ(card.mode, app::Mode::Edit);
    EXPECT_EQ(card.txtCity->text(), "Bath");

    // The lock cleared and the row as it was: taken back, and the typing saved.
    a->state.gDatabase->execute("UPDATE Clients SET [Select] = NULL");
    // Drops the refusal's message, so the empty list expected below speaks for the second save
    // alone.
    a->prompt->clear();
    EXPECT_TRUE(card.SaveRecord());
    EXPECT_EQ(a->prompt->texts(), QStringList{});
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT City FROM Clients").toString(), "Bath");
    EXPECT_EQ(selectOf(**a, ann), "");
}

TEST(RecordScreen, ValidationHoldKeepsTheTypedValues)
{
    TestEnv env;
    auto a = env.workstation();
    ClientCard card(**a);
    QTest::keyClicks(card.txtCity, "Ely");   // empty table: typing enters Add
    EXPECT_EQ(card.mode, app::Mode::Add);
    EXPECT_FALSE(card.SaveRecord());
    EXPECT_EQ(card.mode, app::Mode::Add);
    EXPECT_EQ(card.txtCity->text(), "Ely");
    QTest::keyClicks(card.txtName, "Ely Ltd");
    ASSERT_TRUE(card.SaveRecord());
    // Exactly one row shows that the save held back for the missing name had stored nothing.
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT count(*) FROM Clients").toInt(), 1);
}

TEST(RecordScreen, DeletedElsewhereIsReportedOnSave)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    ClientCard card(**a);
    // The cursor stands after the filled name, so the key turns Ann into AnnZ, the text both saves
    // below work with.
    QTest::keyClicks(card.txtName, "Z");
    EXPECT_EQ(card.mode, app::Mode::Lookup);
    a->state.gDatabase->execute("DELETE FROM Clients");
    // Said at the first Save, the typing kept as a new record the next Save adds.
    EXPECT_FALSE(card.SaveRecord());
    EXPECT_TRUE(a->prompt->lastText().startsWith("Record has been deleted by another user.")) << a->prompt->lastText().toStdString();
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT count(*) FROM Clients").toInt(), 0);
    EXPECT_EQ(card.mode, app::Mode::Add);
    EXPECT_EQ(card.txtName->text(), "AnnZ");
    ASSERT_TRUE(card.SaveRecord()) << a->prompt->lastText().toStdString();
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Client Name] FROM Clients").toString(), "AnnZ");
}

TEST(RecordScreen, ApostropheIsKeptOnFocusLoss)
{
    TestEnv env;
    auto a = env.workstation();
    ClientCard card(**a);
    QTest::keyClicks(card.txtCity, "O'Hare");
    // The card has no real keyboard focus to lose, so the event is built and sent by hand.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(card.txtCity, &out);
    EXPECT_EQ(card.txtCity->text(), "O'Hare");
}

TEST(RecordScreen, SaveFromLookupNeverOverwritesALockTakenMeanwhile)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann");
    ClientCard card(**a);
    QTest::keyClicks(card.txtName, "Anne");
    ASSERT_EQ(card.mode, app::Mode::Lookup);
    // The keys go in after the name already shown, so the expected text is read from the box and
    // not written as Anne.
    const QString typed = card.txtName->text();
    // The other workstation takes the row after the first look at its holder.
    card.duringCheck = [&] { ASSERT_TRUE(b->state.locks().takeLock("Clients", ann)); };
    // The row is free when the save begins; BETA takes it inside CheckFields, so only a look at
    // the holder after that check can refuse the write.
    EXPECT_FALSE(card.SaveRecord());
    EXPECT_TRUE(a->prompt->lastText().startsWith("Record is currently locked by Computer: BETA."));
    EXPECT_EQ(selectOf(**a, ann), "BETA");
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT [Client Name] FROM Clients").toString(), "Ann");
    // What was typed stays on the screen for a later save.
    EXPECT_EQ(card.mode, app::Mode::Lookup);
    EXPECT_EQ(card.txtName->text(), typed);
}

TEST(RecordScreen, AnAddKeepsTheRowToComeBackToAndMayKeepWhatWasTyped)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    ClientCard card(**a);
    // Makes Bob the current row, so the row to come back to differs from Ann, the first one
    // opened.
    card.recordset()->setBookmark(bob);
    card.BeginAdd();
    EXPECT_EQ(card.addReturn(), bob);
    EXPECT_EQ(card.txtName->text(), "");   // cleared
    EXPECT_EQ(card.lblStatus()->text(), "Add Record");
    EXPECT_FALSE(card.cmdSave->isHidden());
    // Read after the add has begun, so a higher count later can come only from the cancel.
    const int parts = card.partsFilled;
    card.CancelRecord();
    EXPECT_EQ(card.mode, app::Mode::Browse);
    EXPECT_EQ(card.txtName->text(), "Bob");
    EXPECT_GT(card.partsFilled, parts);    // the row's own parts follow the row shown again

    // What the boxes show stays; a start the screen refuses leaves no add behind.
    card.mode = app::Mode::Load;   // written by the screen, not typed
    card.txtCity->setText("Hull");
    card.mode = app::Mode::Browse;
    // This refusal sets the mode back to Browse itself before returning false.
    card.newRow = [&card] {
        card.mode = app::Mode::Browse;
        return false;
    };
    // Hidden beforehand, so the check below fails if a refused start leaves the edit buttons
    // showing.
    card.cmdSave->hide();
    card.BeginAdd({.keepTyped = true});
    EXPECT_EQ(card.mode, app::Mode::Browse);
    EXPECT_TRUE(card.lblStatus()->isHidden());
    EXPECT_TRUE(card.cmdSave->isHidden());
    card.newRow = {};
    card.BeginAdd({.keepTyped = true});
    EXPECT_EQ(card.mode, app::Mode::Add);
    // Hull came through both the refused and the accepted start, where the plain BeginAdd above
    // had emptied the boxes.
    EXPECT_EQ(card.txtCity->text(), "Hull");
}

TEST(RecordScreen, AScreenThatAddsNoRowsStartsNothingOnAnEmptyTable)
{
    for (const bool adds : {true, false}) {
        SCOPED_TRACE(adds);
        // A new environment for each pass keeps the table empty, which is what makes typing ask
        // for an add.
        TestEnv env;
        auto a = env.workstation();
        ClientCard card(**a);
        card.addsRows = adds;
        QTest::keyClicks(card.txtCity, "Y");
        EXPECT_EQ(card.mode, adds ? app::Mode::Add : app::Mode::Browse);
    }
}

TEST(RecordScreen, TheRowAfterTheShownIsTheNextOrTheOneBeforeTheLast)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    const qint64 cy = addClient(**a, "Cy");
    ClientCard card(**a);
    // By name the rows run Ann, Bob, Cy: Ann gives Bob, Bob gives Cy, and Cy, having no next row,
    // falls back to Bob.
    const struct {
        qint64 shown;
        qint64 after;
    } cases[] = {{ann, bob}, {bob, cy}, {cy, bob}};
    for (const auto& c : cases) {
        card.recordset()->setBookmark(c.shown);
        EXPECT_EQ(card.after(), c.after);
        EXPECT_EQ(card.recordset()->bookmark(), c.shown);   // the rows stay on the shown
    }
    a->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] <> ?", {ann});
    // A second card opens its rows after the delete. With Ann alone there is neither a next row
    // nor one before, so the answer is nullopt.
    ClientCard alone(**a);
    EXPECT_EQ(alone.after(), std::nullopt);
}
