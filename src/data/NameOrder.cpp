#include "data/NameOrder.h"

#include "data/Currency.h"

#include <QCollator>
#include <sqlite3.h>

namespace data {

namespace {
QCollator desktopCollator()
{
    QCollator c(userLocale());
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
}

int compareUtf16(void* collator, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* c = static_cast<const QCollator*>(collator);
    // Lengths in bytes, two to a character.
    const int byCollator = c->compare(QStringView(static_cast<const char16_t*>(a), lengthA / 2),
                                      QStringView(static_cast<const char16_t*>(b), lengthB / 2));
    if (byCollator != 0) return byCollator;
    // Texts the region counts as equal ("a" and "A") keep one order all the
    // same, so ties never come out in whichever order the engine met them.
    return QStringView(static_cast<const char16_t*>(a), lengthA / 2)
        .compare(QStringView(static_cast<const char16_t*>(b), lengthB / 2));
}
} // namespace

void defineDesktopOrder(sqlite3* db)
{
    auto* collator = new QCollator(desktopCollator());
    sqlite3_create_collation_v2(db, kDesktopOrder, SQLITE_UTF16_ALIGNED, collator, compareUtf16,
                                [](void* c) { delete static_cast<QCollator*>(c); });
}

} // namespace data
