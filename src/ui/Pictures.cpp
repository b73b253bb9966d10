#include "ui/Pictures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <QtGlobal>

#include <algorithm>
#include <memory>

namespace ui {

namespace {

const QString kFolder = QStringLiteral(":/pictures/");
constexpr int kLargestPicture = 24;   // pixels: a picture grows no larger in a tall button

// An SVG drawing as an icon: drawn afresh at whatever size a button asks
// for, its proportions kept, greyed by the style when its button is disabled.
class Drawing : public QIconEngine {
public:
    explicit Drawing(std::shared_ptr<QSvgRenderer> svg) : svg_(std::move(svg)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        QSizeF s = svg_->defaultSize();
        s.scale(rect.size(), Qt::KeepAspectRatio);
        const QRectF at(rect.x() + (rect.width() - s.width()) / 2, rect.y() + (rect.height() - s.height()) / 2,
                        s.width(), s.height());
        svg_->render(painter, at);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            paint(&p, pm.rect(), QIcon::Normal, state);
        }
        pm.setDevicePixelRatio(scale);
        if (mode == QIcon::Normal || mode == QIcon::Active || !qApp) return pm;
        QStyleOption opt;
        opt.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, pm, &opt);
    }
    QIconEngine* clone() const override { return new Drawing(svg_); }
    QString key() const override { return QStringLiteral("Drawing"); }

private:
    std::shared_ptr<QSvgRenderer> svg_;
};

struct Loaded {
    QIcon icon;
    std::shared_ptr<QSvgRenderer> svg;
};

const Loaded& load(const QString& name)
{
    static QHash<QString, Loaded> loaded;
    const auto found = loaded.constFind(name);
    if (found != loaded.constEnd()) return *found;
    Loaded l;
    const QString path = kFolder + name + ".svg";
    auto svg = std::make_shared<QSvgRenderer>();
    if (QFile::exists(path) && svg->load(path) && svg->isValid()) {
        l.svg = svg;
        l.icon = QIcon(new Drawing(svg));
    } else {
        // A button without its picture still works by its tool tip and Alt
        // key; the missing file is a fault of the build, told here once.
        qWarning("The picture \"%s\" cannot be drawn: %s is missing or is no SVG drawing.", qPrintable(name),
                 qPrintable(path));
    }
    return *loaded.insert(name, l);
}

// The room a button leaves its picture: a margin on every side, growing
// with the button up to kLargestPicture.
QSize roomIn(const QAbstractButton* b)
{
    const int margin = std::clamp(std::min(b->width(), b->height()) / 6, 2, 6);
    return {std::clamp(b->width() - 2 * margin, 1, kLargestPicture), std::clamp(b->height() - 2 * margin, 1, kLargestPicture)};
}

// The words of a label broken into lines no wider than `width` in `font`;
// empty when a word alone is wider.
QStringList wrapped(const QString& text, const QFontMetricsF& fm, qreal width)
{
    QStringList lines;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        if (fm.horizontalAdvance(word) > width) return {};
        if (!lines.isEmpty() && fm.horizontalAdvance(lines.last() + ' ' + word) <= width) lines.last() += ' ' + word;
        else lines << word;
    }
    return lines;
}

// How a button's label is laid out beside its picture: the type, the lines,
// the picture's square and where the block of text begins.
struct LabelPlan {
    QRect inside;
    int side = 0;
    int gap = 4;
    QString text;        // without the '&' marks
    int marked = -1;     // the letter underlined, in `text`
    QFont font;
    QStringList lines;
    qreal blockWidth = 0;
    qreal left = 0;      // the picture's left edge; the text follows it after the gap
    qreal top = 0;       // the first line's top
};

LabelPlan planLabel(const QAbstractButton* b, const QString& label)
{
    LabelPlan plan;
    const int margin = 3;
    plan.inside = QRect(QPoint(0, 0), b->size()).adjusted(margin, margin, -margin, -margin);
    plan.side = std::clamp(std::min(plan.inside.height(), plan.inside.width() / 3), 1, kLargestPicture);

    // The letter marked with '&' for the Alt key, and the label without the mark.
    for (int i = 0; i < label.size(); ++i) {
        if (label[i] == '&' && i + 1 < label.size()) {
            ++i;
            if (label[i] != '&') plan.marked = int(plan.text.size());
        }
        plan.text += label[i];
    }

    // The largest type, down to six points, whose lines the button's height holds.
    const qreal room = plan.inside.width() - plan.side - plan.gap;
    plan.font = b->font();
    for (qreal points = plan.font.pointSizeF() > 0 ? plan.font.pointSizeF() : 8.0; points >= 6.0; points -= 0.5) {
        plan.font.setPointSizeF(points);
        const QFontMetricsF fm(plan.font);
        plan.lines = wrapped(plan.text, fm, room);
        if (!plan.lines.isEmpty() && plan.lines.size() * fm.lineSpacing() <= plan.inside.height() + 1) break;
    }
    const QFontMetricsF fm(plan.font);
    if (plan.lines.isEmpty()) plan.lines = {fm.elidedText(plan.text, Qt::ElideRight, room)};
    for (const QString& l : plan.lines) plan.blockWidth = std::max(plan.blockWidth, fm.horizontalAdvance(l));
    plan.left = plan.inside.x() + std::max<qreal>(0, (plan.inside.width() - plan.side - plan.gap - plan.blockWidth) / 2);
    plan.top = plan.inside.y() + (plan.inside.height() - plan.lines.size() * fm.lineSpacing()) / 2;
    return plan;
}

// The picture and its label as one drawing in the button's size.
QPixmap pictureWithLabel(const QAbstractButton* b, const QString& name, const QString& label)
{
    const QSize whole = b->size();
    const qreal ratio = b->devicePixelRatioF();
    const LabelPlan plan = planLabel(b, label);
    const QRect& inside = plan.inside;
    const int side = plan.side, gap = plan.gap, marked = plan.marked;
    const QString& text = plan.text;
    const QFont& font = plan.font;
    const QStringList& lines = plan.lines;
    const QFontMetricsF fm(font);

    QPixmap pm(whole * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal left = plan.left;
    picture(name).paint(&p, QRect(int(left), inside.y() + (inside.height() - side) / 2, side, side));
    p.setFont(font);
    p.setPen(b->palette().color(QPalette::Active, QPalette::ButtonText));
    const qreal textLeft = left + side + gap;
    qreal y = plan.top;
    int start = 0;   // the place in `text` of the line's first letter
    for (const QString& line : lines) {
        start = int(text.indexOf(line, start));
        p.drawText(QPointF(textLeft, y + fm.ascent()), line);
        if (marked >= start && marked < start + line.size()) {
            const qreal x = textLeft + fm.horizontalAdvance(line.left(marked - start));
            const qreal under = y + fm.ascent() + std::max<qreal>(1.0, fm.underlinePos());
            p.drawLine(QPointF(x, under), QPointF(x + fm.horizontalAdvance(line[marked - start]), under));
        }
        start += int(line.size());
        y += fm.lineSpacing();
    }
    return pm;
}

// Keeps a button's picture fitted to it as its size, type or colours change.
class PictureFit : public QObject {
public:
    PictureFit(QAbstractButton* b, QString label) : QObject(b), b_(b), label_(std::move(label)) { fit(); }
    void fit()
    {
        const QString name = pictureOf(b_);
        if (label_.isEmpty()) {
            b_->setIconSize(roomIn(b_));
            return;
        }
        if (picture(name).isNull()) return;
        b_->setIcon(QIcon(pictureWithLabel(b_, name, label_)));
        b_->setIconSize(b_->size());
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange: fit(); break;
        default: break;
        }
        return false;
    }

private:
    QAbstractButton* b_;
    QString label_;
};

void give(QAbstractButton* b, const QString& name, const QString& label, const QString& tip)
{
    b->setText({});
    b->setProperty("picture", name);
    b->setProperty("pictureLabelMarked", label);
    b->setProperty("pictureLabel", QString(label).remove(QRegularExpression("&(?!&)")).replace("&&", "&"));
    const QRegularExpressionMatch marked = QRegularExpression("(?<!&)&([^&])").match(label);
    b->setProperty("pictureLetter", marked.hasMatch() ? marked.captured(1).toUpper() : QString());
    b->setIcon(picture(name));
    if (!tip.isEmpty()) b->setToolTip(tip);
    for (PictureFit* old : b->findChildren<PictureFit*>(Qt::FindDirectChildrenOnly)) delete old;
    b->installEventFilter(new PictureFit(b, label));
}

} // namespace

QStringList pictureNames()
{
    QStringList names;
    for (const QString& file : QDir(kFolder).entryList({"*.svg"}, QDir::Files, QDir::Name)) names << file.chopped(4);
    return names;
}

QIcon picture(const QString& name) { return load(name).icon; }

QPixmap pictureIn(const QString& name, QSize size, qreal pixelRatio)
{
    const QIcon icon = picture(name);
    if (icon.isNull()) return {};
    return icon.pixmap(size, pixelRatio);
}

void showPicture(QAbstractButton* button, const QString& name, const QString& tip)
{
    give(button, name, {}, tip);
}

void showPictureAndLabel(QAbstractButton* button, const QString& name, const QString& label, const QString& tip)
{
    give(button, name, label, tip);
    if (tip.isEmpty()) button->setToolTip(labelOf(button));
    button->setAccessibleName(labelOf(button));
}

LabelLook labelLook(const QAbstractButton* button)
{
    const QString label = button->property("pictureLabelMarked").toString();
    if (label.isEmpty()) return {};
    const LabelPlan plan = planLabel(button, label);
    const QFontMetricsF fm(plan.font);
    return {plan.font, plan.lines,
            QRectF(plan.left + plan.side + plan.gap, plan.top, plan.blockWidth, plan.lines.size() * fm.lineSpacing())};
}

QString pictureOf(const QAbstractButton* button) { return button->property("picture").toString(); }

QString labelOf(const QAbstractButton* button) { return button->property("pictureLabel").toString(); }

QChar underlinedLetterOf(const QAbstractButton* button)
{
    const QString letter = button->property("pictureLetter").toString();
    return letter.isEmpty() ? QChar() : letter[0];
}

} // namespace ui
