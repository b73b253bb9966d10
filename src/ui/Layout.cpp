#include "ui/Layout.h"

#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace ui {

namespace {

QWidget* make(const Control& c, QWidget* parent)
{
    switch (c.make) {
    case Make::Caption: return new QLabel(c.text, parent);
    case Make::RightCaption: {
        auto* l = new QLabel(c.text, parent);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    }
    case Make::TextBox: {
        auto* e = new QLineEdit(parent);
        // A box's length bounds what the user types; a longer text the file
        // holds (an invoice number the invoice run made from a long client
        // name) shows whole and is saved back whole, never cut.
        if (c.maxLength > 0) limitTyping(e, c.maxLength);
        return e;
    }
    case Make::Notes: return new QPlainTextEdit(parent);
    case Make::Memo: {
        auto* t = new QTextEdit(parent);
        t->setAcceptRichText(false);
        return t;
    }
    case Make::Figure: {
        auto* l = new QLabel(parent);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    }
    case Make::List: return new QComboBox(parent);
    case Make::EditList: {
        QComboBox* b = typingList(parent);
        // As for a text box: the length bounds the typing only, so a longer
        // stored value shows whole and is saved back whole.
        if (c.maxLength > 0) limitTyping(b, c.maxLength);
        return b;
    }
    case Make::Check: return new QCheckBox(c.text, parent);
    case Make::Option: return new QRadioButton(c.text, parent);
    case Make::Frame: return new QGroupBox(c.text, parent);
    case Make::BoldFrame: return new QGroupBox(c.text, parent);   // bold once built (see build)
    case Make::BoldCaption: return new QLabel(c.text, parent);
    case Make::Button: {
        auto* b = new QPushButton(c.text, parent);
        b->setAutoDefault(false);
        return b;
    }
    case Make::Grid: return new QTableWidget(parent);
    case Make::View: return new QTableView(parent);
    case Make::Tabs: return new QTabWidget(parent);
    case Make::Calendar: {
        auto* m = new QCalendarWidget(parent);
        m->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        return m;
    }
    case Make::Area: return new QWidget(parent);
    case Make::ScrollBar: return new QScrollBar(Qt::Vertical, parent);
    case Make::Panel: {
        auto* p = new QFrame(parent);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setLineWidth(2);
        p->setAutoFillBackground(true);
        if (!c.text.isEmpty()) {
            auto* title = new QLabel(c.text, p);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            place(title, 120, 60, c.width - 240, 255);
        }
        p->hide();
        return p;
    }
    }
    return nullptr;
}

} // namespace

Controls build(QWidget* screen, const std::vector<Control>& rows)
{
    Controls built;
    std::vector<std::pair<QWidget*, Make>> bold;
    for (const Control& c : rows) {
        QWidget* parent = c.in.isEmpty() ? screen : built[c.in];
        QWidget* w = make(c, parent ? parent : screen);
        if (!c.name.isEmpty()) {
            w->setObjectName(c.name);
            built.add(c.name, w);
        }
        place(w, c.left, c.top, c.width, c.height);
        // The weekday names fit the columns of the width just given.
        if (c.make == Make::Calendar) fitWeekdayNames(qobject_cast<QCalendarWidget*>(w));
        if (c.make == Make::BoldFrame || c.make == Make::BoldCaption) bold.push_back({w, c.make});
    }
    // Bold by style rather than by font, so that controls put in a frame later
    // stay plain too. A style that names the weight alone would give the
    // frame's controls the program's default size instead of the screen's, so
    // it names the screen's size as well.
    const QString size = QString::number(screen->font().pointSizeF()) + "pt";
    for (auto [w, make] : bold)
        w->setStyleSheet(make == Make::BoldFrame ? QString("QGroupBox { font-weight: bold; font-size: %1; } "
                                                           "QGroupBox * { font-weight: normal; font-size: %1; }")
                                                       .arg(size)
                                                 : QString("font-weight: bold; font-size: %1;").arg(size));
    return built;
}

} // namespace ui
