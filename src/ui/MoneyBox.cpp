#include "ui/MoneyBox.h"

#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/LineFit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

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

// The hashes a box shows over an amount too wide for it even in the
// smallest type, and the text they stand for (nothing while it shows whole).
constexpr const char* kHashes = "dictalyneBoxHashes";
constexpr const char* kHashedText = "dictalyneBoxHashedText";
constexpr const char* kOwnToolTip = "dictalyneBoxToolTip";

// Marks a box the user types into whose text is fitted once it is left.
constexpr const char* kFitsTyped = "dictalyneBoxFitsTyped";

void fitShownAmount(QLineEdit* box, bool amountShown);
void fitLeftText(QLineEdit* box);

bool showsHashes(const QLineEdit* box)
{
    const QVariant hashed = box->property(kHashedText);
    return hashed.isValid() && hashed.toString() == box->text() && !box->hasFocus();
}

// Draws the hashes in place of the amount while the box shows it untouched
// and unfocused. The box keeps the amount as its text, so whatever reads or
// saves the box gets it whole; the user who enters the box edits it.
class HashesPainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = static_cast<QLineEdit*>(watched);
        if (event->type() == QEvent::FocusOut) {
            // After the box has taken the leaving: its own step may rewrite the text.
            QMetaObject::invokeMethod(box, [box] { fitLeftText(box); }, Qt::QueuedConnection);
            fitLeftText(box);
        }
        if (event->type() != QEvent::Paint || !showsHashes(box)) return false;
        QPainter p(box);
        QStyleOptionFrame frame;
        frame.initFrom(box);
        frame.rect = box->rect();
        frame.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box) : 0;
        frame.midLineWidth = 0;
        frame.state |= QStyle::State_Sunken;
        if (box->hasFrame()) box->style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &p, box);
        const int inset = frame.lineWidth + 2;
        const QRect room = box->contentsRect().marginsRemoved(box->textMargins()).adjusted(inset, 0, -inset, 0);
        p.setFont(box->font());
        p.setPen(box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
        p.drawText(room, int(QStyle::visualAlignment(box->layoutDirection(), box->alignment())) | Qt::AlignVCenter,
                   box->property(kHashes).toString());
        return true;
    }
};

// Shows `line` over the box's amount when it does not show whole (the
// amount itself then in the tooltip), or takes the hashes away.
void showHashes(QLineEdit* box, const FittedLine* line)
{
    if (line && !line->whole) {
        box->setProperty(kHashes, line->text);
        box->setProperty(kHashedText, box->text());
        box->setToolTip(box->text());
    } else if (box->property(kHashedText).isValid()) {
        box->setProperty(kHashedText, QVariant());
        box->setToolTip(box->property(kOwnToolTip).toString());
    }
    box->update();
}

// An amount wider than its box is shown in a smaller type, as far as the
// figure rule allows, so its end (the decimals) is not cut off; one too wide
// even then shows as hashes with the whole amount in its tooltip, never cut.
// The box takes its own type back as soon as the user types or it holds no
// amount, and the hashes go as soon as its text changes.
// A box that fits what was typed into it once it is left: whatever the
// screen writes back into it as it is left is fitted too.
void fitLeftText(QLineEdit* box)
{
    if (!box->property(kFitsTyped).toBool() || box->hasFocus()) return;
    fitShownAmount(box, isFigure(box->text()));
}

void fitShownAmount(QLineEdit* box, bool amountShown)
{
    if (!box->property(kOwnFont).isValid()) {
        if (!amountShown && !box->property(kFitsTyped).toBool()) return;
        box->setProperty(kOwnFont, box->font());
        box->setProperty(kOwnToolTip, box->toolTip());
        QObject::connect(box, &QLineEdit::textEdited, box, [box] {
            box->setFont(box->property(kOwnFont).value<QFont>());
        });
        QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
            const QVariant hashed = box->property(kHashedText);
            if (hashed.isValid() && hashed.toString() != text) showHashes(box, nullptr);
            fitLeftText(box);
        });
        box->installEventFilter(new HashesPainter(box));
    }
    const QFont own = box->property(kOwnFont).value<QFont>();
    QFont wanted = own;
    std::optional<FittedLine> line;
    if (amountShown && !box->text().isEmpty()) {
        line = fitLine(box->text(), own, textRoom(box), true, box);
        wanted = line->font;
    }
    if (box->font() != wanted) box->setFont(wanted);
    showHashes(box, line ? &*line : nullptr);
}

// The amount the box was filled with, whatever it shows now.
std::optional<data::Currency> filledWith(const QLineEdit* box)
{
    const QVariant raw = box->property(kKeptAmount);
    if (!raw.isValid()) return std::nullopt;
    return data::Currency::fromRaw(raw.toLongLong());
}

// The same while the box still shows it as it was filled.
std::optional<data::Currency> kept(const QLineEdit* box)
{
    if (box->text() != box->property(kKeptText).toString()) return std::nullopt;
    return filledWith(box);
}

} // namespace

void fitWhenLeft(QLineEdit* box)
{
    box->setProperty(kFitsTyped, true);
    fitShownAmount(box, isFigure(box->text()));
}

QString showCaptionedFigure(QLineEdit* box, const QString& caption, const QString& figure)
{
    const QString whole = caption + figure;
    const bool amount = isFigure(figure);
    const QVariant ownFont = box->property(kOwnFont);
    const QFont own = ownFont.isValid() ? ownFont.value<QFont>() : box->font();
    const QString text = !amount || fitLine(whole, own, textRoom(box), true, box).whole ? whole : figure;
    box->setText(text);
    fitShownAmount(box, amount);
    box->setCursorPosition(0);
    return text;
}

void showAmount(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    const QString text = amount ? moneyText(*amount) : QString();
    if (box->text() != text) setBoxText(box, text);
    keepShownAmount(box, amount);
}

void keepShownAmount(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    box->setProperty(kKeptAmount, amount ? QVariant(qlonglong(amount->raw())) : QVariant());
    box->setProperty(kKeptText, amount ? QVariant(box->text()) : QVariant());
    fitShownAmount(box, amount.has_value());
}

QString shownText(const QLineEdit* box)
{
    return showsHashes(box) ? box->property(kHashes).toString() : box->text();
}

QString amountText(const QLineEdit* box)
{
    if (const auto k = kept(box)) return k->formatAsKept();
    return box->text();
}

std::optional<data::Currency> amountIn(const QLineEdit* box, AmountTyped typed)
{
    if (const auto k = kept(box)) return k;
    if (typed == AmountTyped::ToTheCent) return typedOver(box->text(), filledWith(box));
    return readMoney(box->text());
}

bool tidyAmount(QLineEdit* box, AmountTyped typed)
{
    if (box->text().isEmpty()) return true;
    const auto amount = amountIn(box, typed);
    if (!amount) return false;
    const QString text = amount == filledWith(box) ? box->property(kKeptText).toString() : amount->formatAsKept();
    if (box->text() != text) setBoxText(box, text);
    fitShownAmount(box, true);   // shown whole, as an amount the box was filled with is
    return true;
}

QString rateText(const std::optional<data::Currency>& rate)
{
    return rate ? moneyTextAsKept(*rate) : QString();
}

void showKept(QLineEdit* box, const std::optional<data::Currency>& amount)
{
    const QString text = amount ? amount->formatAsKept() : QString();
    if (box->text() != text) setBoxText(box, text);
    keepShownAmount(box, amount);
}

void showRate(QLineEdit* box, const std::optional<data::Currency>& rate) { showKept(box, rate); }

bool tidyRate(QLineEdit* box) { return tidyAmount(box, AmountTyped::AsTyped); }

} // namespace ui
