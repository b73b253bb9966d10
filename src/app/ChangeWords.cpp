/*
 * Makes the wording for values and names that the change questions are put together from. stored
 * and shown turn a value into finished text, quotes included; nameOf picks what to call its box;
 * the question builders only join these pieces. A caller must therefore pass them finished texts,
 * since they add no quotes of their own.
 */
#include "app/ChangeWords.h"

#include "data/Currency.h"
#include "data/Recordset.h"
#include "ui/DisplayText.h"

#include <QLocale>

namespace app {

namespace {

// A text in quotes; an empty one is said as every other empty value is
// ("no amount", "no date"): a pair of quotes reads as a slip, not as nothing.
QString quoted(const QString& text) { return text.isEmpty() ? QStringLiteral("nothing") : "\"" + text + "\""; }

} // namespace

QString ChangeWords::stored(data::Kind kind, const QVariant& raw)
{
    const QVariant v = data::Recordset::fromStorage(raw, kind);
    switch (kind) {
    case data::Kind::Money: {
        const std::optional<data::Currency> c = data::Currency::fromVariant(v);
        return c ? c->formatAsKept() : QStringLiteral("no amount");
    }
    case data::Kind::Date: return v.isValid() ? ui::dateText(v) : QStringLiteral("no date");
    // A column with no value reads as "not ticked", since an invalid variant gives false; there is
    // no separate word for a missing tick.
    case data::Kind::YesNo: return v.toBool() ? QStringLiteral("ticked") : QStringLiteral("not ticked");
    case data::Kind::Double:
    case data::Kind::Long:
    // Fifteen significant digits hide the rounding noise of a double: 0.1 + 0.2 is shown as 0.3,
    // not 0.30000000000000004.
    case data::Kind::AutoIndex: return v.isValid() ? QLocale().toString(v.toDouble(), 'g', 15) : QStringLiteral("nothing");
    default: return quoted(v.toString());
    }
}

QString ChangeWords::shown(const QVariant& boxValue)
{
    // The type is tested before the text is taken, as a bool turned into text would read "true" in
    // quotes and not match what stored says.
    if (boxValue.metaType().id() == QMetaType::Bool) return boxValue.toBool() ? "ticked" : "not ticked";
    if (boxValue.metaType().id() == QMetaType::QDateTime) return ui::dateText(boxValue.toDate());
    return quoted(boxValue.toString());
}

QString ChangeWords::chosen(const QString& optionCaption) { return quoted(optionCaption); }

QString ChangeWords::columnOfBox(const SnapshotOf& writes, const QString& column)
{
    // The empty answer matters: nameOf takes it as no caption and goes on to the box's own words.
    return writes.labels.contains(column) ? writes.caption(column) : QString();
}

// The order decides: a check box with no column caption, its own caption "Active" and the label
// "Phone" to its left is called "Active". A choice returns its frame even when that is empty.
QString ChangeWords::nameOf(const Box& box)
{
    if (box.choice) return box.frame;
    if (!box.column.isEmpty()) return box.column;
    return box.own.isEmpty() ? box.label : box.own;
}

QString ChangeWords::nowShows(const QString& name, const QString& shown) { return name + " is now " + shown; }

QString ChangeWords::keepYoursQuestion(const QString& name, const QString& there, const QString& yours, bool saving)
{
    return "Another workstation has changed " + name + " since this record was shown.\n\n" + thereAndYours(there, yours) +
           (saving ? "\n\nKeep your change?  Nothing has been saved yet: Yes keeps what you typed on the screen, to save "
                     "again; No shows the stored value."
                   : "\n\nKeep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.");
}

QString ChangeWords::thereAndYours(const QString& there, const QString& yours)
{
    return "There: " + there + "\nYours: " + yours;
}

QString ChangeWords::bothValues(const QString& name, const QString& there, const QString& yours)
{
    return name + "\n" + thereAndYours(there, yours);
}

} // namespace app
