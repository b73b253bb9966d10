#include "counting/WordCount.h"
#include "counting/Billing.h"
#include "ui/DisplayText.h"

#include "data/AmountLimit.h"
#include "data/Currency.h"
#include "data/Settings.h"


namespace counting {

const char* fontSettingKey(wordproc::FontAttribute attribute)
{
    static const char* const keys[] = {"FontName", "FontBold", "FontItalic", "FontSize", "FontCaps",
                                       "FontSub", "FontSuper", "FontStrike", "FontUnderline"};
    return keys[int(attribute)];
}

bool CountDefaults::anyFont() const
{
    for (bool b : fontSelection)
        if (b) return true;
    return false;
}

CountDefaults CountDefaults::fromStore(const data::SettingsStore& store)
{
    auto on = [&store](const char* key) {
        return data::tolerantNumber(store.read(data::keys::kOptions, data::keys::kProgramSection, key, "0")) == 1.0;
    };
    CountDefaults d;
    d.footNotes = on("FootNotes");
    for (int a = 0; a < wordproc::kFontAttributeCount; ++a)
        d.fontSelection[size_t(a)] = on(fontSettingKey(wordproc::FontAttribute(a)));
    return d;
}

QString countText(qint64 n)
{
    return n == 0 ? QString("") : QString::number(n);
}

bool isNumericText(const QString& text)
{
    return ui::readNumber(text) || ui::readMoney(text);
}

namespace {

// A rate box: an amount in the regional form; text that is not one counts as
// no rate, as the tab always took it. A rate typed with the region's grouping
// ("1,500") is read as the number the box shows: the number check lets it
// through, and pricing the document at 1 would bill a different figure.
data::Currency rateOf(const QString& text) { return ui::readMoney(text).value_or(data::Currency{}); }

// The count label as the tab wrote it: plain digits, empty for none.
qint64 countOf(const QString& text) { return text.isEmpty() ? 0 : text.toLongLong(); }

// The price label's text for a price worked out by `price`.
template <class Price>
void priceInto(MethodResult& r, Price&& price)
{
    try {
        r.cost = ui::moneyText(price());
    } catch (const data::AmountTooLarge&) {
        r.cost = QString();
        r.tooLarge = true;
    }
}

} // namespace

MethodResult characterMethod(const WordCountStatistics& s, const QString& charactersPerLine, const QString& costPerLine,
                             bool countSpaces)
{
    MethodResult r;
    if (charactersPerLine.isEmpty() || costPerLine.isEmpty()) {
        r.count = "0";
        r.cost = ui::moneyText(data::Currency{});
        return r;
    }
    r.count = countText(countSpaces ? s.charactersWithSpaces : s.characters);
    const auto perLine = ui::readNumber(charactersPerLine);
    // No characters per line: the price stays as it was.
    if (!perLine || *perLine == data::Decimal{}) return r;
    priceInto(r, [&] { return documentPrice(rateOf(costPerLine), countOf(r.count), *perLine); });
    return r;
}

MethodResult grossMethod(const WordCountStatistics& s, const QString& costPerLine, bool countBlankLines)
{
    MethodResult r;
    if (costPerLine.isEmpty()) {
        r.count = "0";
        r.cost = ui::moneyText(data::Currency{});
        return r;
    }
    r.count = countText(countBlankLines ? s.lines : s.lines - s.blankLines);
    priceInto(r, [&] { return documentPrice(rateOf(costPerLine), countOf(r.count)); });
    return r;
}

} // namespace counting
