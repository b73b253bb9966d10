// Typed search patterns: what each wildcard takes, letter case, texts that
// are no pattern, and the same match run by the database over bound values.
#include "data/Database.h"
#include "data/LikePattern.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using data::LikePattern;

TEST(LikePattern, EachWildcardAndListTakesWhatItShould)
{
    // A pattern has to take the whole text: "*alk" fails on "Walk the dog" because text is left
    // over. A star also takes nothing at all, while a question mark needs one character. Inside
    // brackets the wildcards and an opening bracket stand for themselves, as does a leading
    // hyphen; an empty list takes nothing, so "*a[]b*" matches "ab".
    const struct { const char* pattern; const char* text; bool match; } cases[] = {
        {"*walk*", "Dog walk", true},
        {"*WALK*", "dog Walk", true},
        {"*alk", "Walk the dog", false},
        {"W?lk", "Walk", true},
        {"W?lk", "Wlk", false},
        {"Task #", "Task 2", true},
        {"Task #", "Task x", false},
        {"*[0-9]*", "Room 4", true},
        {"*[0-9]*", "Room", false},
        {"[a-c]at", "Bat", true},
        {"[a-c]at", "Rat", false},
        {"[!a-c]at", "Rat", true},
        {"[!a-c]at", "cat", false},
        {"*[*]*", "5 * 3", true},
        {"*[*]*", "5 x 3", false},
        {"*[?]", "Why?", true},
        {"*[#]1", "Room #1", true},
        {"*[[]*", "a [b", true},
        {"*]*", "a ]b", true},
        {"*[-x]*", "a-b", true},
        {"*%*", "50%", true},
        {"*_*", "Task_2", true},
        {"*_*", "Task 2", false},
        {"*O'Brien*", "Call o'brien's office", true},
        {"*´*", "O´Brien", true},
        {"*ÄRZT*", "Zahnärzte", true},
        {"", "", true},
        {"", "x", false},
        {"*", "", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"*a[]b*", "ab", true},
    };
    for (const auto& c : cases) {
        // The table holds letters outside ASCII, such as "Ä" and "´", so both pattern and text are
        // decoded as UTF-8.
        const auto p = LikePattern::read(QString::fromUtf8(c.pattern));
        ASSERT_TRUE(p) << c.pattern;
        EXPECT_EQ(p->matches(QString::fromUtf8(c.text)), c.match) << c.pattern << " / " << c.text;
    }
}

TEST(LikePattern, AnOpenListOrABackwardRangeIsNoPattern)
{
    // The first three never close their list, and the last runs from z down to a. Each gives an
    // empty result, not a pattern that matches nothing.
    for (const char* bad : {"*[*", "[", "a[bc", "*[z-a]*"})
        EXPECT_FALSE(LikePattern::read(bad)) << bad;
}

TEST(LikePattern, TheDatabaseMatchesABoundPatternAndNullNever)
{
    testing_support::TestEnv env;
    auto db = data::Database::open(env.dbPath());
    for (const char* title : {"Dog walk", "Task 2", "It's [new]", "Drop; table"})
        db->execute("INSERT INTO Routines (Event) VALUES (?)", {title});
    // A fifth row with no text: the "*" below must return 4 rows, so even the widest pattern
    // passes NULL by.
    db->execute("INSERT INTO Routines (Event) VALUES (NULL)");
    // The condition carries a placeholder for the pattern, which is bound at each query. Quotes
    // and semicolons in a pattern therefore never become part of the SQL.
    const QString where = data::likeCondition(*db, "[Event]");
    const auto titles = [&](const QString& pattern) {
        QStringList out;
        for (const auto& row : db->rows("SELECT Event FROM Routines WHERE " + where + " ORDER BY Event", {pattern}))
            out << row[0].toString();
        return out;
    };
    EXPECT_EQ(titles("*WALK*"), QStringList{"Dog walk"});
    EXPECT_EQ(titles("*#"), QStringList{"Task 2"});
    // The apostrophe goes through as plain text, and "[[]" stands for one literal opening bracket.
    EXPECT_EQ(titles("*'s [[]*"), QStringList{"It's [new]"});
    EXPECT_EQ(titles("*; *"), QStringList{"Drop; table"});
    EXPECT_EQ(titles("*").size(), 4);
    // Within a query, a pattern that cannot be read selects no row and raises no error.
    EXPECT_TRUE(titles("*[*").isEmpty());
    // Defined once per handle: asking again gives the same condition.
    EXPECT_EQ(data::likeCondition(*db, "[Event]"), where);
}
