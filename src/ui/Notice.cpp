#include "ui/Notice.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {
QPointer<QLabel>& current()
{
    static QPointer<QLabel> shown;
    return shown;
}
} // namespace

void showNotice(const QString& text, QWidget* near)
{
    // A window of the tool-tip kind: it never takes the focus, and, unlike a
    // tool tip, the keys the user goes on with do not close it.
    if (current()) current()->close();
    auto* label = new QLabel(text, nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    current() = label;
    label->setObjectName("notice");
    label->setAttribute(Qt::WA_ShowWithoutActivating);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setFocusPolicy(Qt::NoFocus);
    label->setWordWrap(true);
    label->setMargin(6);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setAutoFillBackground(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setMaximumWidth(420);
    label->adjustSize();
    QWidget* anchor = near ? near : QApplication::activeWindow();
    if (anchor) label->move(anchor->mapToGlobal(QPoint(0, anchor->height() + 2)));
    label->show();
    QTimer::singleShot(8000, label, &QLabel::close);
}

QString noticeShowing()
{
    const QLabel* l = current();
    return l && l->isVisible() ? l->text() : QString();
}

} // namespace ui
