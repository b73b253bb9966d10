#include "ui/MoneyBox.h"

#include "ui/DisplayText.h"
#include "ui/LineFit.h"

#include <QLineEdit>
#include <QStyle>

namespace ui {

namespace {

constexpr const char* kKeptAmount = "dictalyneKeptAmount";
constexpr const char* kKeptText = "dictalyneKeptText";
constexpr const char* kOwnFont = "dictalyneBoxFont";

// The width a line edit draws its text in: inside its frame and its own
// margin of two pixels each side, less a pixel for the rounding of measures.
int textRoom(const QLineEdit* box)
{
    const int frame = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) : 0;
    const QMargins m = box->textMargins();
    return box->contentsRect().width() - 2 * frame - 2 * 2 - m.left() - m.right() - 1;
}

// An amount wider than its box is shown in a smaller type, as far as the
// figure rule allows, so its end (the decimals) is not cut off; the box
// takes its own type back as soon as the user types or it holds no amount.
void fitShownAmount(QLineEdit* box, bool amountShown)
{
    if (!box->property(kOwnFont).isValid()) {
        if (!amountShown) return;
        box->setProperty(kOwnFont, box->font());
        QObject::connect(box, &QLineEdit::textEdited, box, [box] {
            box->setFont(box->property(kOwnFont).value<QFont>());
        });
    }
    const QFont own = box->property(kOwnFont).value<QFont>();
    QFont wanted = own;
    if (amountShown && !box->text().isEmpty()) {
        const FittedLine line = fitLine(box->text(), own, textRoom(box), true, box);
        if (line.whole) wanted = line.font;
    }
    if (box->font() != wanted) box->setFont(wanted);
}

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
    fitShownAmount(box, amount.has_value());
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
