#pragma once
// A `Routines` row as the routine entry screen reads and writes it: the
// title, the start time, the duration, the weekdays and the exclusion dates,
// with the checks a save makes.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

namespace calendar {

// What the routine screen's fields hold.
struct RoutineFields {
    QString event, time, duration;
    std::array<bool, 7> days{};     // Sunday first
    QString exclusions;             // as typed or shown: dates each followed by ";"
    bool operator==(const RoutineFields&) const = default;
};

// The exclusion dates as typed: entries separated by ";" or line breaks,
// blank entries passed over, the last entry read without its ";" too. An
// entry that is no date makes the whole list unreadable (`badEntry`).
struct ExclusionList {
    QList<QDate> dates;             // ascending; a date typed twice stays twice
    QString badEntry;               // the first entry that is no date
    bool ok() const { return badEntry.isNull(); }
};
ExclusionList readTypedExclusions(const QString& typed);
// The dates as the screen shows them: "3/1/2003; 4/5/2003;" ("" for none).
QString exclusionsDisplayText(const QList<QDate>& dates);

// The message a save shows for an unreadable exclusion date; it names the entry.
QString badExclusionMessage(const QString& entry);

// CheckFields: "" when the routine may be saved, else the message to show.
QString checkFields(const RoutineFields& f);

// The row's column values (`Event`, `Time`, `Duration`, `Days`, `Exclusions`),
// each Null when empty; the exclusion dates must have been read already.
struct RoutineColumns {
    QVariant event, time, duration, days, exclusions;
};
RoutineColumns routineColumns(const RoutineFields& f, const QList<QDate>& exclusionDates);
// The fields a stored row shows; exclusion dates in the short date form.
RoutineFields routineFields(const QVariant& event, const QVariant& time, const QVariant& duration,
                            const QVariant& days, const QVariant& exclusions);

} // namespace calendar
