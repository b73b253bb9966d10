/*
 * Turns a typed search pattern into a list of pieces and tests texts against that list, directly
 * or from inside a database statement. Reading happens once per pattern and can fail; matching
 * works on the pieces alone and has no failure of its own. Pattern and text are both case-folded,
 * one at reading and the other at matching, so the two sides must keep using the same folding.
 */
#include "data/LikePattern.h"

#include "data/Database.h"

namespace data {

namespace {
QChar folded(QChar c) { return c.toCaseFolded(); }
} // namespace

std::optional<LikePattern> LikePattern::read(const QString& pattern)
{
    LikePattern out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        Piece p;
        if (c == '*') {
            if (!out.pieces_.empty() && out.pieces_.back().kind == Piece::Any) continue;
            p.kind = Piece::Any;
        } else if (c == '?') {
            p.kind = Piece::One;
        } else if (c == '#') {
            p.kind = Piece::Digit;
        } else if (c == '[') {
            // The first ] after the [ closes the list, so a ] can never be a member of one.
            const qsizetype close = pattern.indexOf(']', i + 1);
            if (close < 0) return std::nullopt;
            QString list = pattern.mid(i + 1, close - i - 1);
            i = close;
            if (list.isEmpty()) continue;   // [] stands for no character at all
            p.kind = Piece::List;
            // A lone ! is an ordinary member: [!] matches an exclamation mark, while [!a] matches
            // anything but a.
            if (list.size() > 1 && list[0] == '!') {
                p.negated = true;
                list.remove(0, 1);
            }
            for (qsizetype k = 0; k < list.size(); ++k) {
                // A - between two characters makes a range; first or last it is itself.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    // Both ends are folded before they are compared, so [a-F] is read as a to f.
                    const QChar first = folded(list[k]), last = folded(list[k + 2]);
                    if (last < first) return std::nullopt;
                    p.ranges.emplace_back(first, last);
                    k += 2;
                } else {
                    p.ranges.emplace_back(folded(list[k]), folded(list[k]));
                }
            }
        } else {
            p.ch = folded(c);
        }
        out.pieces_.push_back(std::move(p));
    }
    return out;
}

bool LikePattern::fits(const Piece& p, QChar c) const
{
    switch (p.kind) {
    case Piece::Same: return folded(c) == p.ch;
    case Piece::One: return true;
    case Piece::Digit: return c >= '0' && c <= '9';
    case Piece::List: {
        const QChar f = folded(c);
        bool in = false;
        for (const auto& [first, last] : p.ranges) in = in || (f >= first && f <= last);
        return in != p.negated;
    }
    case Piece::Any: break;
    }
    return false;
}

bool LikePattern::matches(const QString& text) const
{
    // Every piece but * takes exactly one character, so the last * seen is
    // the only point to go back to: the text is walked at most once per *.
    const size_t m = pieces_.size();
    const qsizetype n = text.size();
    // A star equal to m means no * has been met yet, so a mismatch then is final.
    size_t p = 0, star = m;
    qsizetype t = 0, starText = 0;
    while (t < n) {
        if (p < m && pieces_[p].kind == Piece::Any) {
            star = p++;
            starText = t;
        } else if (p < m && fits(pieces_[p], text[t])) {
            ++p;
            ++t;
        } else if (star < m) {
            // The last * takes one more character and the pieces after it start over. With *ab on
            // "aab", b fails at the second a, so matching resumes there and succeeds.
            p = star + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < m && pieces_[p].kind == Piece::Any) ++p;
    // Pieces left over still need a character: ab? fails on "ab".
    return p == m;
}

QString likeCondition(Database& db, const QString& column)
{
    static const QString kName = "typed_pattern_match";
    db.defineFunction(kName, 2, [](const std::vector<QVariant>& a) -> QVariant {
        if (a[0].isNull() || !a[0].isValid() || a[1].isNull()) return {};
        // A statement calls this once per row with the same pattern: read it once.
        thread_local QString lastText;
        // Starts as the reading of an empty pattern, in step with the empty lastText, so the
        // comparison below holds from the first call.
        thread_local std::optional<LikePattern> last = LikePattern::read(QString());
        const QString pattern = a[1].toString();
        if (pattern != lastText) {
            lastText = pattern;
            last = LikePattern::read(pattern);
        }
        return last && last->matches(a[0].toString()) ? 1 : 0;
    });
    // The column goes into the statement as written, so it must come from the program and not from
    // typed text.
    return kName + "(" + column + ", ?)";
}

} // namespace data
