// The clients tab's data rules without widgets.
#include "clients/ClientLogic.h"
#include "ui/DisplayText.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace clients;
using testing_support::TestEnv;

// Both sides are held to 1440 and the proportions are kept, so the longer side sets the scale. A
// picture that already fits comes back unchanged.
TEST(ClientLogic, ReducePictureFitsIntoOneInchWithoutEnlarging)
{
    // 3000 x 2000 is scaled by 1440/3000 = 0.48 to 1440 x 960. 720 x 2880 is halved although its
    // width alone would fit.
    const struct { QSize in, out; } cases[] = {
        {{3000, 2000}, {1440, 960}},
        {{1000, 1000}, {1000, 1000}},
        {{720, 2880}, {360, 1440}},
        {{1440, 1440}, {1440, 1440}},
        {{2000, 3000}, {960, 1440}},
    };
    for (const auto& c : cases) EXPECT_EQ(reducePicture(c.in), c.out) << c.in.width() << "x" << c.in.height();
}

TEST(ClientLogic, NumbersAsUsersTypeThem)
{
    for (const char* yes : {"12", "12.5", "$12.50", "1,234.56", "(3.00)", "-4", "0"}) EXPECT_TRUE(isNumeric(yes)) << yes;
    // The whole text must be a number: "12a" fails although it starts with digits, and a lone "$"
    // fails because no digit follows it.
    for (const char* no : {"", "abc", "12a", "5x", "1.2.3", "$"}) EXPECT_FALSE(isNumeric(no)) << no;
    EXPECT_EQ(ui::readMoney("12.5")->format(), "$12.50");
}

TEST(ClientLogic, RenameCascadeReachesInvoicesAndPaymentsOnly)
{
    TestEnv env;
    auto a = env.workstation();
    auto& db = *a->state.gDatabase;
    // Each table gets a row for Ann and one for Bob, so a rename that ignored the old name would
    // show up in Bob's row.
    for (const char* t : {"Invoices", "InvoicesArchive"}) {
        db.execute(QString("INSERT INTO %1 ([Invoice Number], [Client Name]) VALUES (?, ?)").arg(t), {QString(t) + "1", "Ann"});
        db.execute(QString("INSERT INTO %1 ([Invoice Number], [Client Name]) VALUES (?, ?)").arg(t), {QString(t) + "2", "Bob"});
    }
    for (const char* t : {"Payments", "PaymentsArchive", "InvoiceItems", "InvoiceItemsArchive", "InvoiceItemsTemp"}) {
        db.execute(QString("INSERT INTO %1 ([Client Name]) VALUES (?)").arg(t), {"Ann"});
        db.execute(QString("INSERT INTO %1 ([Client Name]) VALUES (?)").arg(t), {"Bob"});
    }
    // The result counts the renamed rows: one for Ann in each of the two invoice and two payment
    // tables. Had the three item tables been reached as well, it would be 7.
    EXPECT_EQ(renameClientCascade(db, "Ann", "Annie"), 4);
    for (const char* t : {"Invoices", "InvoicesArchive", "Payments", "PaymentsArchive"}) {
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Annie'").arg(t)).toInt(), 1) << t;
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Bob'").arg(t)).toInt(), 1) << t;
    }
    for (const char* t : {"InvoiceItems", "InvoiceItemsArchive", "InvoiceItemsTemp"})
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Ann'").arg(t)).toInt(), 1) << t;
}

TEST(ClientLogic, PaymentMovesTheStoredBalanceAndRespectsLocks)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto& db = *a->state.gDatabase;
    // Money is stored as a whole number of ten-thousandths, so $100 is 1000000.
    db.execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Ann', ?)", {qint64(1000000)});   // $100
    const qint64 ann = db.lastInsertId();
    // Something else moved the balance since any screen showed it.
    db.execute("UPDATE Clients SET Balance = Balance + 500000 WHERE [Index] = ?", {ann});
    // The payment is taken off the balance in the file at that moment: 1500000 - 300000 = 1200000.
    // Working from the earlier $100 would leave $70 and lose the other change.
    ASSERT_TRUE(applyPaymentToBalance(db, a->state.identity, ann, *data::Currency::parse("30")));
    EXPECT_EQ(db.scalar("SELECT Balance FROM Clients").toLongLong(), 1200000);   // 150 - 30

    // A mark in Select naming another computer refuses the payment: the call returns false and the
    // balance stays as it was.
    db.execute("UPDATE Clients SET [Select] = 'BETA'");
    EXPECT_FALSE(applyPaymentToBalance(db, a->state.identity, ann, *data::Currency::parse("30")));
    EXPECT_EQ(db.scalar("SELECT Balance FROM Clients").toLongLong(), 1200000);
    db.execute("UPDATE Clients SET [Select] = 'x1111'");   // this workstation's own mark does not block
    EXPECT_TRUE(applyPaymentToBalance(db, a->state.identity, ann, *data::Currency::parse("20")));
    EXPECT_EQ(db.scalar("SELECT Balance FROM Clients").toLongLong(), 1000000);

    // The difference between the third and second amounts is carried onto the first: 150 + (80 -
    // 100) = 130.
    EXPECT_EQ(correctedBalance(*data::Currency::parse("150"), *data::Currency::parse("100"),
                               *data::Currency::parse("80")).format(),
              "$130.00");
}

TEST(ClientLogic, BusinessDetailsUseTheFirstRow)
{
    TestEnv env;
    auto a = env.workstation();
    auto& db = *a->state.gDatabase;
    // With no row in Options the result is empty, which callers can tell apart from details that
    // are all blank.
    EXPECT_FALSE(readBusinessDetails(db));
    BusinessDetails d;
    // The values go by position: the first is read back as Name and the ninth as Web Site, so
    // blanks must keep their places.
    d.values = QStringList{"Ann's Typing", "", "Leeds", "", "", "", "", "", "www.example.org"};
    writeBusinessDetails(db, d);
    // The second write has to update the row the first one made; the count of 1 below fails if it
    // inserts another.
    writeBusinessDetails(db, d);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Options").toInt(), 1);
    // A detail left blank is stored as NULL, not as an empty string.
    EXPECT_TRUE(db.scalar("SELECT Street FROM Options").isNull());
    const auto back = readBusinessDetails(db);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->value("Name"), "Ann's Typing");      // stored as typed
    EXPECT_EQ(back->value("Web Site"), "www.example.org");
}

TEST(LogoFilter, OffersOnlyPictureKindsThisSystemCanReadWithPngAmongThem)
{
    const QString filter = clients::logoFileFilter();
    const QStringList entries = filter.split(";;");
    // At least the "All Files" entry and one picture kind must be there.
    ASSERT_GE(entries.size(), 2);
    EXPECT_TRUE(entries.front().startsWith("All Files ("));
    EXPECT_TRUE(filter.contains("Portable Network Graphics (*.png) (*.png)"));
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    // Every pattern offered, in "All Files" and in its own entry, is readable.
    static const QRegularExpression pattern(R"(\*\.([a-z]+))");
    for (auto it = pattern.globalMatch(filter); it.hasNext();) {
        const QString ext = it.next().captured(1);
        EXPECT_TRUE(readable.contains(ext.toLatin1())) << ext.toStdString();
    }
    // Which formats Qt reads depends on its installed plugins, so the absence of wmf is required
    // only where Qt cannot read it.
    if (!readable.contains("wmf")) EXPECT_FALSE(filter.contains("wmf"));
}

// A kind the logo dialog leaves out because Qt cannot read it is not left out
// unsaid: the README's "What the program does not do" names it, with the way round.
TEST(LogoFilter, AKindLeftOutIsNamedInTheReadmeWithItsReason)
{
    // The path is fixed when the test is built, so the README is found whatever folder the test
    // runs from.
    QFile readme(QString(DICTALYNE_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype from = text.indexOf("## What the program does not do");
    ASSERT_GE(from, 0);
    // The section runs up to the next second-level heading. Folding its white space lets the
    // phrases below match even where the README breaks a line inside them.
    const QString section = text.mid(from, text.indexOf("\n## ", from + 1) - from).simplified();
    // The skip comes after the heading check, so a README without this section fails on every
    // system.
    if (QImageReader::supportedImageFormats().contains("wmf")) GTEST_SKIP() << "this Qt reads metafiles";
    EXPECT_FALSE(clients::logoFileFilter().contains("wmf"));
    EXPECT_TRUE(section.contains("Windows Meta File (*.wmf)")) << section.toStdString();
    EXPECT_TRUE(section.contains("reads no metafiles")) << section.toStdString();
    EXPECT_TRUE(section.contains("Convert such a logo to PNG")) << section.toStdString();
}
