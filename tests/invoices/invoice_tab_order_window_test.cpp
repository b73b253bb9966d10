// Where Enter and Tab take the user on both invoice screens: from each box to
// the next box, past the small buttons beside the boxes (the pickers' and the
// e-mail button), which are for the mouse; and what is typed after Enter
// lands in that next box.
#include "InvoiceWindowFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

struct TabWindow : InvoiceWindowFixture {
    explicit TabWindow(const QString& screen)
    {
        addClient(db(), "Acme", m("0"));
        for (auto [table, number] : {std::pair{"Invoices", "00001"}, std::pair{"InvoicesArchive", "A-1"}})
            db().execute(QString("INSERT INTO %1 ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], "
                                 "SubTotal, Tax, Payment, [Current Balance]) "
                                 "VALUES ('%2', '2024-03-01', 'Acme', 0, 0, 0, 0, 0)")
                             .arg(table, number));
        open(screen);
        mdi->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }

    // The boxes in the order Enter and Tab go through them.
    std::vector<QWidget*> boxes() const
    {
        return {s->txtInvoice,  s->txtDate,     s->txtMyName,  s->txtMyStreet, s->txtMyCity,    s->txtMyState,
                s->txtMyPostalCode, s->txtMyPhone, s->txtMyFax, s->txtMyemail, s->txtMyWeb,     s->txtClient,
                s->txtStreet,   s->txtCity,     s->txtState,   s->txtZip,      s->txtPhone,     s->txtFax,
                s->txtemail,    s->txtComments, s->txtPrevBalance, s->txtPayment};
    }
};

QString focusName()
{
    return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing");
}

const QString kScreens[] = {app::screens::frmInvoice, app::screens::frmInvoiceArchive};

} // namespace

// Enter and Tab from each box go to the box after it, never to a button
// beside it; the comment box takes Enter as a new line, so only Tab leaves it.
TEST(InvoiceTabOrder, EnterAndTabFromEachBoxGoToTheNextBox)
{
    for (const QString& screen : kScreens) {
        TabWindow w(screen);
        ASSERT_TRUE(w.s);
        const std::vector<QWidget*> order = w.boxes();
        for (size_t i = 0; i + 1 < order.size(); ++i)
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
                if (key == Qt::Key_Return && order[i] == w.s->txtComments) continue;
                SCOPED_TRACE(screen.toStdString() + (key == Qt::Key_Tab ? ", Tab from " : ", Enter from ")
                             + order[i]->objectName().toStdString());
                order[i]->setFocus();
                QTest::keyClick(order[i], key);
                w.settle();
                EXPECT_EQ(focusName().toStdString(), order[i + 1]->objectName().toStdString());
            }
        EXPECT_EQ(w.s->mode, app::Mode::Browse) << screen.toStdString();
    }
}

// Walnut typed after Enter stands in the next box, each box in turn, and the
// edit that the typing starts saves it.
TEST(InvoiceTabOrder, WhatIsTypedAfterEnterLandsInTheNextBox)
{
    for (const QString& screen : kScreens) {
        SCOPED_TRACE(screen.toStdString());
        TabWindow w(screen);
        ASSERT_TRUE(w.s);
        const std::vector<QWidget*> order = w.boxes();
        // The date, the comments and the amounts take other typing; every other box takes a word.
        const auto takesWord = [&w](QWidget* b) {
            return b != w.s->txtDate && b != w.s->txtComments && b != w.s->txtPrevBalance && b != w.s->txtPayment &&
                   b != w.s->txtInvoice;
        };
        for (size_t i = 1; i < order.size(); ++i) {
            if (!takesWord(order[i])) continue;
            SCOPED_TRACE("Enter from " + order[i - 1]->objectName().toStdString());
            order[i - 1]->setFocus();
            QTest::keyClick(order[i - 1], Qt::Key_Return);
            w.settle();
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClicks(QApplication::focusWidget(), "Walnut");
            w.settle();
            EXPECT_TRUE(static_cast<QLineEdit*>(order[i])->text().endsWith("Walnut"))
                << static_cast<QLineEdit*>(order[i])->text().toStdString();
        }
        ASSERT_EQ(w.s->mode, app::Mode::Edit);
        QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
        w.settle();
        EXPECT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join(" | ").toStdString();
        const QString table = screen == app::screens::frmInvoice ? "Invoices" : "InvoicesArchive";
        EXPECT_EQ(w.db().scalar(QString("SELECT [e-mail] FROM %1").arg(table)).toString(), "Walnut");
        EXPECT_EQ(w.db().scalar(QString("SELECT [Client Name] FROM %1").arg(table)).toString(), "Walnut");
    }
}

// The buttons beside the boxes are for the mouse: Tab never reaches them, and
// a click still does their work.
TEST(InvoiceTabOrder, TabPassesTheButtonsBesideTheBoxesAndAClickStillWorks)
{
    for (const QString& screen : kScreens) {
        SCOPED_TRACE(screen.toStdString());
        TabWindow w(screen);
        ASSERT_TRUE(w.s);
        for (QPushButton* b : {w.s->cmdOpenGrid, w.s->cmdOpenGrid2, w.s->cmdEmail, w.s->cmdDateOpen}) {
            EXPECT_FALSE(b->focusPolicy() & Qt::TabFocus) << b->objectName().toStdString();
            EXPECT_FALSE(b->autoDefault()) << b->objectName().toStdString();
        }
        w.s->txtClient->setFocus();
        QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
        w.settle();
        EXPECT_TRUE(w.s->gridDropDown2->isVisible());
        QTest::mouseClick(w.s->cmdOpenGrid2, Qt::LeftButton);
        w.settle();
        EXPECT_FALSE(w.s->gridDropDown2->isVisible());
    }
}
