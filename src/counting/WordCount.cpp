#include "counting/WordCount.h"
#include "ui/DisplayText.h"

#include "data/Currency.h"
#include "data/Settings.h"

#include <QRegularExpression>
#include <cmath>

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
    static const QRegularExpression number(R"(^\s*[+-]?\s*\$?\s*(\d{1,3}(,\d{3})+|\d+)?(\.\d*)?\s*[+-]?\s*$)");
    if (!text.contains(QRegularExpression("\\d"))) return false;
    const auto m = number.match(text);
    if (!m.hasMatch()) return false;
    if (m.captured(1).isEmpty() && m.captured(3).size() < 2) return false;
    return true;
}

namespace {

QString currencyText(double value) { return ui::moneyText(data::Currency::fromDouble(value)); }

} // namespace

MethodResult characterMethod(const WordCountStatistics& s, const QString& charactersPerLine, const QString& costPerLine,
                             bool countSpaces)
{
    MethodResult r;
    if (charactersPerLine.isEmpty() || costPerLine.isEmpty()) {
        r.count = "0";
        r.cost = currencyText(0);
        return r;
    }
    r.count = countText(countSpaces ? s.charactersWithSpaces : s.characters);
    const double n = data::tolerantNumber(r.count);
    const double c = data::tolerantNumber(charactersPerLine);
    const double p = data::tolerantNumber(costPerLine);
    if (c == 0) return r;   // no characters per line: the price stays as it was
    r.cost = currencyText(n / c * p);
    return r;
}

MethodResult grossMethod(const WordCountStatistics& s, const QString& costPerLine, bool countBlankLines)
{
    MethodResult r;
    if (costPerLine.isEmpty()) {
        r.count = "0";
        r.cost = currencyText(0);
        return r;
    }
    r.count = countText(countBlankLines ? s.lines : s.lines - s.blankLines);
    r.cost = currencyText(data::tolerantNumber(r.count) * data::tolerantNumber(costPerLine));
    return r;
}

} // namespace counting
