#pragma once
// The status bar's panels, and the layout that shares the bar among them.
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QList>
#include <QResizeEvent>
#include <QString>

#include <algorithm>

namespace app {

// A panel of the status bar. Its text shows whole where it fits; where it
// does not, the file's path given as the part that may be shortened gives way
// in its middle, its folder first and then its name, so that the rest of the
// text (what the line says of the file) still shows whole. Only where even
// the path cut down to an ellipsis leaves too little room does the end of the
// text give way. The whole text is then the panel's tip.
//
// The panel that takes the room the others leave asks for no least width: a
// label asks for its whole text, and a long path then squeezed the other
// panels, or widened the window, instead of being shortened. The others ask
// for their designed width and at least their text (StatusPanelsLayout).
class StatusPanel : public QLabel {
public:
    StatusPanel(QWidget* parent, int designedWidth, bool takesTheRest)
        : QLabel(parent), designed_(designedWidth), takesTheRest_(takesTheRest)
    {
    }
    void setWholeText(const QString& text, const QString& shortenable)
    {
        const QString path = text.contains(shortenable) ? shortenable : QString();
        if (text == whole_ && path == path_) return;   // the date's panel is set again at every tick
        whole_ = text;
        path_ = path;
        updateGeometry();
        // The panels take their new widths now, not at the next pass of the
        // event loop: a text drawn at once (a long step's) shows at its width.
        if (QLayout* panels = parentWidget() ? parentWidget()->layout() : nullptr) panels->activate();
        fit();
    }
    const QString& wholeText() const { return whole_; }

    QSize sizeHint() const override { return {std::max(designed_, needs(whole_)), QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override
    {
        return {takesTheRest_ ? needs(QString(kEllipsis)) : needs(whole_), QLabel::minimumSizeHint().height()};
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        fit();
    }

private:
    static constexpr QChar kEllipsis{0x2026};

    // The panel's width that shows `text` whole: the text, the frame and the margins.
    int needs(const QString& text) const
    {
        return QFontMetrics(font()).horizontalAdvance(text) + width() - contentsRect().width() + 2 * margin();
    }

    void fit()
    {
        const QFontMetrics fm(font());
        const int room = contentsRect().width() - 2 * margin();
        QString shown = whole_;
        if (!path_.isEmpty() && fm.horizontalAdvance(whole_) > room) {
            const qsizetype at = whole_.indexOf(path_);
            const QString before = whole_.left(at), after = whole_.mid(at + path_.size());
            const qsizetype cut = std::max({qsizetype(0), path_.lastIndexOf('/'), path_.lastIndexOf('\\')});
            // The line with `part` shortened in its middle into the room that
            // `kept` and the rest of the text leave; null where not even the
            // ellipsis fits. Measured together the parts can be a little
            // wider than apart: the part gives up the difference.
            const auto shortened = [&](const QString& part, const QString& kept) {
                for (int left = room - fm.horizontalAdvance(before + kept + after);
                     left >= fm.horizontalAdvance(kEllipsis);) {
                    const QString line = before + fm.elidedText(part, Qt::ElideMiddle, left) + kept + after;
                    const int over = fm.horizontalAdvance(line) - room;
                    if (over <= 0) return line;
                    left -= over;
                }
                return QString();
            };
            shown = shortened(path_.left(cut), path_.mid(cut));
            if (shown.isNull()) shown = shortened(path_, {});
            if (shown.isNull()) shown = before + kEllipsis + after;
        }
        // Measured as drawn: the eliding measures a little differently, and
        // would cut a line that fits.
        if (fm.horizontalAdvance(shown) > room) shown = fm.elidedText(shown, Qt::ElideRight, room);
        if (shown != text()) QLabel::setText(shown);
        setToolTip(shown == whole_ ? QString() : whole_);
    }

    QString whole_;
    QString path_;
    int designed_;
    bool takesTheRest_;
};

// The status bar's panels side by side. The second and third have their
// designed widths where the window has room for them beside the first
// panel's whole text; where it has not, they give way down to their own text
// first, and only then is the first panel's text shortened (a box layout
// shares the shortfall among all three, and cut the first panel's reason for
// room the others had to spare).
class StatusPanelsLayout : public QLayout {
public:
    using QLayout::QLayout;
    ~StatusPanelsLayout() override
    {
        while (QLayoutItem* item = takeAt(0)) delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int i) const override { return items_.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    QSize sizeHint() const override { return total(&QLayoutItem::sizeHint); }
    QSize minimumSize() const override { return total(&QLayoutItem::minimumSize); }

    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        if (items_.isEmpty()) return;
        const QRect area = rect.marginsRemoved(contentsMargins());
        const int room = area.width() - spacing() * int(items_.size() - 1);
        // What the others may give up, beyond their own text, to the first panel's text.
        int designed = 0, spare = 0;
        for (qsizetype i = 1; i < items_.size(); ++i) {
            designed += items_[i]->sizeHint().width();
            spare += items_[i]->sizeHint().width() - items_[i]->minimumSize().width();
        }
        const int wanted = items_[0]->sizeHint().width() + designed - room;
        const int given = std::clamp(wanted, 0, spare);
        int x = area.left(), givenSoFar = 0, spareSoFar = 0;
        QList<int> widths{0};
        for (qsizetype i = 1; i < items_.size(); ++i) {
            // Each gives up its share of what is given, in proportion to what it can spare.
            const int canSpare = items_[i]->sizeHint().width() - items_[i]->minimumSize().width();
            spareSoFar += canSpare;
            const int upTo = spare > 0 ? int(qint64(given) * spareSoFar / spare) : 0;
            widths << items_[i]->sizeHint().width() - (upTo - givenSoFar);
            givenSoFar = upTo;
        }
        widths[0] = std::max(items_[0]->minimumSize().width(), room - (designed - given));
        for (qsizetype i = 0; i < items_.size(); ++i) {
            items_[i]->setGeometry(QRect(x, area.top(), widths[i], area.height()));
            x += widths[i] + spacing();
        }
    }

private:
    QSize total(QSize (QLayoutItem::*size)() const) const
    {
        QSize sum(spacing() * int(std::max<qsizetype>(0, items_.size() - 1)), 0);
        for (QLayoutItem* item : items_) {
            const QSize s = (item->*size)();
            sum = QSize(sum.width() + s.width(), std::max(sum.height(), s.height()));
        }
        const QMargins m = contentsMargins();
        return sum.grownBy(m);
    }

    QList<QLayoutItem*> items_;
};

} // namespace app
