#include "data/NameOrder.h"

#include "data/Currency.h"

#include <QCollator>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace data {

namespace {

// Languages whose order of the plain characters (the letters A to Z, the
// digits and the space) is the byte order once case is set aside: the
// space, then 0 to 9, then A to Z, no two letters read as one ("ch", "aa")
// and no letter moved ("y" beside "i", "z" after "s", a dotless "I"). Other
// languages always ask the collator.
bool plainTextsInAlphabetOrder(const QLocale& locale)
{
    switch (locale.language()) {
    case QLocale::English:
    case QLocale::German:
    case QLocale::French:
    case QLocale::Italian:
    case QLocale::Portuguese:
    case QLocale::Dutch:
    case QLocale::Spanish:
        return true;
    default:
        return false;
    }
}

struct DesktopOrder {
    QCollator collator;
    bool plainByBytes = false;
};

bool plain(const unsigned char* text, int length)
{
    for (int i = 0; i < length; ++i) {
        const unsigned char c = text[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ')) return false;
    }
    return true;
}

int sign(int value) { return (value > 0) - (value < 0); }

int compareUtf8(void* order, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* o = static_cast<const DesktopOrder*>(order);
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    // Lists sort thousands of names, nearly all plain: those are compared
    // here, as the collator would, without a text made for each comparison.
    if (o->plainByBytes && plain(x, lengthA) && plain(y, lengthB)) {
        const int common = std::min(lengthA, lengthB);
        for (int i = 0; i < common; ++i) {
            const unsigned char cx = (x[i] >= 'A' && x[i] <= 'Z') ? x[i] + ('a' - 'A') : x[i];
            const unsigned char cy = (y[i] >= 'A' && y[i] <= 'Z') ? y[i] + ('a' - 'A') : y[i];
            if (cx != cy) return cx < cy ? -1 : 1;
        }
        if (lengthA != lengthB) return lengthA < lengthB ? -1 : 1;
        // The same but for case: the characters' own order, as below.
        return common == 0 ? 0 : sign(std::memcmp(x, y, size_t(common)));
    }
    const QString textA = QString::fromUtf8(static_cast<const char*>(a), lengthA);
    const QString textB = QString::fromUtf8(static_cast<const char*>(b), lengthB);
    const int byCollator = o->collator.compare(textA, textB);
    if (byCollator != 0) return byCollator;
    // Texts the region counts as equal ("a" and "A") keep one order all the
    // same, so ties never come out in whichever order the engine met them.
    return textA.compare(textB);
}

} // namespace

void defineDesktopOrder(sqlite3* db)
{
    const QLocale region = userLocale();
    auto* order = new DesktopOrder{QCollator(region), plainTextsInAlphabetOrder(region)};
    order->collator.setCaseSensitivity(Qt::CaseInsensitive);
    sqlite3_create_collation_v2(db, kDesktopOrder, SQLITE_UTF8, order, compareUtf8,
                                [](void* o) { delete static_cast<DesktopOrder*>(o); });
}

} // namespace data
