// Where everything of both invoice screens stands and what it reads, as the
// user meets it in the main window: every named control's place, text, tool
// tip, face and state, and the order Tab moves through them. The whole is
// kept in golden/invoice_screens.txt (rewritten when DICTALYNE_UPDATE_GOLDEN
// is set), so that a change in how the screens are built moves nothing.
#include "InvoiceWindowFixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

QString shownText(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) return e->text() + (e->isReadOnly() ? " [read-only]" : "");
    if (const auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return {};
}

QString named(const QWidget* w) { return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName(); }

// One line per named control and caption, by its place among the screen's controls; then the Tab order.
QString placement(const QWidget* screen)
{
    QStringList lines;
    for (const QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->objectName().startsWith("qt_")) continue;
        if (w->objectName().isEmpty() && !qobject_cast<const QLabel*>(w)) continue;
        QString path = w->objectName().isEmpty() ? "\"" + shownText(w) + "\"" : w->objectName();
        for (const QWidget* p = w->parentWidget(); p && p != screen; p = p->parentWidget()) path = named(p) + "/" + path;
        const QRect r = w->geometry();
        lines << QString("%1 %2 %3,%4 %5x%6%7%8%9 \"%10\"%11")
                     .arg(path, w->metaObject()->className())
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height())
                     .arg(w->isVisible() ? "" : " hidden")
                     .arg(w->isEnabled() ? "" : " disabled")
                     .arg(QString(" %1pt%2").arg(w->font().pointSizeF()).arg(w->font().bold() ? " bold" : ""))
                     .arg(shownText(w))
                     .arg(w->toolTip().isEmpty() ? QString() : " tip \"" + w->toolTip() + "\"");
    }
    lines.sort();
    QStringList tab;
    const QWidget* first = screen->nextInFocusChain();
    for (const QWidget* w = first; w && w != screen; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
            tab << w->objectName();
    return lines.join('\n') + "\nTab: " + tab.join(' ') + '\n';
}

} // namespace

TEST(InvoicePlacement, BothScreensStandAsKept)
{
    QString made;
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        InvoiceWindowFixture w;
        data::Database& db = w.db();
        addClient(db, "Acme", m("44"));
        const qint64 inv = insertInvoice(db, "00001", "Acme", m("0"), m("40"), m("4"), m("0"), m("44"));
        insertItem(db, inv, "A1", "25", "10");
        db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], [Previous Balance], SubTotal, Tax, "
                   "Payment, [Current Balance]) VALUES ('A0001', 'Acme', ?, ?, ?, ?, ?)",
                   {m("0"), m("5"), m("0"), m("0"), m("5")});
        insertArchivedItem(db, db.lastInsertId(), "X1", "5");
        w.open(screen);
        ASSERT_TRUE(w.s) << screen.toStdString();
        made += "== " + screen + '\n' + placement(w.s);
    }
    const QString golden = QString(DICTALYNE_SOURCE_DIR) + "/tests/invoices/golden/invoice_screens.txt";
    if (qEnvironmentVariableIsSet("DICTALYNE_UPDATE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(made.toUtf8());
    }
    QFile in(golden);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
    EXPECT_EQ(made.toStdString(), QString::fromUtf8(in.readAll()).toStdString());
}

// My Information on the entry screen: Name, Street, City, State and Postal Code
// one under the other in a left column, Phone, Fax, e-mail and Web Site in a
// right column beside them, each column's boxes in that order from the top.
TEST(InvoicePlacement, MyInformationStandsInTwoColumns)
{
    InvoiceWindowFixture w;
    w.open();
    ASSERT_TRUE(w.s);
    const QList<QLineEdit*> left = {w.s->txtMyName, w.s->txtMyStreet, w.s->txtMyCity, w.s->txtMyState,
                                    w.s->txtMyPostalCode};
    const QList<QLineEdit*> right = {w.s->txtMyPhone, w.s->txtMyFax, w.s->txtMyemail, w.s->txtMyWeb};
    for (const QList<QLineEdit*>& column : {left, right}) {
        for (qsizetype i = 0; i < column.size(); ++i) {
            SCOPED_TRACE(column[i]->objectName().toStdString());
            EXPECT_EQ(column[i]->geometry().left(), column.front()->geometry().left()) << "out of its column";
            if (i > 0) EXPECT_GT(column[i]->geometry().top(), column[i - 1]->geometry().bottom()) << "not under the box before it";
        }
    }
    EXPECT_GT(right.front()->geometry().left(), left.front()->geometry().right()) << "the right column is not beside the left";
    EXPECT_EQ(right.front()->geometry().top(), left.front()->geometry().top()) << "the columns do not start on one line";
}
