#include "ui/Controls.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ui {

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int height, int maxLength)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    place(e, left, top, width, height);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLabel* caption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, parent);
    place(l, left, top, width, height);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    place(b, left, top, width, height);
    return b;
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& title, int left, int top, int width, int height)
{
    auto* g = new QGroupBox(title, parent);
    if (name) g->setObjectName(name);
    place(g, left, top, width, height);
    return g;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width, int height)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    place(c, left, top, width, height);
    return c;
}

void useScreenFont(QWidget* w)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    w->setFont(f);
}

} // namespace ui
