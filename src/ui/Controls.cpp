#include "ui/Controls.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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

void useScreenFont(QWidget* w)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSize(8);
    w->setFont(f);
}

} // namespace ui
