// The decisions of a record screen's save, cancel and delete, taken without a
// screen: what the row's lock lets a save do, what stops a write or a delete,
// what becomes of the typing when the row went, and what the user is told.
#include "app/SaveCheck.h"
#include "data/DbError.h"

#include <QMetaType>
#include <gtest/gtest.h>

using app::EditSnapshot;
using app::Removal;
using app::SaveCheck;
using app::SaveResult;
using app::SavedChange;
using Kind = app::SavedChange::Kind;

namespace {

SavedChange of(Kind kind, const QString& text)
{
    SavedChange c;
    c.kind = kind;
    c.text = text;
    return c;
}

SavedChange field(const QString& column, bool worksFromStored = false)
{
    SavedChange c = of(Kind::Field, column + " changed");
    c.column = column;
    c.worksFromStored = worksFromStored;
    return c;
}

EditSnapshot::Compared found(std::vector<SavedChange> changes)
{
    EditSnapshot::Compared c;
    c.changes = std::move(changes);
    return c;
}

const data::Identity me{"ALPHA", "1111"};

} // namespace

TEST(SaveCheckDecisions, TheRowsLockDecidesWhetherTheSaveGoesOn)
{
    using L = SaveCheck::Lock;
    const QVariant gone;                                   // no row to read a holder from
    const QVariant free{QMetaType::fromType<QString>()};   // Null: no one holds it
    const struct { QVariant holder; bool editing; L lock; } cases[] = {
        {gone, true, L::GoOn},              // the write meets the row gone and says so
        {free, true, L::TakeBack},          // the edit's lock cleared by Unlock All Records
        {QString(""), true, L::TakeBack},
        {free, false, L::GoOn},             // an add or a lookup held no lock to take back
        {QString("ALPHA"), true, L::GoOn},  // the edit's own lock
        {QString("x1111"), false, L::GoOn}, // ticked in a list here
        {QString("BETA"), true, L::HeldByAnother},
        {QString("x2222"), false, L::HeldByAnother},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveCheck::beforeSave(c.holder, me, c.editing), c.lock) << c.holder.toString().toStdString();
    EXPECT_EQ(SaveCheck::notTakenBack(gone), L::GoOn);                        // gone since: the check says it
    EXPECT_EQ(SaveCheck::notTakenBack(QString("BETA")), L::HeldByAnother);
}

TEST(SaveCheckDecisions, WhatTheWriteCameToDecidesWhatFollows)
{
    using O = SaveResult::Outcome;
    using T = SaveCheck::Then;
    const struct { O outcome; bool firstWrite, busyMet; T then; } cases[] = {
        {O::Saved, true, false, T::Saved},
        {O::TakenMeanwhile, true, false, T::HeldByAnother},
        {O::LockLost, true, false, T::TakeBack},    // taken back once, and written again
        {O::LockLost, false, false, T::LockLost},   // cleared again at once: nothing written
        {O::Refused, true, false, T::Refused},
        {O::Refused, true, true, T::FileBusy},      // the book's refusal came of the busy file
    };
    for (const auto& c : cases) {
        SaveResult r;
        r.outcome = c.outcome;
        EXPECT_EQ(SaveCheck::afterWrite(r, c.firstWrite, c.busyMet), c.then) << int(c.outcome) << c.firstWrite << c.busyMet;
    }
}

TEST(SaveCheckDecisions, AColumnTheSaveWorksOutStopsItOnlyWhereTheUserTypedIntoItsBox)
{
    const auto typedBalance = [](const QString& c) { return c == "Balance"; };
    const auto typedNothing = [](const QString&) { return false; };
    // Moved elsewhere, untouched here: the save keeps what is stored.
    EXPECT_FALSE(SaveCheck::stopping(found({field("Balance", true)}), typedNothing));
    // Typed into: the user's value is checked as any box's is.
    const auto typed = SaveCheck::stopping(found({field("Balance", true)}), typedBalance);
    ASSERT_TRUE(typed);
    EXPECT_FALSE(typed->changes.front().worksFromStored);
    // Beside a change that stops the save, it is named too, still as worked out.
    const auto beside = SaveCheck::stopping(found({field("Phone"), field("Balance", true)}), typedNothing);
    ASSERT_TRUE(beside);
    EXPECT_TRUE(beside->changes.back().worksFromStored);
    EXPECT_FALSE(SaveCheck::stopping(found({}), typedBalance));
}

TEST(SaveCheckDecisions, ADeleteStopsForAChangeOrAnArchiveMoveNotForARowDeletedAsAsked)
{
    EXPECT_TRUE(SaveCheck::stopsDelete(found({field("Phone")})));
    EXPECT_TRUE(SaveCheck::stopsDelete(found({of(Kind::RowArchived, "the record was moved to the archive")})));
    EXPECT_FALSE(SaveCheck::stopsDelete(found({of(Kind::RowDeleted, "the record was deleted")})));
    EXPECT_FALSE(SaveCheck::stopsDelete(found({field("Balance", true)})));
    EXPECT_FALSE(SaveCheck::stopsDelete(found({})));
}

TEST(SaveCheckDecisions, TheTypingOfARowGoneBecomesANewRecordOnlyWhereNothingStandsTwice)
{
    const EditSnapshot nothingWritten;   // an add's row that held none of the user's work
    SavedChange archived = of(Kind::RowArchived, "the record was moved to the archive as number 00001");
    archived.archivedAs = "number 00001";
    const auto deleted = found({of(Kind::RowDeleted, "the record was deleted")});
    const struct { EditSnapshot::Compared seen; bool adding, addsRows, addWritesStoredRow, keepAsNew; QString told; } cases[] = {
        {deleted, false, true, false, true, "Record has been deleted by another user."},
        {deleted, false, false, false, false, "Record has been deleted by another user."},   // an archive screen
        {found({archived}), false, true, false, false, "Record has been moved to the archive as number 00001 by another user."},
        {found({archived}), true, true, false, false, "Record has been moved to the archive as number 00001 by another user."},
        {found({archived}), true, true, true, true, "Record has been moved to the archive as number 00001 by another user."},
    };
    for (const auto& c : cases) {
        const app::RowGone g = SaveCheck::whenGone(c.seen, c.adding, c.addsRows, c.addWritesStoredRow, nothingWritten);
        EXPECT_EQ(g.keepAsNew, c.keepAsNew) << c.adding << c.addsRows << c.addWritesStoredRow;
        EXPECT_EQ(g.told, c.told);
    }
    EXPECT_EQ(SaveCheck::keptAsNewText("Record has been deleted by another user."),
              "Record has been deleted by another user.\n\nWhat you typed is kept on the screen as a new record. "
              "Nothing has been saved yet: save it to add it, or Cancel to drop it.");
}

TEST(SaveCheckDecisions, WhatTheBoxesDoNotShowIsNamedInTheChecksWords)
{
    const std::vector<SavedChange> changes = {field("Phone"), field("Notes"),
                                              of(Kind::PartChanged, "Unit Price of item 4 \"Typing\" changed from $1.00 to $2.00")};
    const auto hasBox = [](const QString& c) { return c == "Phone"; };
    // The boxes told of Phone: the column no box shows and the item are named beside it.
    const auto rest = SaveCheck::namedBesideBoxes(changes, {"Phone is now \"7\""}, hasBox);
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0].column, "Notes");
    EXPECT_EQ(rest[1].kind, Kind::PartChanged);
    // The boxes showing no change: every change is named.
    EXPECT_EQ(SaveCheck::namedBesideBoxes(changes, {}, hasBox).size(), 3u);
    EXPECT_EQ(SaveCheck::changedElsewhereText("This record was changed on another workstation since you began: ",
                                              {"Phone is now \"7\""}, rest, "\n\nThe items stay as you typed them."),
              "This record was changed on another workstation since you began: Phone is now \"7\"; Notes changed; "
              "Unit Price of item 4 \"Typing\" changed from $1.00 to $2.00.\n\nNothing has been saved yet. What you "
              "typed is still on the screen, the other changes beside it: check them and save again to keep yours, or "
              "Cancel to drop yours.\n\nThe items stay as you typed them.");
}

TEST(SaveCheckDecisions, ASaveRefusedForTheRowsHolderSaysHowThatCameAbout)
{
    const QString rest = "\n\nWhat you typed is still on the screen. It can be saved once that workstation has let the "
                         "record go: until then every Save is refused this way. Save it then, or Cancel to drop it.";
    EXPECT_EQ(SaveCheck::heldOnSaveText("BETA", true),
              data::lockedByText("BETA") + "  The lock this edit held was cleared by Unlock All Records, and that "
                                           "workstation has taken the record since." + rest);
    EXPECT_EQ(SaveCheck::heldOnSaveText("BETA", false), data::lockedMeanwhileText("BETA") + rest);
}

TEST(SaveCheckDecisions, ARemovalIsToldByItsOutcome)
{
    using O = Removal::Outcome;
    const struct { O outcome; bool busy, busyMet; QString failed; bool told, error; QString text; } cases[] = {
        {O::Removed, false, false, {}, false, false, {}},
        {O::HeldByAnother, false, false, {}, true, false, data::lockedByText("BETA")},
        {O::Refused, false, false, {}, true, false, "own reason"},
        {O::Failed, false, false, {}, true, true, "own reason"},
        {O::Failed, false, false, "Unable to delete.", true, true, "Unable to delete."},
        {O::Failed, true, false, "Unable to delete.", true, true, data::fileBusyText()},
        {O::Failed, false, true, "Unable to delete.", true, true, data::fileBusyText()},   // a book's failure on the busy file
    };
    for (const auto& c : cases) {
        Removal r;
        r.outcome = c.outcome;
        r.holder = "BETA";
        r.message = "own reason";
        r.busy = c.busy;
        const auto told = SaveCheck::removalTold(r, c.busyMet, c.failed);
        ASSERT_EQ(told.has_value(), c.told) << int(c.outcome);
        if (!told) continue;
        EXPECT_EQ(told->error, c.error) << int(c.outcome);
        EXPECT_EQ(told->text, c.text) << int(c.outcome);
    }
}

TEST(SaveCheckDecisions, ADeleteMetByAChangeAsksAgainInTheChecksWords)
{
    EXPECT_EQ(SaveCheck::deleteAgainQuestion({field("Phone"), field("Notes")}),
              "This record was changed on another workstation since it was shown: Phone changed; Notes changed.\n\n"
              "Nothing has been deleted yet. Delete this record all the same?");
    SavedChange archived = of(Kind::RowArchived, "the record was moved to the archive");
    EXPECT_EQ(SaveCheck::goneBeforeDeleteText(found({archived})),
              "Record has been moved to the archive by another user. Nothing has been deleted.");
}
