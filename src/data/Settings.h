#pragma once
// The per-user settings store: text values addressed by group, section and
// key, kept in one INI file that the user can read. Names are used exactly as
// the program has always spelled them, blanks and misspellings included.
#include "data/Currency.h"

#include <QString>
#include <memory>

class QSettings;

namespace data {

class SettingsStore {
public:
    // The default store lives in the user's configuration folder.
    static QString defaultPath();
    explicit SettingsStore(const QString& iniPath = defaultPath());
    ~SettingsStore();

    // A key that exists with an empty value reads as "", not as the default.
    QString read(const QString& group, const QString& section, const QString& key,
                 const QString& defaultValue = {}) const;
    bool exists(const QString& group, const QString& section, const QString& key) const;
    void write(const QString& group, const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& group, const QString& section, const QString& key);
    void deleteSection(const QString& group, const QString& section);
    void sync();
    // Reads the file again when it changed on disk since it was last read
    // (a line the user edited while the program runs), keeping what this
    // store wrote meanwhile. Values are otherwise read from memory.
    void refresh() const;
    QString path() const;

private:
    QString keyPath(const QString& group, const QString& section, const QString& key) const;
    std::unique_ptr<QSettings> s_;
};

// The tolerant number parse: reads the number at the start of a text,
// skipping blanks inside it ("7 400" is 7400); a text that does not begin with
// a number is 0. Accepts a leading sign, a decimal point and "&H" hex.
double tolerantNumber(const QString& text);
// A number setting exactly: the plain form the program writes ("8.25"), else
// the user's regional form ("8,25" in Germany); nullopt when it is neither.
std::optional<Decimal> settingDecimal(const QString& text);
// The same, or by the tolerant parse above when it is neither.
Decimal tolerantDecimal(const QString& text);

// Group and section names in use.
namespace keys {
inline const QString kWindowSizing = "WindowSizing";
inline const QString kOptions = "Options";
inline const QString kReports = "Reports";
inline const QString kGridSettings = "Grid Settings";
inline const QString kProgramSection = "Dictalyne";
}

// Reads one stored window-placement value from the WindowSizing group.
QString GetWindowSetting(const SettingsStore& store, const QString& key, const QString& defaultValue);

struct PlacementDefault {
    const char* prefix;
    int height, width, top, left;
};
// The placement key table: every resizable window's prefix and defaults.
const std::initializer_list<PlacementDefault>& placementDefaults();
const PlacementDefault* placementDefault(const QString& prefix);

} // namespace data
