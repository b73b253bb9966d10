/*
 * Walks one attribute at a time over a single Document, which is the original or a converted copy,
 * and adds each change into the caller's counters. The counters are not zeroed here, so calls for
 * several documents add up. Within a walk, the held value and the range under search are the only
 * state carried from one step to the next.
 */
#include "platform/wordproc/FontChanges.h"

#include <cmath>

namespace wordproc {

QString fontAttributeLabel(FontAttribute attribute)
{
    switch (attribute) {
    case FontAttribute::Name: return QStringLiteral("Name");
    case FontAttribute::Bold: return QStringLiteral("Bold");
    case FontAttribute::Italic: return QStringLiteral("Italic");
    case FontAttribute::Size: return QStringLiteral("Size");
    case FontAttribute::SmallCaps: return QStringLiteral("Small Caps");
    case FontAttribute::Subscript: return QStringLiteral("Subscript");
    case FontAttribute::Superscript: return QStringLiteral("Superscript");
    case FontAttribute::StrikeThrough: return QStringLiteral("Strike-through");
    case FontAttribute::Underline: return QStringLiteral("Underline");
    }
    return QString();
}

// std::round sends halves away from zero, so an exact half is halved, rounded and doubled instead:
// 10.5 gives 5.25, then 5, then 10.
double roundHalfEven(double value)
{
    const double r = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return r;
}

namespace {

AttributeValue held(const AttributeValue &v, FontAttribute attribute)
{
    if (attribute != FontAttribute::Size)
        return v;
    AttributeValue h = v;
    h.number = roundHalfEven(v.number);
    return h;
}

// A share that rounds to 0 is left out, so the text then reads "% completed" with no number. An
// empty document counts as 0, which avoids dividing by zero.
QString progressText(FontAttribute attribute, qint64 rangeEnd, qint64 documentEnd)
{
    const double percent = documentEnd > 0 ? double(rangeEnd) * 100.0 / double(documentEnd) : 0.0;
    const long long shown = std::llround(percent);
    return QStringLiteral("Working Font Changes (") + fontAttributeLabel(attribute) + QStringLiteral("). ")
           + (shown == 0 ? QString() : QString::number(shown)) + QStringLiteral("% completed");
}

} // namespace

bool countFontChanges(const Document &document, const FontChangeSelection &selection, int weight,
                      FontChangeCounters &counters, const FontChangeHooks &hooks)
{
    const Document *doc = &document;
    Document converted = document;
    if (document.tableCount() > 0) {
        converted.convertTablesToText();
        doc = &converted;
    }
    // Taken after any conversion, because positions must refer to the text that is walked.
    const qint64 documentEnd = doc->contentEnd();
    for (int a = 0; a < kFontAttributeCount; ++a) {
        if (!selection[size_t(a)])
            continue;
        const auto attribute = FontAttribute(a);
        AttributeValue value = held(doc->attributeAt(0, attribute), attribute);
        qint64 start = 0;
        qint64 end = documentEnd;
        while (true) {
            if (hooks.cancelled && hooks.cancelled())
                return false;
            // When nothing is found, end stays at documentEnd and the check below ends this walk.
            if (const auto found = doc->findFormat(start, end, attribute, value)) {
                start = found->start;
                end = found->end;
            }
            if (hooks.progress)
                hooks.progress(progressText(attribute, end, documentEnd));
            if (end >= documentEnd)
                break;
            start = end;
            end = documentEnd;
            const AttributeValue probe = doc->attributeAt(start, attribute);
            if (probe == value)
                continue;
            // Only the held value is rounded: going from 10 to 10.5 pt counts as a change, yet 10
            // is held again.
            value = held(probe, attribute);
            counters[size_t(a)] += weight;
        }
    }
    return true;
}

} // namespace wordproc
