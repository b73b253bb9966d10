#include "platform/reports/TextWrap.h"

namespace reports {

namespace {

// How many characters of `word` from `from` go on one line: all that are left
// when they fit, else the longest start that fits, and one character when none
// does. A longer start of a word is never narrower than a shorter one, so the
// lengths that fit are the ones below a single boundary: it is bracketed by
// doubling the length measured, then found by halving the bracket. Measuring
// at most twice the line's length each time keeps a cut as cheap as the line.
//
// The one exception is a start that ends between the two halves of a pair of
// surrogates: the half alone is measured as a glyph of its own, which can be
// narrower than the character. The search passes over such lengths, and the
// one just past the longest start found is tried apart, so a cut falls where
// it always did, also between the halves of a pair.
qsizetype piece(const QString& word, qsizetype from, const TextAdvance& advance, qreal width)
{
    const qsizetype left = word.size() - from;
    const auto fits = [&](qsizetype k) { return advance(word.mid(from, k)) <= width; };
    const auto splitsPair = [&](qsizetype k) {
        return k < left && word.at(from + k - 1).isHighSurrogate() && word.at(from + k).isLowSurrogate();
    };
    qsizetype fit = 1;   // one character goes on a line even when it is too wide
    qsizetype tooWide = -1;
    for (qsizetype probe = 2; tooWide < 0; probe *= 2) {
        if (splitsPair(probe)) ++probe;
        if (probe >= left) {
            if (fits(left)) return left;
            tooWide = left;
        } else if (fits(probe)) {
            fit = probe;
        } else {
            tooWide = probe;
        }
    }
    while (tooWide - fit > 1) {
        qsizetype mid = fit + (tooWide - fit) / 2;
        if (splitsPair(mid)) {
            if (mid + 1 < tooWide) ++mid;
            else if (mid - 1 > fit) --mid;
            else break;
        }
        if (fits(mid)) fit = mid;
        else tooWide = mid;
    }
    if (splitsPair(fit + 1) && fits(fit + 1)) return fit + 1;
    return fit;
}

} // namespace

QStringList wrapWords(const QString& text, const TextAdvance& advance, qreal width)
{
    QStringList out;
    QString line;
    const QStringList words = text.split(' ');
    for (const QString& w : words) {
        const QString cand = line.isEmpty() ? w : line + " " + w;
        if (advance(cand) <= width) {
            line = cand;
            continue;
        }
        if (!line.isEmpty()) out << line;
        qsizetype from = 0;
        while (w.size() - from > 1) {
            const qsizetype k = piece(w, from, advance, width);
            if (k == w.size() - from) break;
            out << w.mid(from, k);
            from += k;
        }
        line = w.mid(from);
    }
    out << line;
    return out;
}

} // namespace reports
