// The desktop's order of names compares plain names (the letters A to Z,
// digits and spaces) by their bytes where the region's alphabet orders them
// so, and asks the region's collator everywhere else. Every pair of a table
// of names comes out as the collator puts it: in regions whose plain letters
// keep the alphabet's order, and in regions that read two letters as one
// ("aa", "ch", "cs", "dd"), move a letter ("y" with "i", "z" after "s") or
// fold "I" to a dotless "ı".
#include "data/Database.h"
#include "data/NameOrder.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QCollator>
#include <gtest/gtest.h>

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

// The region's collator, letter case aside, and the texts' own order where
// it counts two texts equal.
int byCollator(const QCollator& collator, const QString& a, const QString& b)
{
    const int c = collator.compare(a, b);
    return c != 0 ? sign(c) : sign(a.compare(b));
}

} // namespace

TEST(DesktopOrder, PlainNamesComeOutAsTheRegionsCollatorPutsThem)
{
    const QStringList names = {"",         "a",        "A",       "ab",      "a b",    "AB",     "0",       "9",
                               "a0",       "Z9",       "Client 1", "client 1", "CLIENT 2", "Client 10", "Client10",
                               "Client 01", "x y",     "xy",      "Aarhus",  "Zebra",  "Ya",     "Ib",      "Ia",
                               "ib",       "Ch",       "Hz",      "Za",      "Tb",     "Csa",    "Cz",      "Dda",
                               "De",       "Llama",    "Lz",      "Arnold",  "Ärztekammer Nord", "zander", "Özdemir"};
    const std::vector<QLocale> regions = {
        // Plain names by their bytes.
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::English, QLocale::UnitedKingdom),
        QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
        QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::Portuguese, QLocale::Brazil),
        QLocale(QLocale::Dutch, QLocale::Netherlands), QLocale(QLocale::Spanish, QLocale::Spain),
        // Plain names through the collator.
        QLocale(QLocale::Danish, QLocale::Denmark), QLocale(QLocale::Lithuanian, QLocale::Lithuania),
        QLocale(QLocale::Czech, QLocale::CzechRepublic), QLocale(QLocale::Turkish, QLocale::Turkey),
        QLocale(QLocale::Estonian, QLocale::Estonia), QLocale(QLocale::Hungarian, QLocale::Hungary),
        QLocale(QLocale::Welsh, QLocale::UnitedKingdom)};
    for (const QLocale& region : regions) {
        const testing_support::RegionScope scope(region);
        testing_support::TestEnv env;
        const auto db = data::Database::open(env.dbPath());
        QCollator collator(region);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const QString& a : names)
            for (const QString& b : names) {
                const int stored = db->scalar("SELECT CASE WHEN ?1 = ?2 COLLATE DESKTOP THEN 0 "
                                              "WHEN ?1 < ?2 COLLATE DESKTOP THEN -1 ELSE 1 END",
                                              {a, b})
                                       .toInt();
                EXPECT_EQ(stored, byCollator(collator, a, b))
                    << region.name().toStdString() << ": \"" << a.toStdString() << "\" against \"" << b.toStdString() << "\"";
            }
    }
}
