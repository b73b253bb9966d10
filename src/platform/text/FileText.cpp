/*
 * Prepares stored text for output files. clean() does the shared pass, and xmlText() and rtfText()
 * run it before escaping, so no control character below U+0020 but tab and line feed reaches their
 * loops. The functions share no state; each works from its arguments alone.
 */
#include "platform/text/FileText.h"

namespace platform::filetext {

namespace {

bool isLineBreak(char32_t c) { return c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029; }

// A character no file of ours holds as it is.
bool isLeftOut(char32_t c)
{
    if (c < 0x20) return c != '\t' && !isLineBreak(c);
    if (c >= 0x7F && c <= 0x9F) return c != 0x85;
    // The mask drops the plane bits and the lowest bit, so 0x1FFFE and 0x1FFFF both give 0xFFFE.
    return (c & 0xFFFE) == 0xFFFE;   // U+FFFE, U+FFFF and their twins at the end of every plane
}

// Whether `s` is fit as it stands (the common case, so it is not copied).
bool fit(const QString& s)
{
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u >= 0xD800) return false;
    }
    return true;
}

} // namespace

QString clean(const QString& s)
{
    if (fit(s)) return s;
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        char32_t u = c.unicode();
        // A pair is judged as one code point, and its low half is skipped even when the pair is
        // left out, or it would come round again as a lone half and become U+FFFD.
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, s[i + 1]);
            if (!isLeftOut(u)) out += s.mid(i, 2);
            ++i;
            continue;
        }
        if (c.isSurrogate()) out += QChar(QChar::ReplacementCharacter);
        else if (u == '\r') {
            out += '\n';
            if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else if (isLineBreak(u)) out += '\n';
        else if (!isLeftOut(u)) out += c;
    }
    return out;
}

QString xmlText(const QString& s, QStringView lineBreak, QStringView tab)
{
    const QString text = clean(s);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += u"&amp;"; break;
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '"': out += u"&quot;"; break;
        case '\n': out += lineBreak; break;
        case '\t': out += tab; break;
        default: out += c;
        }
    }
    return out;
}

QString rtfText(const QString& s)
{
    const QString text = clean(s);
    QString out;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (c == '\\' || c == '{' || c == '}') { out += '\\'; out += c; }
        else if (u == '\t') out += u"\\tab ";
        else if (u == '\n') out += u"\\line ";
        else if (u < 0x80) out += c;
        else out += QString("\\u%1?").arg(qint16(u));
    }
    return out;
}

} // namespace platform::filetext
