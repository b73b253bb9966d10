#include "ui/Controls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QValidator>
#include <QFont>
#include <cmath>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QRadioButton>
#include <QFrame>
#include <QPalette>
#include <cstdlib>
#include <QFontMetrics>
#include <algorithm>
#include <functional>
#include <QRegularExpression>
#include <QCalendarWidget>
#include <QStyle>
#include <QTextCharFormat>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QEvent>
#include <qdrawutil.h>
#include <QApplication>
#include <QStyleOption>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>

namespace ui {

QLineEdit* moneyBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    return textBox(parent, name, left, top, width, height);
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int height, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    place(e, left, top, width, height);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

namespace {

// A control made with its text, named (when a name is given) and placed.
template <class Control>
Control* made(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* c = new Control(text, parent);
    if (name) c->setObjectName(name);
    place(c, left, top, width, height);
    return c;
}

} // namespace

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    return made<QLabel>(parent, nullptr, text, left, top, width, height);
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    return made<QPushButton>(parent, name, text, left, top, width, height);
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height)
{
    return made<QGroupBox>(parent, name, title, left, top, width, height);
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    return made<QCheckBox>(parent, name, caption, left, top, width, height);
}

void tabOrder(std::initializer_list<QWidget*> order)
{
    for (auto it = order.begin(); it != order.end() && it + 1 != order.end(); ++it) QWidget::setTabOrder(*it, *(it + 1));
}

void focusAfter(QWidget* box, QWidget* screen)
{
    for (QWidget* w = box->nextInFocusChain(); w && w != box; w = w->nextInFocusChain()) {
        if (box->isAncestorOf(w) || !screen->isAncestorOf(w) || w->focusProxy()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !w->isVisibleTo(screen) || !w->isEnabled()) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void besideBox(QPushButton* b)
{
    b->setFocusPolicy(Qt::ClickFocus);
    b->setAutoDefault(false);
}

QComboBox* typingList(QWidget* parent)
{
    auto* b = new QComboBox(parent);
    b->setEditable(true);
    b->setInsertPolicy(QComboBox::NoInsert);
    // The toolkit's completion would fill in a listed entry that begins with
    // the typing, and its case-blind match would turn "ACCOUNT 01" back into a
    // listed "Account 01" when the box is left.
    b->setCompleter(nullptr);
    return b;
}

namespace {

// Turns every tab and line break of a box's text into a space, moving the
// cursor back by what a carriage return and line feed lost.
class OneLine : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& text, int& cursor) const override
    {
        const auto breaks = [](QChar c) {
            return c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator;
        };
        if (std::none_of(text.cbegin(), text.cend(), breaks)) return Acceptable;
        QString out;
        out.reserve(text.size());
        int at = cursor;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                if (i < cursor) --at;
                continue;   // the line feed that follows stands for both
            }
            out += breaks(text[i]) ? QChar(' ') : text[i];
        }
        text = out;
        cursor = at;
        return Acceptable;
    }
};

} // namespace

void keepOnOneLine(QLineEdit* box)
{
    if (box->validator() || qobject_cast<QAbstractSpinBox*>(box->parentWidget())) return;
    box->setValidator(new OneLine(box));
}

void refillList(QComboBox* list, const QStringList& items)
{
    const QString text = list->currentText();
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(items);
    list->setCurrentIndex(-1);
    if (list->lineEdit()) setBoxText(list->lineEdit(), text);
    else list->setEditText(text);
}

QVariant valueOf(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isChecked();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* d = qobject_cast<const QDateTimeEdit*>(w)) return d->dateTime();
    if (auto* s = qobject_cast<const QSpinBox*>(w)) return s->value();
    if (auto* s = qobject_cast<const QDoubleSpinBox*>(w)) return s->value();
    return {};
}

namespace {
constexpr const char* kTypingLimit = "dictalyneTypingLimit";
}

void limitTyping(QLineEdit* box, int characters)
{
    box->setProperty(kTypingLimit, characters);
    box->setMaxLength(std::max(characters, int(box->text().size())));
    // Once the user has shortened a longer text the program put there, the
    // limit holds again; what stands is never cut.
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
        const int limit = std::max(typingLimit(box), int(text.size()));
        if (box->maxLength() == limit) return;
        // A new maximum length puts the box's text back in it, which sends the
        // cursor to the end: the user goes on typing where they were.
        const int cursor = box->cursorPosition();
        const int start = box->selectionStart(), length = int(box->selectedText().size());
        box->setMaxLength(limit);
        if (length > 0 && start == cursor) box->setSelection(start + length, -length);
        else if (length > 0) box->setSelection(start, length);
        else box->setCursorPosition(cursor);
    });
}

void limitTyping(QComboBox* list, int characters)
{
    QLineEdit* box = list->lineEdit();
    if (!box) return;
    limitTyping(box, characters);
    // The list writes a picked entry into its box itself, through the box's
    // maximum length; the entry is put back whole before anyone reads it.
    const auto whole = [list, box](int index) {
        if (index < 0) return;
        const QString entry = list->itemText(index);
        if (box->text() != entry && entry.startsWith(box->text())) setBoxText(box, entry);
    };
    QObject::connect(list, &QComboBox::currentIndexChanged, box, whole);
    QObject::connect(list, &QComboBox::activated, box, whole);
}

int typingLimit(const QLineEdit* box)
{
    const QVariant limit = box->property(kTypingLimit);
    if (limit.isValid()) return limit.toInt();
    return box->maxLength() < 32767 ? box->maxLength() : 0;
}

void setBoxText(QLineEdit* box, const QString& text)
{
    const QVariant limit = box->property(kTypingLimit);
    if (limit.isValid()) box->setMaxLength(std::max(limit.toInt(), int(text.size())));
    box->setText(text);
}

void setValueOf(QWidget* w, const QVariant& v, int cursor)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        setBoxText(e, v.toString());
        if (cursor >= 0) e->setCursorPosition(cursor);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setChecked(v.toBool());
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->isEditable()) setBoxText(c->lineEdit(), v.toString());
        else c->setCurrentIndex(std::max(0, c->findText(v.toString())));
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(v.toString());
        if (cursor >= 0) {
            QTextCursor at = t->textCursor();
            at.setPosition(std::min(cursor, int(t->document()->characterCount()) - 1));
            t->setTextCursor(at);
        }
    } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
        t->setPlainText(v.toString());
        if (cursor >= 0) {
            QTextCursor at = t->textCursor();
            at.setPosition(std::min(cursor, int(t->document()->characterCount()) - 1));
            t->setTextCursor(at);
        }
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
        d->setDateTime(v.toDateTime());
    } else if (auto* sp = qobject_cast<QSpinBox*>(w)) {
        sp->setValue(v.toInt());
    } else if (auto* dp = qobject_cast<QDoubleSpinBox*>(w)) {
        dp->setValue(v.toDouble());
    }
}

namespace {
// The font at the largest point size, from `largest` down, at which `fits` holds (1 point at the least).
// The largest size from `largest` down, by `step` points, at which the text fits.
QFont largestFitting(QFont f, double largest, const std::function<bool(const QFont&)>& fits, double step = 1)
{
    for (double size = largest; size >= 1; size -= step) {
        f.setPointSizeF(size);
        if (fits(f)) break;
    }
    return f;
}

int ownPointSize(const QFont& f) { return f.pointSize() > 0 ? f.pointSize() : 9; }
} // namespace

void fitLabelFont(QLabel* label, double largestPointSize)
{
    const QRect room = label->contentsRect();
    const int flags = int(label->alignment()) | Qt::TextExpandTabs;
    label->setFont(largestFitting(label->font(), largestPointSize, [&](const QFont& f) {
        const QRect needed = QFontMetrics(f).boundingRect(QRect(0, 0, 4 * room.width() + 1000, 1000), flags, label->text());
        return needed.width() <= room.width() && needed.height() <= room.height();
    }, 0.5));   // by half points: a caption designed at 13.5 points that misses 14 keeps its 13.5
}

void fitButtonFont(QPushButton* button)
{
    const int room = button->width() - 2 * (button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 1);
    const QString caption = QString(button->text()).remove(QRegularExpression("&(?!&)"));
    const QFont own = button->font();
    const QFont f = largestFitting(own, ownPointSize(own),
                                   [&](const QFont& g) { return QFontMetrics(g).horizontalAdvance(caption) <= room; });
    if (f.pointSize() != ownPointSize(own)) button->setFont(f);
}

namespace {

// Frames drawn as the screens were designed: the top line through the middle
// of the caption, broken where the caption stands. The caption itself is the
// style's.
class CaptionOnFrameLine : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box || !(box->subControls & SC_GroupBoxFrame)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        const bool titled = !box->text.isEmpty() && caption.isValid();
        const int lineY = titled ? caption.center().y() : 0;
        painter->save();
        if (titled) {
            QRegion outside(box->rect);
            outside -= caption.adjusted(-2, 0, 2, 0);
            painter->setClipRegion(outside);
        }
        const QRect frame = box->rect.adjusted(0, lineY, 0, 0);
        if (frame.isValid()) qDrawShadeRect(painter, frame, box->palette, true, 1, 0);
        painter->restore();
        QStyleOptionGroupBox rest = *box;
        rest.subControls &= ~SC_GroupBoxFrame;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
    }
};

} // namespace

void frameLineThroughCaption(QGroupBox* frame)
{
    static QPointer<CaptionOnFrameLine> style;
    if (!style) {
        style = new CaptionOnFrameLine;
        style->setParent(qApp);
    }
    frame->setStyle(style);
}

namespace {
// Steps the control's type down by half points until `fits` says its text
// shows whole, measuring in the style it is drawn in. The size is said in its
// own style sheet as well: a frame's sheet that sizes its controls' type
// would override a font.
void stepDownUntil(QWidget* w, const char* kind, const std::function<bool()>& fits)
{
    w->ensurePolished();
    if (fits()) return;
    QFont f = w->font();
    for (double size = f.pointSizeF() - 0.5; size >= 1; size -= 0.5) {
        f.setPointSizeF(size);
        w->setFont(f);
        w->setStyleSheet(QString("%1 { font-size: %2pt; }").arg(kind).arg(size));
        w->ensurePolished();
        if (fits()) return;
    }
}
} // namespace

int optionDrawnWidth(QRadioButton* option)
{
    option->ensurePolished();
    const QString caption = QString(option->text()).remove(QRegularExpression("&(?!&)"));
    QStyleOptionButton opt;
    opt.initFrom(option);
    opt.text = option->text();
    // The caption starts where the style puts the contents, right of the round box.
    const int start = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option).left();
    return start + option->fontMetrics().horizontalAdvance(caption);
}

void fitOptionFont(QRadioButton* option)
{
    stepDownUntil(option, "QRadioButton", [option] { return optionDrawnWidth(option) <= option->width(); });
}

void fitListFont(QComboBox* list)
{
    stepDownUntil(list, "QComboBox", [list] {
        QStyleOptionComboBox opt;
        opt.initFrom(list);
        const int room = list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, list).width();
        for (int i = 0; i < list->count(); ++i)
            if (list->fontMetrics().horizontalAdvance(list->itemText(i)) > room) return false;
        return true;
    });
}

void fitWeekdayNames(QCalendarWidget* calendar)
{
    // The calendar's columns share its width; each cell keeps a frame margin on both sides.
    const int margin = 2 * (calendar->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, calendar) + 1) + 2;
    const int room = calendar->width() / 7 - margin;
    const QFont f = largestFitting(calendar->font(), ownPointSize(calendar->font()), [&](const QFont& g) {
        const QFontMetrics fm(g);
        for (int day = 1; day <= 7; ++day)
            if (fm.horizontalAdvance(calendar->locale().dayName(day, QLocale::ShortFormat)) > room) return false;
        return true;
    });
    QTextCharFormat header = calendar->headerTextFormat();
    header.setFontPointSize(f.pointSize());
    calendar->setHeaderTextFormat(header);
}

QFrame* line(QWidget* parent, const char* name, int x1, int y1, int x2, int y2, const QColor& colour, int pixels)
{
    auto* l = new QFrame(parent);
    l->setObjectName(name);
    const int thick = pixels * kTwipsPerPixel;
    l->setGeometry(y1 == y2 ? twipRect(std::min(x1, x2), y1, std::abs(x2 - x1), thick)
                            : twipRect(x1, std::min(y1, y2), thick, std::abs(y2 - y1)));
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
}

void frameBehind(QLineEdit* frame, QLineEdit* box)
{
    frame->setEnabled(false);
    frame->setReadOnly(true);
    frame->setFocusPolicy(Qt::NoFocus);
    box->setFrame(false);
    box->raise();
}

void useScreenFont(QWidget* w)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    w->setFont(f);
}

namespace {
const QString kScreenCentre = QStringLiteral("dictalyneScreenCentre");

// Places its window in the middle of the screen each time the program shows
// it, once its size is final: some dialogs set their size in their load step.
class ScreenCentre : public QObject {
public:
    explicit ScreenCentre(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(kScreenCentre);
        window->installEventFilter(this);
    }
    // Placed in the middle of the window it is opened from, not of the screen.
    bool overOwner = false;
    void place() const
    {
        const QWidget* from = window_->parentWidget() ? window_->parentWidget()->window() : nullptr;
        if (overOwner && from) return centreOverWindow(window_, from);
        const QScreen* screen = from ? from->screen() : QGuiApplication::primaryScreen();
        if (!screen) return;
        // The frame's size once it is known, so that the title bar is counted too.
        const QSize outer = window_->isVisible() ? window_->frameGeometry().size() : window_->size();
        window_->move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A spontaneous show is the desktop restoring a minimised window: it stays where it stood.
        if (watched == window_ && e->type() == QEvent::Show && !e->spontaneous()) place();
        return false;
    }

private:
    QWidget* window_;
};
} // namespace

void centreOverWindow(QWidget* dialog, const QWidget* over)
{
    if (!over) return centreOnScreen(dialog);
    const QRect program = over->window()->frameGeometry();
    const QSize outer = dialog->isVisible() ? dialog->frameGeometry().size() : dialog->size();
    QRect placed(program.center() - QPoint(outer.width() / 2, outer.height() / 2), outer);
    // Kept whole on the screen the program's window stands on.
    if (const QScreen* screen = over->window()->screen()) {
        const QRect room = screen->availableGeometry();
        placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() - outer.width() + 1)));
        placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() - outer.height() + 1)));
    }
    dialog->move(placed.topLeft());
}

namespace {
// One keeper a window: a dialog class and its base may both ask, and a
// window whose size changed while shown asks again to be placed anew.
void keepCentred(QWidget* dialog, bool overOwner)
{
    auto* keeper = static_cast<ScreenCentre*>(dialog->findChild<QObject*>(kScreenCentre, Qt::FindDirectChildrenOnly));
    if (!keeper) keeper = new ScreenCentre(dialog);
    keeper->overOwner = overOwner;
    keeper->place();
}
} // namespace

void centreOnScreen(QWidget* dialog) { keepCentred(dialog, false); }

void centreOverOwner(QWidget* dialog) { keepCentred(dialog, true); }

} // namespace ui
