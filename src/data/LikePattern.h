#pragma once
// A search pattern as users type it: * any run of characters, ? any one
// character, # any one digit, [abc] or [a-f] one character of the list,
// [!abc] one character not in it; [*], [?], [#] and [[] stand for the
// character itself. Any other character stands for itself, in any letter
// case. The program matches these in C++ and gives the database only the
// pattern as a bound value, so no typed text becomes part of a statement.
#include <QString>
#include <optional>
#include <vector>

namespace data {

class Database;

class LikePattern {
public:
    // Nothing when the text is no pattern: a [ without its ], or a range
    // that runs backwards ([z-a]).
    static std::optional<LikePattern> read(const QString& pattern);
    // The whole text matches the pattern.
    bool matches(const QString& text) const;

private:
    struct Piece {
        enum Kind { Same, One, Digit, Any, List } kind = Same;
        QChar ch;                                   // Same: the folded character
        bool negated = false;                       // List: [!...]
        std::vector<std::pair<QChar, QChar>> ranges;   // List: folded first and last
    };
    bool fits(const Piece& p, QChar c) const;
    std::vector<Piece> pieces_;
};

// A condition for a statement on `db`: `column` (as written in SQL) matches
// the pattern bound as the condition's one parameter. Null never matches; a
// bound text that is no pattern matches nothing (read it first to tell the
// user). Defines the matching function on the handle the first time.
QString likeCondition(Database& db, const QString& column);

} // namespace data
