/*
 * Packs a day's 48 boxes into one string, unpacks it again, and converts between minutes and
 * "hh:mm AM" texts. SaveArray writes the entries and ReadScheduleItem finds their parts by fixed
 * widths and offsets, so a change to the entry form has to be made in both. Both rely on timeText
 * giving eight characters. Text that would break the form goes through escaped on writing and
 * unescaped on reading.
 */
#include "calendar/ScheduleText.h"

#include "ui/DisplayText.h"

#include <algorithm>

namespace calendar {

namespace {

const QString EndMark = QStringLiteral("{%*%}");
const QString EntryEnd = QStringLiteral("{%*%}\r\n");
const QString WhiteWord = QStringLiteral(" White Box ");
const QString ShadedWord = QStringLiteral(" Shaded Box ");
// Both gaps are two characters long, so the body starts at the same offset in either form and the
// gap alone tells which form it is.
const QString PlainGap = QStringLiteral("  ");
const QString EscapedGap = QStringLiteral(" \\");

// Text the plain form cannot carry: it would end its entry early, look like
// another slot's entry, or not come back as the same line breaks.
bool collides(const QString& text)
{
    return text.contains(EndMark) || text.contains(WhiteWord) || text.contains(ShadedWord)
           || text.contains(QChar('\r'));
}

QString escaped(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        // "{%*%}" turns into "{\%*\%}", so the reader's search for an end mark cannot stop inside
        // the text.
        case '%': out += QStringLiteral("\\%"); break;
        case ':': out += QStringLiteral("\\:"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QChar('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        // Taking the pair in one step matters: an escaped backslash followed by "n" comes back as
        // a backslash and an "n", not as a line break.
        const QChar n = text.at(++i);
        if (n == QChar('r')) out += QChar('\r');
        else if (n == QChar('n')) out += QChar('\n');
        else out += n;   // "\\", "\%", "\:" and anything else stand for the character itself
    }
    return out;
}

bool allDigits(const QString& s)
{
    // toInt would also take a sign or blanks, so the characters are checked one by one. The empty
    // text needs its own test because all_of is true for it.
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

} // namespace

QString timeText(int minutes)
{
    // In C++ the remainder of a negative number is negative, so a day is added before the second
    // remainder: -30 becomes 1410, "11:30 PM".
    minutes = ((minutes % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
    const int h24 = minutes / 60;
    const int h12 = h24 % 12 == 0 ? 12 : h24 % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(h12, 2, 10, QChar('0'))
        .arg(minutes % 60, 2, 10, QChar('0'))
        .arg(h24 < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

int minutesOfTimeText(const QString& t)
{
    // The length is tested first because at() needs an index inside the text.
    if (t.size() != 8 || t.at(2) != QChar(':') || t.at(5) != QChar(' ')) return -1;
    const QString hh = t.left(2), mm = t.mid(3, 2), ap = t.mid(6, 2);
    if (!allDigits(hh) || !allDigits(mm) || (ap != "AM" && ap != "PM")) return -1;
    const int h = hh.toInt(), m = mm.toInt();
    if (h < 1 || h > 12 || m > 59) return -1;
    // Hour 12 counts as 0 before the PM half day is added: "12:15 AM" is 15 and "12:15 PM" is 735.
    return ((h % 12) + (ap == "PM" ? 12 : 0)) * 60 + m;
}

QString shownTimeText(const QString& stored)
{
    const int m = minutesOfTimeText(stored);
    return m < 0 ? stored : ui::timeText(QTime(m / 60, m % 60));
}

QString storedTimeText(const QString& typed)
{
    const QString t = typed.trimmed();
    if (minutesOfTimeText(t) >= 0) return t;
    const ui::DateEntry e = ui::readDateEntry(t);
    // An entry that also names a date is refused, since only a time of day can be stored.
    if (!e.ok || e.date.isValid() || !e.time.isValid()) return {};
    return timeText(e.time.hour() * 60 + e.time.minute());
}

int slotOfTimeText(const QString& text)
{
    const int m = minutesOfTimeText(text);
    // A time between the half hours has no slot: "09:15 AM" is 555, which leaves 15, so the result
    // is -1.
    return (m < 0 || m % 30 != 0) ? -1 : m / 30;
}

QString endTimeText(int slot, int height)
{
    // A height of 540 covers one step, so slot 18 (9:00) ends at "09:30 AM". A height below 520
    // covers none and the end equals the start.
    return timeText(slotMinutes(slot) + slotsCovered(std::max(height, 0)) * 30);
}

QString boxWord(int slot) { return isShaded(slot) ? ShadedWord : WhiteWord; }

QString slotKey(int slot) { return timeText(slotMinutes(slot)) + boxWord(slot); }

QString SaveArray(const DaySlots& boxes)
{
    QString out;
    for (int s = 0; s < SlotCount; ++s) {
        const SlotBox& box = boxes[s];
        if (box.text.isEmpty()) continue;
        // The height must fit five digits, because the reader counts back exactly five characters
        // from the end mark.
        const int height = std::clamp(box.height, 0, 99999);
        const bool escape = collides(box.text);
        out += slotKey(s) + QStringLiteral("- ") + endTimeText(s, height);
        if (escape) {
            out += EscapedGap + escaped(box.text);
        } else {
            QString body = box.text;
            out += PlainGap + body.replace(QChar('\n'), QStringLiteral("\r\n"));
        }
        out += QStringLiteral("%1").arg(height, 5, 10, QChar('0')) + EntryEnd;
    }
    return out;
}

DaySlots ReadScheduleItem(const QString& text)
{
    DaySlots boxes;
    std::array<bool, SlotCount> seen{};
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        // The end of this entry: its first end mark (the last entry may lack its CR LF).
        qsizetype q = text.indexOf(EntryEnd, pos);
        qsizetype next = q < 0 ? -1 : q + EntryEnd.size();
        if (q < 0) {
            q = text.indexOf(EndMark, pos);
            // Without any further end mark the rest of the text is no complete entry and is
            // dropped.
            if (q < 0) break;
            next = q + EndMark.size();
        }
        const int slot = slotOfTimeText(text.mid(pos, 8));
        // The two box words differ in length, 11 and 12 characters. For "09:00 AM White Box " at
        // position 0 the key ends at 19 and the body starts at 31.
        const qsizetype keyEnd = slot < 0 ? -1 : pos + 8 + boxWord(slot).size();
        const qsizetype bodyStart = keyEnd + 12;  // "- ", end time, gap
        // The box word must suit the slot, so "09:30 AM" with the white word is passed over. The
        // last test makes sure the five height characters lie after the gap.
        const bool wellFormed = slot >= 0 && text.mid(pos + 8, boxWord(slot).size()) == boxWord(slot)
                                && q - 5 >= bodyStart;
        if (wellFormed && !seen[slot]) {
            // The stored end time is skipped unread; scheduleLines works it out again from the
            // height.
            const QString gap = text.mid(keyEnd + 10, 2);
            QString body = text.mid(bodyStart, q - 5 - bodyStart);
            if (gap == EscapedGap) body = unescaped(body);
            else body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const QString digits = text.mid(q - 5, 5);
            boxes[slot].text = body;
            // Five characters that are not all digits are still cut from the text, and the box
            // gets the one-slot height.
            boxes[slot].height = allDigits(digits) ? digits.toInt() : BoxHeight;
            seen[slot] = true;
        }
        // Moves on even when the entry was passed over, so its text is not searched for further
        // entries.
        pos = next;
    }
    return boxes;
}

QList<ScheduleLine> scheduleLines(const DaySlots& boxes)
{
    QList<ScheduleLine> out;
    for (int s = 0; s < SlotCount; ++s) {
        if (boxes[s].text.isEmpty()) continue;
        out.append({s, timeText(slotMinutes(s)), endTimeText(s, boxes[s].height), boxes[s].text});
    }
    return out;
}

} // namespace calendar
