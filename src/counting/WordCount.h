#pragma once
// The arithmetic of the word-count tab: which program-wide defaults are on,
// and the two line methods worked out side by side from one document's
// statistics. Nothing here is stored.
#include "platform/wordproc/FontChanges.h"

#include <QString>
#include <optional>

namespace data {
class SettingsStore;
}

namespace counting {

// The program-wide count defaults (group Options, section Dictalyne); a key
// is on when its text reads as the number 1.
struct CountDefaults {
    bool footNotes = false;
    wordproc::FontChangeSelection fontSelection{};   // in walk order
    bool anyFont() const;
    static CountDefaults fromStore(const data::SettingsStore& store);
};

// The settings key of each font attribute, in walk order.
const char* fontSettingKey(wordproc::FontAttribute attribute);

struct WordCountStatistics {
    int characters = 0;
    int charactersWithSpaces = 0;
    int lines = 0;
    int paragraphs = 0;
    int words = 0;
    int pages = 0;
    int blankLines = 0;
    wordproc::FontChangeCounters fontChanges{};
};

// A count written with the pattern "##": plain digits, nothing for 0.
QString countText(qint64 n);

// Whether a rate or a count box holds a number in the user's regional form
// (its decimal sign and digit grouping, a sign, the currency symbol).
bool isNumericText(const QString& text);

struct MethodResult {
    QString count;                 // the count label
    std::optional<QString> cost;   // the price label; nullopt: leave it as it was
    // The price lies past what an amount holds: the label is emptied (no
    // wrong or earlier price stays beside the new count) and the user told.
    bool tooLarge = false;
};

// The rates and the characters per line are read in the regional form and
// priced as the invoice run prices a document (documentPrice).
// Character-line method: the counted characters and N / C x P.
MethodResult characterMethod(const WordCountStatistics& s, const QString& charactersPerLine, const QString& costPerLine,
                             bool countSpaces);
// Gross-line method: the lines (less the blank ones unless they count) and N x P.
MethodResult grossMethod(const WordCountStatistics& s, const QString& costPerLine, bool countBlankLines);

} // namespace counting
