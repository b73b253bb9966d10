#include "ui/MoneyBox.h"

#include "ui/DisplayText.h"

#include <QLineEdit>

namespace ui {

namespace {

constexpr const char* kKeptAmount = "dictalyneKeptAmount";
constexpr const char* kKeptText = "dictalyneKeptText";

std::optional<data::Currency> kept(const QLineEdit* box)
{
    const QVariant raw = box->property(kKeptAmount);
    if (!raw.isValid() || box->text() != box->property(kKeptText).toString()) return std::nullopt;
    return data::Currency::fromRaw(raw.toLongLong());
}

} // namespace

void showAmount(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    const QString text = amount ? moneyText(*amount) : QString();
    if (box->text() != text) box->setText(text);
    keepShownAmount(box, amount);
}

void keepShownAmount(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    box->setProperty(kKeptAmount, amount ? QVariant(qlonglong(amount->raw())) : QVariant());
    box->setProperty(kKeptText, amount ? QVariant(box->text()) : QVariant());
}

QString amountText(const QLineEdit* box)
{
    if (const auto k = kept(box)) return k->formatAsKept();
    return box->text();
}

std::optional<data::Currency> amountIn(const QLineEdit* box)
{
    if (const auto k = kept(box)) return k;
    return readMoney(box->text());
}

QString rateText(const std::optional<data::Currency>& rate)
{
    return rate ? moneyTextAsKept(*rate) : QString();
}

void showKept(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    const QString text = amount ? amount->formatAsKept() : QString();
    if (box->text() != text) box->setText(text);
    keepShownAmount(box, amount);
}

void showRate(QLineEdit* box, const std::optional<data::Currency>& rate) { showKept(box, rate); }

bool tidyRate(QLineEdit* box)
{
    if (box->text().isEmpty()) return true;
    const auto rate = amountIn(box);
    if (!rate) return false;
    if (box->text() != rateText(rate)) box->setText(rateText(rate));
    return true;
}

} // namespace ui
