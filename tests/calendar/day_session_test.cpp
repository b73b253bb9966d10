// Two workstations on one day: the lock, the refresh and no lost text.
#include "calendar/DaySession.h"
#include "support/TestEnv.h"

#include <QScopeGuard>
#include <gtest/gtest.h>
#include <optional>

using namespace calendar;
using testing_support::TestEnv;

namespace {

struct Desk {
    std::unique_ptr<TestEnv::Workstation> ws;
    DayStore store;
    DaySession session;
    Desk(TestEnv& env, const QString& name, const QString& id)
        : ws(env.workstation(name, id)), store(*ws->state.gDatabase, ws->state.identity),
          session(store)
    {
    }
    // Ticks (three seconds apart) until the session asks for a save; the number of ticks.
    int ticksUntilSave(int limit = 20)
    {
        for (int t = 1; t <= limit; ++t) {
            if (session.tick().save) return t;
        }
        return 0;
    }
};

DayContent with(DayContent c, int slot, const QString& text)
{
    c.boxes[slot] = {text, BoxHeight};
    return c;
}

} // namespace

TEST(DaySession, TwoWorkstationsOnOneDay)
{
    TestEnv env;
    Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
    const QDate day(2004, 3, 17);
    a.session.load(day);
    b.session.load(day);
    EXPECT_FALSE(a.session.rowExists());

    // ALPHA's first key adds the day with its lock; BETA sees the holder on its next tick.
    ASSERT_TRUE(a.session.beginEdit().ok);
    EXPECT_TRUE(a.session.edited());
    EXPECT_TRUE(b.session.tick().refill);
    EXPECT_EQ(b.session.holder(), "ALPHA");
    const auto refused = b.session.beginEdit();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(refused.title, "Dictalyne");
    // BETA edits nothing: the box the refused change was for shows the day as stored again.
    EXPECT_TRUE(refused.setBack);

    // Twelve ticks after ALPHA's edit began the day is saved and freed.
    const DayContent typed = with({}, 18, "Dentist");
    EXPECT_EQ(a.ticksUntilSave(), 12);
    ASSERT_TRUE(a.session.save(typed).ok);
    EXPECT_FALSE(a.session.edited());
    EXPECT_TRUE(b.session.tick().refill);
    EXPECT_EQ(b.session.stored(), typed);
    EXPECT_EQ(b.session.holder(), "");
    EXPECT_FALSE(b.session.tick().refill);   // nothing changed since
}

// The lock of an edit passes to another computer (after Unlock All Records):
// the edit is kept, neither refilled nor saved while the other holds the day,
// and a key then is refused. The first tick that finds the day free saves it,
// whether a save of it was refused meanwhile or not (long before its twelfth
// tick: the edit no longer holds the day), and it goes in beside the other's.
TEST(DaySession, AnEditIsKeptWhenTheLockPassesToAnotherWorkstation)
{
    for (const bool saveTried : {true, false}) {
        SCOPED_TRACE(saveTried ? "a save refused meanwhile" : "no save tried meanwhile");
        TestEnv env;
        Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
        const QDate day(2004, 3, 17);
        a.session.load(day);
        ASSERT_TRUE(a.session.beginEdit().ok);
        const DayContent alphaTyped = with({}, 18, "Dentist");

        // The lock is cleared elsewhere and BETA takes the day.
        data::RecordLocks::unlockAll(*b.ws->state.gDatabase);
        b.session.load(day);
        ASSERT_TRUE(b.session.beginEdit().ok);

        // ALPHA's ticks neither refill nor save; a key and a save are refused and keep the edit.
        const auto tick = a.session.tick();
        EXPECT_FALSE(tick.refill);
        EXPECT_FALSE(tick.save);
        EXPECT_TRUE(a.session.heldByAnother());
        const auto key = a.session.beginEdit();
        EXPECT_FALSE(key.ok);
        EXPECT_FALSE(key.setBack);   // the boxes hold the typing, which stays
        EXPECT_TRUE(a.session.edited());
        if (saveTried) {
            const auto refused = a.session.save(alphaTyped);
            EXPECT_FALSE(refused.ok);
            // ALPHA began first: its lock was cleared, and BETA took the day since.
            EXPECT_EQ(refused.message, DaySession::heldElsewhereText("BETA"));
            EXPECT_TRUE(refused.message.startsWith("Unlock All Records cleared this workstation's lock on the day, "
                                                   "and Computer BETA has taken it since."));
            EXPECT_TRUE(refused.heldElsewhere);
            EXPECT_FALSE(refused.toldBefore);
            EXPECT_TRUE(a.session.savePending());
            // Tried again while BETA holds the day: refused, and not told twice.
            const auto again = a.session.save(alphaTyped);
            EXPECT_FALSE(again.ok);
            EXPECT_TRUE(again.toldBefore);
            // Leaving the day asks first, No the default.
            const ui::Message leaving = a.session.leavingQuestion();
            EXPECT_EQ(leaving.text.toStdString(),
                      "The changes to " + shortDateText(day).toStdString() + " could not be saved: Unlock All Records "
                      "cleared this workstation's lock on the day, and Computer BETA has taken it since. They are "
                      "saved here once that workstation lets the day go. Leave them unsaved?");
            EXPECT_EQ(leaving.buttons, ui::Buttons::YesNo);
            EXPECT_EQ(leaving.defaultAnswer, ui::Answer::No);
        }

        // BETA saves its own box; ALPHA's next tick saves the kept edit beside it.
        ASSERT_TRUE(b.session.save(with({}, 30, "Call back")).ok);
        EXPECT_TRUE(a.session.tick().save);
        ASSERT_TRUE(a.session.save(alphaTyped).ok);
        EXPECT_EQ(a.session.stored().boxes[18].text, "Dentist");
        EXPECT_EQ(a.session.stored().boxes[30].text, "Call back");
        EXPECT_FALSE(a.session.savePending());
    }
}

TEST(DaySession, AFailedSaveKeepsTheEditAndSaysWhy)
{
    TestEnv env;
    Desk a(env, "ALPHA", "1");
    const QDate day(2004, 3, 17);
    a.session.load(day);
    ASSERT_TRUE(a.session.beginEdit().ok);
    a.ws->state.gDatabase->execute("CREATE TRIGGER refuse BEFORE UPDATE OF Notes ON Calendar "
                                   "BEGIN SELECT RAISE(ABORT, 'no room left'); END");
    DayContent mine;
    mine.notes = "keep me";
    const auto failed = a.session.save(mine);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.title, "Dictalyne Error Message");
    EXPECT_TRUE(failed.message.startsWith("Error: "));
    EXPECT_TRUE(a.session.edited());
    // A tick that meets a failure while the edit waits tells it in the calendar's words.
    EXPECT_EQ(a.session.tickFailure("disk I/O error"), "Error: disk I/O error");
    a.ws->state.gDatabase->execute("DROP TRIGGER refuse");
    EXPECT_TRUE(a.session.tick().save);
    ASSERT_TRUE(a.session.save(mine).ok);
    EXPECT_EQ(a.session.stored().notes, "keep me");
    EXPECT_EQ(a.session.tickFailure("disk I/O error"), "");   // nothing edited: the screens' own words
}


// ALPHA and BETA both change one place of a day (a box or the notes), BETA
// saves first. ALPHA's save writes nothing and names the place with both
// values; the answer decides what the Day tab shows and so what the next
// save writes there. ALPHA's change to another box goes in either way. The
// question's own default, taken where no one may be asked, keeps BETA's.
TEST(DaySession, AClashIsAskedAndTheAnswerDecidesWhatIsSaved)
{
    // A box is named by its time on the region's clock: "07:00" in Germany.
    const QLocale was;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(was); });
    const int box = 14, otherBox = 20;
    const struct {
        const char* what;
        int place;
        std::optional<ui::Answer> answer;   // none: the question's default
        bool keepsTyped;
    } cases[] = {
        {"the box, Yes", box, ui::Answer::Yes, true},
        {"the box, No", box, ui::Answer::No, false},
        {"the box, the default", box, std::nullopt, false},
        {"the notes, Yes", DayStore::NotesPlace, ui::Answer::Yes, true},
        {"the notes, the default", DayStore::NotesPlace, std::nullopt, false},
    };
    const auto at = [](DayContent c, int place, const QString& text) {
        if (place == DayStore::NotesPlace) c.notes = text;
        else c.boxes[place] = {text, BoxHeight};
        return c;
    };
    const auto shown = [](const DayContent& c, int place) {
        return place == DayStore::NotesPlace ? c.notes : c.boxes[place].text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestEnv env;
        Desk a(env, "ALPHA", "1"), b(env, "BETA", "2");
        const QDate day(2004, 3, 17);
        a.session.load(day);
        b.session.load(day);
        ASSERT_TRUE(a.session.beginEdit().ok);
        const DayContent typed = at(at({}, c.place, "Meet"), otherBox, "Lunch");
        // The day is freed elsewhere; BETA saves its own text at the same place.
        data::RecordLocks::unlockAll(*b.ws->state.gDatabase);
        ASSERT_TRUE(b.session.beginEdit().ok);
        ASSERT_TRUE(b.session.save(at({}, c.place, "Call")).ok);

        const auto clashed = a.session.save(typed);
        EXPECT_FALSE(clashed.ok);
        ASSERT_EQ(clashed.clashes.size(), 1);
        const DaySession::Clash& clash = clashed.clashes.front();
        EXPECT_EQ(clash.place, c.place);
        const QString span = c.place == DayStore::NotesPlace ? "" : " (07:00 - 07:30)";
        const QString asked = clash.question.text;
        EXPECT_TRUE(asked.startsWith("Another workstation has changed " +
                                     QString(c.place == DayStore::NotesPlace ? "the Notes" : "the 07:00 box") + " of " +
                                     shortDateText(day) + " and saved it since you began typing here."))
            << asked.toStdString();
        EXPECT_TRUE(asked.contains("There: \"Call\"" + span + "\nYours: \"Meet\"" + span)) << asked.toStdString();
        EXPECT_TRUE(asked.contains("Save yours over it?")) << asked.toStdString();
        EXPECT_EQ(clash.question.buttons, ui::Buttons::YesNo);
        EXPECT_EQ(clash.question.title, "Dictalyne");
        // Enter, or a log-off that may not ask, keeps the other workstation's work.
        EXPECT_EQ(clash.question.defaultAnswer, ui::Answer::No);
        EXPECT_TRUE(a.session.edited());

        const ui::Answer answer = c.answer ? *c.answer : clash.question.defaultAnswer.value_or(ui::Answer::Yes);
        const auto after = a.session.answer(clash, answer, typed);
        EXPECT_EQ(after.has_value(), !c.keepsTyped);
        const DayContent mine = after.value_or(typed);
        EXPECT_EQ(shown(mine, c.place), c.keepsTyped ? "Meet" : "Call");
        EXPECT_EQ(mine.boxes[otherBox].text, "Lunch");

        ASSERT_TRUE(a.session.save(mine).ok);
        EXPECT_EQ(shown(a.session.stored(), c.place), c.keepsTyped ? "Meet" : "Call");
        EXPECT_EQ(a.session.stored().boxes[otherBox].text, "Lunch");
        EXPECT_FALSE(a.session.edited());
    }
}
