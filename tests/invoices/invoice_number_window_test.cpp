// The number the invoice screen's Add gives a new invoice, for the numbering
// choices a user can make on the My Information tab.
#include "InvoiceWindowFixture.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace invoice_test;

TEST(InvoiceNumberWindow, AddNumbersWithTheStoredChoices)
{
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        const char* part1;
        const char* part2;
        const char* format;
        QString number;   // the new invoice is the file's first: Index 1
    };
    const Case cases[] = {
        {"Client Name", "Phone", "Minimum of 5 Digits", "00001"},   // no client yet: only "Year" takes part
        {"Year", "Phone", "Minimum of 3 Digits", year + " 001"},
        {"Fax", "Year", "No leading Zeros", year + " 1"},
        {"Year", "Year", "Minimum of 9 Digits", year + " " + year + " 000000001"},
        {"", "", "", "1"},
        {"Client Name", "Fax", "something else", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        InvoiceWindowFixture w;
        w.ws->settings->write("Reports", "Dictalyne", "DefInvField1", c.part1);
        w.ws->settings->write("Reports", "Dictalyne", "DefInvField2", c.part2);
        w.ws->settings->write("Reports", "Dictalyne", "DefInvField3", c.format);
        w.open();
        ASSERT_TRUE(w.s);
        QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
        w.settle();
        ASSERT_EQ(w.s->mode, app::Mode::Add);
        EXPECT_EQ(w.s->txtInvoice->text(), c.number);
        EXPECT_EQ(w.db().scalar("SELECT [Invoice Number] FROM Invoices WHERE [Index] = 1").toString(), c.number);
    }
}

TEST(InvoiceNumberWindow, AddSuffixesATakenNumberAndNeverHandsOutOneAnotherInvoiceHolds)
{
    InvoiceWindowFixture w;
    // Typed by hand: the number the Add makes from the next Index (101), and
    // every suffix up to the hundredth.
    w.db().execute("INSERT INTO Invoices ([Invoice Number]) VALUES ('00101')");
    for (int n = 2; n <= 100; ++n)
        w.db().execute("INSERT INTO Invoices ([Invoice Number]) VALUES (?)", {QString("00101 [#%1]").arg(n)});
    w.open();
    ASSERT_TRUE(w.s);
    QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
    w.settle();
    ASSERT_EQ(w.s->mode, app::Mode::Add);
    EXPECT_EQ(w.s->txtInvoice->text(), "00101 [#101]");
    EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices WHERE [Invoice Number] = '00101 [#101]'").toInt(), 1);
}

// The invoice run puts the client's name and phone in front of the number, so a
// long name makes a number longer than the box lets a user type. The screen
// shows it whole, and saving the invoice keeps it as it was made.
TEST(InvoiceNumberWindow, ANumberLongerThanTheBoxTakesIsShownAndSavedWhole)
{
    const QString number = "Northwestern Regional Medical Transcription Co 555-010-0100 00001";
    ASSERT_GT(number.size(), 50);
    InvoiceWindowFixture w;
    addClient(w.db(), "Northwestern Regional Medical Transcription Co", m("0"));
    insertInvoice(w.db(), number, "Northwestern Regional Medical Transcription Co", m("0"), m("40"), m("0"), m("0"),
                  m("40"));
    w.open();
    ASSERT_TRUE(w.s);
    EXPECT_EQ(w.s->txtInvoice->text().toStdString(), number.toStdString());

    w.s->txtComments->setFocus();
    QTest::keyClicks(w.s->txtComments, "Net 30");
    ASSERT_EQ(w.s->mode, app::Mode::Edit);
    QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
    w.settle();
    EXPECT_EQ(w.s->mode, app::Mode::Browse);
    EXPECT_EQ(w.db().scalar("SELECT [Invoice Number] FROM Invoices").toString().toStdString(), number.toStdString());
    EXPECT_EQ(w.db().scalar("SELECT Comment FROM Invoices").toString().toStdString(), "Net 30");
    EXPECT_EQ(w.s->txtInvoice->text().toStdString(), number.toStdString());

    // Typing stops at the box's 50 characters all the same.
    w.s->txtInvoice->setFocus();
    w.s->txtInvoice->selectAll();
    QTest::keyClicks(w.s->txtInvoice, QString(60, 'A'));
    EXPECT_EQ(w.s->txtInvoice->text().toStdString(), std::string(50, 'A'));
}
