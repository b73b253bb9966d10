#pragma once
// The regions money screens are tried in: each case sets the program's region
// (the default QLocale the screens read) and puts the one before back.
#include <QLocale>
#include <gtest/gtest.h>
#include <QString>
#include <vector>

namespace testing_support {

struct Region {
    const char* name;
    QLocale locale;
};

inline const std::vector<Region>& moneyRegions()
{
    static const std::vector<Region> regions = {
        {"United States", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"United Kingdom", QLocale(QLocale::English, QLocale::UnitedKingdom)},
        {"Germany", QLocale(QLocale::German, QLocale::Germany)},
        {"France", QLocale(QLocale::French, QLocale::France)},
    };
    return regions;
}

// Regions whose clock writes an hour below ten with one digit ("9:00",
// "9.00"), so that their time texts do not run in time order as text.
inline const std::vector<Region>& oneDigitHourRegions()
{
    static const std::vector<Region> regions = {
        {"Spain", QLocale(QLocale::Spanish, QLocale::Spain)},
        {"Finland", QLocale(QLocale::Finnish, QLocale::Finland)},
        {"Czechia", QLocale(QLocale::Czech, QLocale::Czechia)},
        {"Slovakia", QLocale(QLocale::Slovak, QLocale::Slovakia)},
        {"Hungary", QLocale(QLocale::Hungarian, QLocale::Hungary)},
        {"Japan", QLocale(QLocale::Japanese, QLocale::Japan)},
    };
    return regions;
}

class RegionScope {
public:
    explicit RegionScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~RegionScope() { QLocale::setDefault(before_); }
    RegionScope(const RegionScope&) = delete;
    RegionScope& operator=(const RegionScope&) = delete;

private:
    QLocale before_;
};

// Runs `body(region)` once in each of the money regions, that region set and
// named in any failure.
template <class Body>
void inEveryRegion(Body&& body)
{
    for (const Region& region : moneyRegions()) {
        SCOPED_TRACE(region.name);
        RegionScope scope(region.locale);
        body(region);
    }
}

// An amount as a user of the region types it: its decimal sign, no grouping
// ("1234,56" in Germany).
inline QString typedAmount(const char* plain, const QLocale& locale)
{
    return QString(plain).replace('.', locale.decimalPoint());
}

} // namespace testing_support
