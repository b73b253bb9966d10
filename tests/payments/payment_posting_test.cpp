// Booking, deleting and archiving client payments: the worked examples, the
// exact reversal, held rows, two workstations, and a failure at every step.
#include "PaymentFixture.h"
#include "data/AmountLimit.h"
#include "support/Regions.h"
#include "app/UpgradeDatabase.h"
#include "data/FileCheck.h"

#include <QTextEdit>
#include <gtest/gtest.h>
#include <limits>

using namespace payments;
using namespace invoice_test;
using invoices::storedMoney;
using testing_support::TestEnv;

namespace {

struct Ledger {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation("ALPHA", "1111");
    data::Database& db = *ws->state.gDatabase;
    PaymentPosting engine{ws->state.gDatabase, ws->state.identity};
    qint64 acme = 0, inv39 = 0, inv40 = 0, inv41 = 0, inv42 = 0;

    // Acme owes $400.00 over four posted invoices; Birch's invoice sits between.
    Ledger()
    {
        acme = addClient(db, "Acme", m("400"));
        db.execute("UPDATE Clients SET [Last Payment Amount] = 0");
        addClient(db, "Birch", m("10"));
        inv39 = insertInvoice(db, "39", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        inv40 = insertInvoice(db, "40", "Acme", m("100"), m("100"), m("0"), m("0"), m("200"));
        insertInvoice(db, "B1", "Birch", m("0"), m("10"), m("0"), m("0"), m("10"));
        inv41 = insertInvoice(db, "41", "Acme", m("200"), m("100"), m("0"), m("0"), m("300"));
        inv42 = insertInvoice(db, "42", "Acme", m("300"), m("100"), m("0"), m("0"), m("400"));
    }

    NewPayment payment(qint64 invoice, const char* amount, bool update = true, QDate date = QDate(2024, 5, 2))
    {
        return payment_test::newPayment(acme, invoice, amount, date, update);
    }
    void markPayment(qint64 payment, const QString& mark = "x1111")
    {
        db.execute("UPDATE Payments SET [Select] = ? WHERE [Index] = ?", {mark, payment});
    }
    QVariant client(const char* column) { return db.scalar(QString("SELECT [%1] FROM Clients WHERE [Index] = ?").arg(column), {acme}); }
    QString moneyState() { return payment_test::moneyState(db); }
};

struct Payments : ::testing::Test, Ledger {};

} // namespace

// Applying a payment: the worked examples.
TEST_F(Payments, ApplyWorkedExamples)
{
    struct Case {
        const char* name;
        bool toInvoice40;
        const char* amount;
        bool update;
        const char* comment;           // Comment of invoice 40 before
        const char* storedLastDate;    // client's Last Payment Date before ("" Null)
        // after
        const char* payment40;
        const char* current40;
        const char* current42;
        const char* balance;
        const char* rowBalance;
        const char* lastDate;
        const char* lastAmount;
        const char* comment40;
    };
    const Case cases[] = {
        {"to invoice 40", true, "25", true, "", "", "25", "175", "375", "375", "375", "2024-05-02", "25",
         "Payment Received 5/2/2024 for $25.00"},
        {"comment kept before the note", true, "25", true, "Net 30", "", "25", "175", "375", "375", "375", "2024-05-02",
         "25", "Net 30  Payment Received 5/2/2024 for $25.00"},
        {"client balance not updated", true, "25", false, "", "", "25", "175", "375", "400", "400", "2024-05-02", "25",
         "Payment Received 5/2/2024 for $25.00"},
        {"to no invoice", false, "25", true, "", "", "0", "200", "400", "375", "375", "2024-05-02", "25", ""},
        {"more than the invoice owes", true, "250", true, "", "", "250", "-50", "150", "150", "150", "2024-05-02", "250",
         "Payment Received 5/2/2024 for $250.00"},
        // A negative or zero amount is booked with the same arithmetic and, not older, is the last payment.
        {"negative", true, "-50", true, "", "", "-50", "250", "450", "450", "450", "2024-05-02", "-50",
         "Payment Received 5/2/2024 for ($50.00)"},
        {"zero", true, "0", true, "", "", "0", "200", "400", "400", "400", "2024-05-02", "0",
         "Payment Received 5/2/2024 for $0.00"},
        {"zero, older than the stored last payment", false, "0", true, "", "2024-06-01", "0", "200", "400", "400",
         "400", "2024-06-01", "9", ""},
        {"same date as the stored last payment", false, "25", true, "", "2024-05-02", "0", "200", "400", "375", "375",
         "2024-05-02", "25", ""},
        {"older than the stored last payment", false, "25", true, "", "2024-06-01", "0", "200", "400", "375", "375",
         "2024-06-01", "9", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger fresh;
        data::Database& d = fresh.db;
        d.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {QString(c.comment), fresh.inv40});
        if (*c.storedLastDate)
            d.execute("UPDATE Clients SET [Last Payment Date] = ?, [Last Payment Amount] = ? WHERE [Index] = ?",
                      {QString(c.storedLastDate), m("9"), fresh.acme});
        const PaymentResult r = fresh.engine.apply(fresh.payment(c.toInvoice40 ? fresh.inv40 : 0, c.amount, c.update));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.appliedInvoiceIndex, c.toInvoice40 ? fresh.inv40 : 0);
        EXPECT_EQ(invoiceMoney(d, fresh.inv39, "Current Balance"), cur("100"));
        EXPECT_EQ(invoiceMoney(d, fresh.inv40, "Payment"), cur(c.payment40));
        EXPECT_EQ(invoiceMoney(d, fresh.inv40, "Current Balance"), cur(c.current40));
        EXPECT_EQ(invoiceMoney(d, fresh.inv41, "Previous Balance"), cur(c.current40));
        EXPECT_EQ(invoiceMoney(d, fresh.inv42, "Current Balance"), cur(c.current42));
        EXPECT_EQ(d.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {fresh.inv40}).toString(), c.comment40);
        EXPECT_EQ(clientBalance(d, "Acme"), cur(c.balance));
        EXPECT_EQ(clientBalance(d, "Birch"), cur("10"));
        EXPECT_EQ(r.balance, cur(c.balance));
        EXPECT_EQ(fresh.client("Last Payment Date").toString(), c.lastDate);
        EXPECT_EQ(storedMoney(fresh.client("Last Payment Amount")), cur(c.lastAmount));
        EXPECT_EQ(r.lastPaymentAmount, cur(c.lastAmount));

        // The separate payment row.
        const auto row = d.rows("SELECT [Select], [Invoice Number], [Invoice Index], [Client Name], [Client Index], "
                                "Balance, [Date], Payment FROM Payments WHERE [Index] = ?",
                                {r.paymentIndex});
        ASSERT_EQ(row.size(), 1u);
        EXPECT_TRUE(row[0][0].isNull());
        EXPECT_EQ(row[0][1].isNull(), !c.toInvoice40);
        if (c.toInvoice40) EXPECT_EQ(row[0][1].toString(), "40");
        EXPECT_EQ(row[0][2].toLongLong() > 0, c.toInvoice40);
        EXPECT_EQ(row[0][3].toString(), "Acme");
        EXPECT_EQ(row[0][4].toLongLong(), fresh.acme);
        EXPECT_EQ(storedMoney(row[0][5]), cur(c.rowBalance));
        EXPECT_EQ(row[0][6].toString(), "2024-05-02");
        EXPECT_EQ(storedMoney(row[0][7]), cur(c.amount));
    }
}

// Deleting marked payments: the worked examples.
TEST_F(Payments, DeleteWorkedExamples)
{
    // 25.00 applied to invoice 40 of a client with later invoices 41 and 42.
    const QString before = moneyState();
    const qint64 pay = engine.apply(payment(inv40, "25")).paymentIndex;
    markPayment(pay);
    PaymentResult r = engine.removeMarked();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(moneyState().toStdString(), before.toStdString());
    // The note the payment put on the invoice goes with it.
    EXPECT_EQ(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {inv40}).toString(), "");

    // The same after invoice 40 went to the archive: the archived invoice keeps
    // its values; the later invoices and the client rise by the amount, so the
    // client's Balance is still its invoices less the payments that stand.
    const qint64 pay2 = engine.apply(payment(inv40, "25")).paymentIndex;
    ASSERT_TRUE(invoices::InvoicePosting(ws->state.gDatabase, ws->state.identity).archive(inv40).ok());
    markPayment(pay2);
    ASSERT_TRUE(engine.removeMarked().ok());
    EXPECT_FALSE(db.scalar("SELECT 1 FROM Payments WHERE [Index] = ?", {pay2}).isValid());
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentBookings").toInt(), 0);
    EXPECT_EQ(money(db, "SELECT Payment FROM InvoicesArchive WHERE [Invoice Number] = '40'", {}), cur("25"));
    EXPECT_EQ(money(db, "SELECT [Current Balance] FROM InvoicesArchive WHERE [Invoice Number] = '40'", {}), cur("175"));
    EXPECT_EQ(invoiceMoney(db, inv41, "Previous Balance"), cur("200"));
    EXPECT_EQ(invoiceMoney(db, inv41, "Current Balance"), cur("300"));
    EXPECT_EQ(invoiceMoney(db, inv42, "Previous Balance"), cur("300"));
    EXPECT_EQ(invoiceMoney(db, inv42, "Current Balance"), cur("400"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("400"));
    EXPECT_EQ(client("Last Payment Amount").toLongLong(), 0);   // taken again from the rows that remain

    // Nothing marked.
    EXPECT_EQ(engine.removeMarked().outcome, Outcome::NothingMarked);
}

// A deleted payment's note leaves its invoice's comment, whatever stands
// around it; the printout never shows a payment the invoice no longer has.
TEST_F(Payments, ADeletedPaymentTakesItsNoteOffTheInvoice)
{
    struct Case {
        const char* name;
        const char* comment;          // before the payments
        const char* amounts[2];       // booked in this order to invoice 40; the first is deleted
        const char* dateText;         // as typed in the pop-up's date box
        const char* after;
        // The regions of the workstation that books the payments and of the
        // one that deletes the first (none: the United States).
        const char* bookedIn = nullptr;
        const char* deletedIn = nullptr;
    };
    const Case cases[] = {
        {"the only note", "", {"20", nullptr}, nullptr, ""},
        {"after the user's comment", "Net 30", {"20", nullptr}, nullptr, "Net 30"},
        {"before another payment's note", "", {"20", "30"}, nullptr, "Payment Received 5/2/2024 for $30.00"},
        {"between the comment and another note", "Net 30", {"20", "30"}, nullptr,
         "Net 30  Payment Received 5/2/2024 for $30.00"},
        {"two alike: one goes", "", {"20", "20"}, nullptr, "Payment Received 5/2/2024 for $20.00"},
        {"a date typed in another form", "Net 30", {"20", nullptr}, "05/02/2024", "Net 30"},
        {"four decimals", "", {"12.3456", "30"}, nullptr, "Payment Received 5/2/2024 for $30.00"},
        // A note is written in the region of the workstation that booked the
        // payment; another workstation's delete still finds it.
        {"booked in Germany, deleted in the United States", "Net 30", {"12.3456", nullptr}, nullptr, "Net 30",
         "Germany", "United States"},
        {"booked in the United Kingdom, deleted in the United States", "", {"20", "30"}, nullptr,
         "Payment Received 02/05/2024 for \u00a330.00", "United Kingdom", "United States"},
        {"a negative amount booked in the United States, deleted in France", "Net 30", {"-1234.5", nullptr}, nullptr,
         "Net 30", "United States", "France"},
        {"the largest amount booked in France, deleted in Germany", "", {"922337203685477.5807", nullptr}, nullptr,
         "", "France", "Germany"},
        {"a date typed in the region's long form", "", {"20", nullptr}, "May 2, 2024", "", "United States",
         "United Kingdom"},
    };
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto region = [](const char* name) {
        for (const testing_support::Region& r : testing_support::moneyRegions())
            if (name && QString(r.name) == name) return r.locale;
        return QLocale();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?",
                     {*c.comment ? QVariant(c.comment) : QVariant(), l.inv40});
        std::vector<qint64> paid;
        {
            testing_support::RegionScope booking(region(c.bookedIn));
            for (const char* a : c.amounts) {
                if (!a) continue;
                NewPayment p = l.payment(l.inv40, a);
                if (c.dateText) p.dateText = c.dateText;
                paid.push_back(l.engine.apply(p).paymentIndex);
            }
        }
        l.markPayment(paid.front());
        testing_support::RegionScope deleting(region(c.deletedIn));
        ASSERT_TRUE(l.engine.removeMarked().ok());
        EXPECT_EQ(l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString().toStdString(),
                  std::string(c.after));
        EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), paid.size() == 2 ? cur(c.amounts[1]) : cur("0"));
    }
    // The note names the amount with every decimal it keeps; a note written
    // to the cent by an earlier version (whose booking kept no note) still
    // goes with its payment.
    Ledger l;
    const qint64 paid = l.engine.apply(l.payment(l.inv40, "12.3456")).paymentIndex;
    const QString comment = "SELECT Comment FROM Invoices WHERE [Index] = ?";
    EXPECT_EQ(l.db.scalar(comment, {l.inv40}).toString(), "Payment Received 5/2/2024 for $12.3456");
    l.db.execute("UPDATE Invoices SET Comment = 'Net 30  Payment Received 5/2/2024 for $12.35' WHERE [Index] = ?",
                 {l.inv40});
    l.db.execute("UPDATE PaymentBookings SET Note = NULL");
    l.markPayment(paid);
    ASSERT_TRUE(l.engine.removeMarked().ok());
    EXPECT_EQ(l.db.scalar(comment, {l.inv40}).toString(), "Net 30");
}

// Two payments of one amount on dates whose digits read both ways, booked on a
// workstation of one region and the first deleted from one of another: the
// note that goes is the one its booking wrote, whatever the regions write.
TEST(PaymentDelete, TheNoteThatGoesIsTheOneItsBookingWrote)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), uk(QLocale::English, QLocale::UnitedKingdom),
        germany(QLocale::German, QLocale::Germany), france(QLocale::French, QLocale::France),
        swiss(QLocale::German, QLocale::Switzerland), poland(QLocale::Polish, QLocale::Poland);
    struct Case {
        const char* name;
        QLocale bookedIn, deletedIn;
        QDate first, second;               // the first is deleted
        const char* firstText = nullptr;   // as typed; none: as the booking region's date box shows it
        const char* secondText = nullptr;
    };
    const QDate march4(2024, 3, 4), april3(2024, 4, 3);
    const Case cases[] = {
        {"Germany to the United States", germany, us, march4, april3},
        {"the United States to Germany", us, germany, march4, april3},
        {"the United Kingdom to the United States", uk, us, march4, april3},
        {"France to the United States", france, us, march4, april3},
        {"Germany with two-digit years", germany, us, march4, april3, "04.03.24", "03.04.24"},
        {"Switzerland (German) to Germany", swiss, germany, march4, april3},
        // "listopada" is November in Polish and October in Croatian.
        {"a month word two languages share", poland, us, QDate(2024, 10, 4), QDate(2024, 11, 4),
         "4 października 2024", "4 listopada 2024"},
        {"a United States date with a time", us, germany, march4, april3, "3/4/2024 9:15:00 AM", "4/3/2024 9:15:00 AM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        l.db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {l.inv40});
        qint64 first = 0;
        QString secondNote;
        {
            testing_support::RegionScope booking(c.bookedIn);
            NewPayment p = l.payment(l.inv40, "10.1234", true, c.first);
            if (c.firstText) p.dateText = c.firstText;
            first = l.engine.apply(p).paymentIndex;
            p = l.payment(l.inv40, "10.1234", true, c.second);
            if (c.secondText) p.dateText = c.secondText;
            ASSERT_TRUE(l.engine.apply(p).ok());
            secondNote = "Payment Received " + p.dateText + " for " + ui::moneyTextAsKept(p.amount);
        }
        l.markPayment(first);
        testing_support::RegionScope deleting(c.deletedIn);
        ASSERT_TRUE(l.engine.removeMarked().ok());
        EXPECT_EQ(l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString().toStdString(),
                  ("Net 30  " + secondNote).toStdString());
        EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), cur("10.1234"));
        EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Current Balance"), cur("189.8766"));
        EXPECT_EQ(invoiceMoney(l.db, l.inv42, "Current Balance"), cur("389.8766"));
        EXPECT_EQ(clientBalance(l.db, "Acme"), cur("389.8766"));
    }
}

// Two payments of one amount on 4 March and 3 April, booked before bookings
// kept their notes, on a workstation of one region, and one of them deleted
// from a workstation of another: whichever way the other region reads
// "04.03.24", the note that goes is the deleted payment's, never the other's,
// whether the other payment's booking kept its note or not.
TEST(PaymentDelete, ANoteFromBeforeThatReadsTwoWaysGoesWithItsOwnPayment)
{
    const std::vector<std::pair<const char*, QLocale>> regions = {
        {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"fr_FR", QLocale(QLocale::French, QLocale::France)},
        {"pl_PL", QLocale(QLocale::Polish, QLocale::Poland)},
    };
    const QDate march4(2024, 3, 4), april3(2024, 4, 3);
    struct Variant {
        const char* name;
        bool deleteFirst;
        bool otherKeptItsNote;
        bool typedShort;   // the dates typed as "04.03.24" and "03.04.24"
    };
    const Variant variants[] = {
        {"the first goes", true, false, false},
        {"the second goes", false, false, false},
        {"the other kept its note", true, true, false},
        {"typed with two-digit years", true, false, true},
    };
    int runs = 0;
    for (const auto& [bookedName, bookedIn] : regions) {
        for (const auto& [deletedName, deletedIn] : regions) {
            if (QString(bookedName) == deletedName) continue;
            for (const Variant& v : variants) {
                if (v.typedShort && QString(bookedName) != "de_DE") continue;
                SCOPED_TRACE(std::string(bookedName) + " to " + deletedName + ": " + v.name);
                Ledger l;
                l.db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {l.inv40});
                qint64 paid[2] = {0, 0};
                QString notes[2];
                {
                    testing_support::RegionScope booking(bookedIn);
                    const QDate days[2] = {march4, april3};
                    const char* typed[2] = {"04.03.24", "03.04.24"};
                    for (int i = 0; i < 2; ++i) {
                        NewPayment p = l.payment(l.inv40, "10.1234", true, days[i]);
                        if (v.typedShort) p.dateText = typed[i];
                        const PaymentResult r = l.engine.apply(p);
                        ASSERT_TRUE(r.ok());
                        paid[i] = r.paymentIndex;
                        notes[i] = "Payment Received " + p.dateText + " for " + ui::moneyTextAsKept(p.amount);
                    }
                }
                const int gone = v.deleteFirst ? 0 : 1, stays = 1 - gone;
                l.db.execute("UPDATE PaymentBookings SET Note = NULL WHERE [Payment Index] = ?", {paid[gone]});
                if (!v.otherKeptItsNote)
                    l.db.execute("UPDATE PaymentBookings SET Note = NULL WHERE [Payment Index] = ?", {paid[stays]});
                l.markPayment(paid[gone]);
                testing_support::RegionScope deleting(deletedIn);
                const PaymentResult r = l.engine.removeMarked();
                ASSERT_TRUE(r.ok());
                EXPECT_TRUE(r.notesLeft.isEmpty()) << r.notesLeft.join("; ").toStdString();
                EXPECT_EQ(l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString().toStdString(),
                          ("Net 30  " + notes[stays]).toStdString());
                EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), cur("10.1234"));
                ++runs;
            }
        }
    }
    EXPECT_EQ(runs, 12 * 3 + 3);
}

// Where the order the notes were written in cannot tell them apart either (one
// was taken out by hand), the note that may be another payment's stays on the
// invoice and the delete says so; the payment goes with its money all the same.
TEST(PaymentDelete, ANoteThatCannotBeToldApartStaysAndIsTold)
{
    Ledger l;
    qint64 first = 0;
    QString secondNote;
    {
        testing_support::RegionScope booking(QLocale(QLocale::German, QLocale::Germany));
        NewPayment p = l.payment(l.inv40, "10", true, QDate(2024, 3, 4));
        p.dateText = "04.03.24";
        first = l.engine.apply(p).paymentIndex;
        p = l.payment(l.inv40, "10", true, QDate(2024, 4, 3));
        p.dateText = "03.04.24";
        ASSERT_TRUE(l.engine.apply(p).ok());
        secondNote = "Payment Received 03.04.24 for " + ui::moneyTextAsKept(p.amount);
    }
    l.db.execute("UPDATE PaymentBookings SET Note = NULL");
    // The first payment's note was taken out by hand: the one left reads as either payment's.
    l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {"Net 30  " + secondNote, l.inv40});
    l.markPayment(first);
    testing_support::RegionScope deleting(QLocale(QLocale::English, QLocale::UnitedStates));
    const PaymentResult r = l.engine.removeMarked();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString(), "Net 30  " + secondNote);
    EXPECT_EQ(r.notesLeft, QStringList{"Invoice 40: " + secondNote});
    EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), cur("10"));
    EXPECT_EQ(clientBalance(l.db, "Acme"), cur("390"));
}

// A note written before bookings kept their notes is read back from its text:
// any region's forms of the payment's day and amount.
TEST(PaymentDelete, ANoteFromBeforeIsReadInAnyRegionsForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), germany(QLocale::German, QLocale::Germany);
    struct Case {
        const char* note;   // on the invoice, written by a booking from before
        QDate date;
        const char* amount;
        QLocale deletedIn;
    };
    const Case cases[] = {
        {"Payment Received 02.05.24 for 25,00 \u20ac", QDate(2024, 5, 2), "25", us},
        {"Payment Received 5/2/2024 9:15:00 AM for $25.00", QDate(2024, 5, 2), "25", germany},
        {"Payment Received 2. Mai 2024 for 25,00 \u20ac", QDate(2024, 5, 2), "25", us},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        testing_support::RegionScope deleting(c.deletedIn);
        EXPECT_EQ(PaymentPosting::withoutNote(QString("Net 30  ") + c.note, c.date, cur(c.amount)).toStdString(),
                  "Net 30");
        // Another day's note stays.
        EXPECT_EQ(PaymentPosting::withoutNote(c.note, c.date.addYears(-1), cur(c.amount)).toStdString(), c.note);
    }
}

// The comment as the invoice screen's comment box gives it back once the
// invoice is edited and saved: a no-break space comes back as a plain one.
QString throughTheCommentBox(const QString& comment)
{
    QTextEdit box;
    box.setAcceptRichText(false);
    box.setPlainText(comment);
    return box.toPlainText();
}

// A payment booked in a region whose currency text has a no-break space
// ("43,88 €"), its invoice then edited and saved, then the payment
// deleted: its note leaves the comment all the same, and another payment's
// stays.
TEST(PaymentDelete, ANoteGoesWhateverSpacesTheCommentBoxGaveBack)
{
    const char* commentSql = "SELECT Comment FROM Invoices WHERE [Index] = ?";
    for (const testing_support::Region& region : testing_support::moneyRegions()) {
        for (bool another : {false, true}) {
            SCOPED_TRACE(std::string(region.name) + (another ? ", with another payment's note" : ""));
            testing_support::RegionScope here(region.locale);
            Ledger l;
            l.db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {l.inv40});
            const qint64 paid = l.engine.apply(l.payment(l.inv40, "1234.88", true, QDate(2026, 12, 5))).paymentIndex;
            QString otherNote;
            if (another) {
                const NewPayment p = l.payment(l.inv40, "43.88", true, QDate(2026, 12, 6));
                ASSERT_TRUE(l.engine.apply(p).ok());
                otherNote = "Payment Received " + p.dateText + " for " + ui::moneyTextAsKept(p.amount);
            }
            const QString saved = throughTheCommentBox(l.db.scalar(commentSql, {l.inv40}).toString());
            l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {saved, l.inv40});
            l.markPayment(paid);
            const PaymentResult r = l.engine.removeMarked();
            ASSERT_TRUE(r.ok());
            EXPECT_TRUE(r.notesLeft.isEmpty()) << r.notesLeft.join("; ").toStdString();
            EXPECT_EQ(l.db.scalar(commentSql, {l.inv40}).toString().toStdString(),
                      another ? ("Net 30  " + throughTheCommentBox(otherNote)).toStdString() : std::string("Net 30"));
        }
    }
}

// Notes written before bookings kept them: a date typed without its year
// ("12/16", "4.3.") reads as the payment's day in any region; of two payments
// alike (one amount, one day), each takes its own note, in the order both
// were written; where that cannot tell them apart, the note stays and is told.
TEST(PaymentDelete, ANoteFromBeforeGoesWithItsOwnPaymentOrIsTold)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), germany(QLocale::German, QLocale::Germany),
        france(QLocale::French, QLocale::France);
    struct Payment {
        const char* dateText;   // as typed in the pop-up's date box
        QDate date;
    };
    struct Case {
        const char* name;
        QLocale bookedIn, deletedIn;
        std::vector<Payment> payments;   // booked in this order to invoice 40, each of 43.88
        int deleted;                     // which of them goes
        bool keptNotes = false;          // their bookings kept their notes
        const char* typedBetween = nullptr;   // the user's text typed after each note
        int removedByHand = -1;          // a note the user took out of the comment
        int stays[2] = {-1, -1};         // the notes left on the invoice
        bool told = false;               // a note left that may be the deleted payment's
    };
    const QDate dec16(2025, 12, 16), mar4(2025, 3, 4), dec5(2026, 12, 5);
    const std::vector<Case> cases = {
        {"a day without its year, booked in the United States, deleted in Germany", us, germany,
         {{"12/16", dec16}}, 0},
        {"a day without its year, booked in Germany, deleted in the United States", germany, us,
         {{"4.3.", mar4}}, 0},
        {"a day without its year, booked in Germany, deleted in France", germany, france,
         {{"4.3.", mar4}, {"5.3.", mar4.addDays(1)}}, 0, false, nullptr, -1, {1, -1}},
        {"two alike typed two ways: the first goes", germany, germany,
         {{"5.12.2026", dec5}, {"05.12.2026", dec5}}, 0, false, nullptr, -1, {1, -1}},
        {"two alike typed two ways: the second goes", germany, us,
         {{"5.12.2026", dec5}, {"05.12.2026", dec5}}, 1, false, nullptr, -1, {0, -1}},
        {"two alike with the user's text between: the first goes", germany, germany,
         {{"05.12.2026", dec5}, {"05.12.2026", dec5}}, 0, false, "call back", -1, {1, -1}},
        {"two alike kept word for word, the user's text between: the first goes", germany, germany,
         {{"05.12.2026", dec5}, {"05.12.2026", dec5}}, 0, true, "call back", -1, {1, -1}},
        {"two alike kept word for word, the user's text between: the second goes", germany, germany,
         {{"05.12.2026", dec5}, {"05.12.2026", dec5}}, 1, true, "call back", -1, {0, -1}},
        {"two alike, one note taken out by hand: the other stays and is told", germany, germany,
         {{"5.12.2026", dec5}, {"05.12.2026", dec5}}, 0, false, nullptr, 0, {1, -1}, true},
        {"two alike kept, one note taken out by hand: the other stays and is told", germany, germany,
         {{"05.12.2026", dec5}, {"05.12.2026", dec5}}, 1, true, nullptr, 0, {1, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        l.db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {l.inv40});
        std::vector<qint64> paid;
        std::vector<QString> notes;
        {
            testing_support::RegionScope booking(c.bookedIn);
            for (const Payment& p : c.payments) {
                NewPayment n = l.payment(l.inv40, "43.88", true, p.date);
                n.dateText = p.dateText;
                const PaymentResult r = l.engine.apply(n);
                ASSERT_TRUE(r.ok());
                paid.push_back(r.paymentIndex);
                notes.push_back("Payment Received " + n.dateText + " for " + ui::moneyTextAsKept(n.amount));
                if (c.typedBetween) {
                    const QString comment =
                        l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString();
                    l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?",
                                 {comment + "  " + c.typedBetween, l.inv40});
                }
            }
        }
        if (!c.keptNotes) l.db.execute("UPDATE PaymentBookings SET Note = NULL");
        // The comment as the notes and the user's texts stand, in the order written.
        const auto commentOf = [&](const std::vector<int>& shown) {
            QStringList parts{"Net 30"};
            for (size_t i = 0; i < notes.size(); ++i) {
                if (std::find(shown.begin(), shown.end(), int(i)) != shown.end()) parts << notes[i];
                if (c.typedBetween) parts << c.typedBetween;
            }
            return parts.join("  ");
        };
        std::vector<int> before;
        for (size_t i = 0; i < notes.size(); ++i)
            if (int(i) != c.removedByHand) before.push_back(int(i));
        l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {commentOf(before), l.inv40});

        l.markPayment(paid[size_t(c.deleted)]);
        testing_support::RegionScope deleting(c.deletedIn);
        const PaymentResult r = l.engine.removeMarked();
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.rows, 1);
        std::vector<int> after;
        for (int k : c.stays)
            if (k >= 0) after.push_back(k);
        EXPECT_EQ(l.db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {l.inv40}).toString().toStdString(),
                  commentOf(after).toStdString());
        if (c.told) EXPECT_EQ(r.notesLeft, QStringList{"Invoice 40: " + notes[size_t(after.front())]});
        else EXPECT_TRUE(r.notesLeft.isEmpty()) << r.notesLeft.join("; ").toStdString();
        EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), cur("43.88") * qint64(c.payments.size() - 1));
    }
}

// Two notes of one payment (written before bookings kept their notes) in two
// forms: the latest is the one that goes with it.
TEST(PaymentDelete, OfTwoNotesOfOnePaymentTheLatestGoes)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    testing_support::RegionScope here(us);
    const QDate may2(2024, 5, 2);
    struct Case {
        const char* first;
        const char* latest;
    };
    const Case cases[] = {
        {"Payment Received 5/2/2024 for $20.00", "Payment Received 05/02/2024 for $20.00"},
        {"Payment Received 05/02/2024 for $20.00", "Payment Received 5/2/2024 for $20.00"},
        {"Payment Received 5/2/2024 for $20.00", "Payment Received May 2, 2024 for $20.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.latest);
        const QString comment = QString("Net 30  ") + c.first + "  call back  " + c.latest;
        const PaymentPosting::NoteTaken taken =
            PaymentPosting::withoutNoteOf(comment, {PaymentPosting::NotedPayment{7, may2, cur("20"), std::nullopt}}, 7);
        EXPECT_FALSE(taken.left);
        EXPECT_EQ(taken.comment.toStdString(), (QString("Net 30  ") + c.first + "  call back").toStdString());
    }
}

TEST(PaymentDelete, RowsNotBookedByThePopUp)
{
    struct Case {
        const char* name;
        const char* clientName;   // of the payment row
        bool linked;
        const char* current41;    // after
        const char* acmeBalance;
    };
    const Case cases[] = {
        {"an invoice's own payment row", "Acme", true, "325", "425"},
        {"a row with no client name", "", true, "300", "400"},
        {"a row whose client is gone", "Zed", true, "300", "400"},
        {"a payment to no invoice from before", "Acme", false, "300", "425"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        l.db.execute("INSERT INTO Payments ([Select], [Invoice Index], [Client Name], Payment, [Date]) "
                     "VALUES ('x1111', ?, ?, ?, '2024-01-01')",
                     {c.linked ? QVariant(l.inv40) : QVariant(), *c.clientName ? QVariant(c.clientName) : QVariant(),
                      m("25")});
        ASSERT_TRUE(l.engine.removeMarked().ok());
        if (c.linked) {
            EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Payment"), cur("-25"));
            EXPECT_EQ(invoiceMoney(l.db, l.inv40, "Current Balance"), cur("225"));
        }
        EXPECT_EQ(invoiceMoney(l.db, l.inv41, "Current Balance"), cur(c.current41));
        EXPECT_EQ(clientBalance(l.db, "Acme"), cur(c.acmeBalance));
        EXPECT_EQ(invoiceMoney(l.db, l.inv39, "Current Balance"), cur("100"));
    }
}

// Deleting takes back exactly what the booking moved, for every kind of booking.
TEST_F(Payments, ApplyThenDeleteReturnsEveryAmount)
{
    db.execute("UPDATE Clients SET [Last Payment Date] = '2024-04-01', [Last Payment Amount] = ? WHERE [Index] = ?",
               {m("7"), acme});
    db.execute("INSERT INTO Payments ([Client Name], [Date], Payment) VALUES ('Acme', '2024-04-01', ?)", {m("7")});
    struct Case {
        bool toInvoice;
        bool update;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "invoice " << c.toInvoice << " update " << c.update);
        const QString before = moneyState();
        const PaymentResult r = engine.apply(payment(c.toInvoice ? inv41 : 0, "33.3333", c.update));
        ASSERT_TRUE(r.ok());
        EXPECT_NE(moneyState(), before);
        markPayment(r.paymentIndex);
        ASSERT_TRUE(engine.removeMarked().ok());
        EXPECT_EQ(moneyState().toStdString(), before.toStdString());
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentBookings").toInt(), 0);
    }
    // A payment to no invoice, with an invoice saved after it: the invoice
    // started from the lowered balance and rises with the client.
    const QString before = moneyState();
    const qint64 pay = engine.apply(payment(0, "50")).paymentIndex;
    invoices::InvoicePosting posting(ws->state.gDatabase, ws->state.identity);
    const auto added = beginOneItemAdd(posting);
    ASSERT_TRUE(saveOneItemAdd(posting, db, added, "Acme", "20", cur("350")).ok());
    EXPECT_EQ(invoiceMoney(db, added.index, "Previous Balance"), cur("350"));
    markPayment(pay);
    ASSERT_TRUE(engine.removeMarked().ok());
    EXPECT_EQ(invoiceMoney(db, added.index, "Previous Balance"), cur("400"));
    EXPECT_EQ(invoiceMoney(db, added.index, "Current Balance"), cur("420"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("420"));
    (void)before;
}

TEST_F(Payments, LastPaymentIsTakenAgainFromTheRowsThatRemain)
{
    const qint64 a = engine.apply(payment(0, "10", true, QDate(2024, 5, 1))).paymentIndex;
    const qint64 b = engine.apply(payment(0, "20", true, QDate(2024, 5, 3))).paymentIndex;
    const qint64 c = engine.apply(payment(0, "30", true, QDate(2024, 5, 3))).paymentIndex;
    const qint64 held = engine.apply(payment(0, "40", true, QDate(2024, 5, 2))).paymentIndex;
    EXPECT_EQ(storedMoney(client("Last Payment Amount")), cur("30"));
    // Two on the latest date: the higher Index is the last payment.
    markPayment(c);
    ASSERT_TRUE(engine.removeMarked().ok());
    EXPECT_EQ(client("Last Payment Date").toString(), "2024-05-03");
    EXPECT_EQ(storedMoney(client("Last Payment Amount")), cur("20"));
    // A row another workstation has marked still counts.
    markPayment(held, "x2222");
    markPayment(b);
    ASSERT_TRUE(engine.removeMarked().ok());
    EXPECT_EQ(client("Last Payment Date").toString(), "2024-05-02");
    EXPECT_EQ(storedMoney(client("Last Payment Amount")), cur("40"));
    // Deleting all the rest in one go leaves no last payment.
    db.execute("UPDATE Payments SET [Select] = 'x1111'");
    ASSERT_TRUE(engine.removeMarked().ok());
    EXPECT_TRUE(client("Last Payment Date").isNull());
    EXPECT_EQ(storedMoney(client("Last Payment Amount")), cur("0"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("400"));
    (void)a;
}

TEST_F(Payments, HeldRowsRefuseTheWholeChange)
{
    const qint64 first = engine.apply(payment(inv40, "5")).paymentIndex;
    const qint64 second = engine.apply(payment(inv41, "5")).paymentIndex;
    markPayment(first);
    markPayment(second);
    struct Case {
        const char* name;
        const char* sql;
        Outcome apply;
    };
    const Case cases[] = {
        {"invoice edited on another computer", "UPDATE Invoices SET [Select] = 'BETA' WHERE [Invoice Number] = '41'",
         Outcome::InvoiceHeld},
        {"invoice edited on this computer", "UPDATE Invoices SET [Select] = 'ALPHA' WHERE [Invoice Number] = '41'",
         Outcome::InvoiceHeld},
        {"invoice marked on another workstation", "UPDATE Invoices SET [Select] = 'x2222' WHERE [Invoice Number] = '41'",
         Outcome::InvoiceHeld},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute(c.sql);
        const QString before = dump(db);
        const PaymentResult a = engine.apply(payment(inv41, "5"));
        EXPECT_EQ(a.outcome, c.apply);
        if (c.apply == Outcome::ClientHeld) EXPECT_EQ(a.holder, "BETA");
        EXPECT_EQ(dump(db), before);
        db.execute("UPDATE Clients SET [Select] = NULL");
        db.execute("UPDATE Invoices SET [Select] = NULL");
    }
    // Gone and never-saved invoices are refused too.
    const QString before = dump(db);
    EXPECT_EQ(engine.apply(payment(9999, "5")).outcome, Outcome::InvoiceGone);
    invoices::InvoicePosting::recordUnposted(db, inv42, "ALPHA");
    const QString unposted = dump(db);
    EXPECT_EQ(engine.apply(payment(inv42, "5")).outcome, Outcome::InvoiceNotSaved);
    EXPECT_EQ(dump(db), unposted);
    (void)before;
}

// A client being edited on another computer is still paid, and its payments
// deleted: the edit's save never writes its balance back.
TEST_F(Payments, AClientEditedElsewhereIsPaidAndItsPaymentsDeleted)
{
    const qint64 first = engine.apply(payment(inv40, "5")).paymentIndex;
    markPayment(first);
    db.execute("UPDATE Clients SET [Select] = 'BETA' WHERE [Client Name] = 'Acme'");
    const PaymentResult a = engine.apply(payment(inv41, "5"));
    EXPECT_EQ(a.outcome, Outcome::Done);
    EXPECT_EQ(clientBalance(db, "Acme"), cur("390"));
    EXPECT_EQ(invoiceMoney(db, inv41, "Payment"), cur("5"));
    const PaymentResult r = engine.removeMarked();
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.rows, 1);
    EXPECT_EQ(clientBalance(db, "Acme"), cur("395"));
    EXPECT_EQ(invoiceMoney(db, inv40, "Payment"), cur("0"));
}

TEST_F(Payments, TwoWorkstationsPayingAtOnceLoseNeither)
{
    auto beta = env.workstation("BETA", "2222");
    PaymentPosting other{beta->state.gDatabase, beta->state.identity};
    // Both pop-ups were opened on the client at $400.00.
    ASSERT_TRUE(engine.apply(payment(inv40, "30")).ok());
    NewPayment p = payment(inv40, "20");
    ASSERT_TRUE(other.apply(p).ok());
    EXPECT_EQ(clientBalance(db, "Acme"), cur("350"));
    EXPECT_EQ(invoiceMoney(db, inv40, "Payment"), cur("50"));
    EXPECT_EQ(invoiceMoney(db, inv42, "Current Balance"), cur("350"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Client Name] = 'Acme' AND [Invoice Index] = ? AND "
                        "Payment > 0 AND [Index] IN (SELECT [Payment Index] FROM PaymentBookings)",
                        {inv40})
                  .toInt(),
              2);
}

TEST_F(Payments, ArchiveKeepsTheRowsAndMovesNoMoney)
{
    const qint64 a = engine.apply(payment(inv40, "10")).paymentIndex;
    const qint64 b = engine.apply(payment(0, "20")).paymentIndex;
    engine.apply(payment(0, "30"));
    markPayment(a);
    markPayment(b);
    const QString money = moneyState();
    const PaymentResult r = engine.archiveMarked();
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(moneyState(), money);
    const auto rows = db.rows("SELECT [Select], [Client Index], [Invoice Number], [Invoice Index], [Client Name], Payment "
                              "FROM PaymentsArchive ORDER BY [Index]");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_EQ(rows[0][1].toString(), "0");   // kept by the client's name alone
    EXPECT_EQ(rows[0][2].toString(), "40");
    EXPECT_EQ(rows[0][3].toLongLong(), inv40);
    EXPECT_TRUE(rows[1][2].isNull());
    EXPECT_EQ(storedMoney(rows[1][5]), cur("20"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Select] = 'x1111'").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM PaymentBookings").toInt(), 1);
    EXPECT_EQ(engine.archiveMarked().outcome, Outcome::NothingMarked);
}

TEST_F(Payments, AFailureAtAnyStepLeavesTheFileAsItWas)
{
    const qint64 old = engine.apply(payment(inv40, "15")).paymentIndex;
    const qint64 toNone = engine.apply(payment(0, "15")).paymentIndex;
    db.execute("INSERT INTO PaymentsArchive ([Client Name], [Date], Payment) VALUES ('Acme', '2023-01-05', ?)", {m("7")});
    const qint64 archived1 = db.lastInsertId();
    db.execute("INSERT INTO PaymentsArchive ([Client Name], [Date], Payment) VALUES ('Acme', '2023-02-05', ?)", {m("8")});
    const qint64 archived2 = db.lastInsertId();
    const auto clearMarks = [&] {
        db.execute("UPDATE Payments SET [Select] = NULL");
        db.execute("UPDATE PaymentsArchive SET [Select] = NULL");
    };
    struct Op {
        const char* name;
        std::function<PaymentResult()> run;
    };
    const Op ops[] = {
        {"apply to an invoice", [&] { return engine.apply(payment(inv40, "12.5")); }},
        {"apply to no invoice", [&] { return engine.apply(payment(0, "12.5", false)); }},
        {"delete", [&] {
             markPayment(old);
             markPayment(toNone);
             return engine.removeMarked();
         }},
        {"archive", [&] {
             markPayment(old);
             return engine.archiveMarked();
         }},
        {"delete of archived rows", [&] {
             db.execute("UPDATE PaymentsArchive SET [Select] = 'x1111'");
             return engine.removeArchived({archived1, archived2});
         }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.name);
        clearMarks();
        const QString before = dump(db);
        // The read of the client's figures after the commit is no step of
        // the change: a failure there leaves the payment booked (tested below).
        const auto inChange = [](const char* step) { return QString(step) != "apply: read back"; };
        int steps = 0;
        engine.checkpoint = [&](const char* step) { steps += inChange(step); };
        {
            data::Database::Transaction probe(db);
            ASSERT_TRUE(op.run().ok());
        }
        clearMarks();
        ASSERT_EQ(dump(db), before);
        ASSERT_GT(steps, 2);
        for (int failAt = 1; failAt <= steps; ++failAt) {
            int seen = 0;
            engine.checkpoint = [&](const char* step) {
                if (inChange(step) && ++seen == failAt) throw data::DbError(data::err::Generic, QString("injected at ") + step);
            };
            EXPECT_EQ(op.run().outcome, Outcome::Failed) << "step " << failAt;
            clearMarks();
            ASSERT_EQ(dump(db), before) << "failure at step " << failAt;
        }
        engine.checkpoint = nullptr;
    }
}

TEST_F(Payments, AFailedReadOfTheClientAfterTheCommitLeavesThePaymentBookedOnce)
{
    engine.checkpoint = [](const char* step) {
        if (QString(step) == "apply: read back") throw data::DbError(data::err::Generic, "the disk refused");
    };
    const PaymentResult r = engine.apply(payment(inv40, "25"));
    engine.checkpoint = nullptr;
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.unreadFigures, "the disk refused");
    EXPECT_FALSE(r.balance.has_value());
    EXPECT_GT(r.paymentIndex, 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Index] = ?", {r.paymentIndex}).toInt(), 1);
    EXPECT_EQ(storedMoney(client("Balance")), cur("375"));
    EXPECT_EQ(invoiceMoney(db, inv40, "Current Balance"), cur("175"));
}

TEST_F(Payments, ThePopUpListsTheClientsInvoicesNewestFirstWithTheirTicks)
{
    db.execute("UPDATE Invoices SET [Invoice Date] = '2024-01-0' || [Invoice Number] % 10 WHERE [Client Name] = 'Acme'");
    db.execute("UPDATE Invoices SET [Select] = 'x1111' WHERE [Index] = ?", {inv39});
    db.execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {inv40});
    db.execute("UPDATE Invoices SET [Select] = 'x2222' WHERE [Index] = ?", {inv41});
    invoices::InvoicePosting::recordUnposted(db, inv42, "ALPHA");
    const auto list = invoicesToPay(db, ws->state.identity, "Acme");
    ASSERT_EQ(list.size(), 4u);
    const std::pair<qint64, const char*> expect[] = {{inv42, "!"}, {inv41, "!"}, {inv40, "!"}, {inv39, "x"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].index, expect[i].first) << i;
        EXPECT_EQ(list[i].tick.toStdString(), expect[i].second) << i;
    }
    EXPECT_EQ(list[2].number, "40");
    EXPECT_EQ(list[2].currentBalance, cur("200"));
    db.execute("UPDATE Invoices SET [Select] = NULL");
    EXPECT_EQ(invoicesToPay(db, ws->state.identity, "Acme")[1].tick, "");
    EXPECT_TRUE(invoicesToPay(db, ws->state.identity, "").empty());
    EXPECT_TRUE(invoicesToPay(db, ws->state.identity, "Nobody").empty());
}

// A payment whose move would carry a client's balance, an invoice's or a
// later invoice's past the largest amount (either way) is refused whole with
// the program's "too large" text; at the largest amount itself it goes.
TEST_F(Payments, MovesPastTheLargestAmountAreRefusedWhole)
{
    const std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* name;
        const char* column;    // set near an end before the payment
        bool clientColumn;
        std::int64_t value;
        const char* amount;
        bool toInvoice;
        bool refused;
    };
    const Case cases[] = {
        {"client balance below the smallest", "Balance", true, kMin + 10000, "5", false, true},
        {"client balance to the smallest exactly", "Balance", true, kMin + 50000, "5", false, false},
        {"a negative payment lifts the balance past the largest", "Balance", true, kMax - 10000, "-5", false, true},
        {"the invoice's Payment past the largest", "Payment", false, kMax - 10000, "5", true, true},
        {"a later invoice's balance past the smallest", "Current Balance", false, kMin + 10000, "5", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ledger l;
        if (c.clientColumn)
            l.db.execute(QString("UPDATE Clients SET [%1] = ? WHERE [Index] = ?").arg(c.column), {qint64(c.value), l.acme});
        else
            l.db.execute(QString("UPDATE Invoices SET [%1] = ? WHERE [Index] = ?").arg(c.column),
                         {qint64(c.value), QString(c.column) == "Payment" ? l.inv40 : l.inv42});
        const QString before = dump(l.db);
        const PaymentResult r = l.engine.apply(l.payment(c.toInvoice ? l.inv40 : 0, c.amount));
        if (!c.refused) {
            EXPECT_TRUE(r.ok()) << r.error.toStdString();
            EXPECT_EQ(l.client("Balance").toLongLong(), kMin);
            continue;
        }
        EXPECT_EQ(r.outcome, Outcome::Failed);
        EXPECT_EQ(r.error, data::amountTooLargeText());
        EXPECT_EQ(dump(l.db), before);
    }

    // Deleting a payment gives its amount back: past the largest, refused whole.
    Ledger l;
    const qint64 pay = l.engine.apply(l.payment(l.inv40, "25")).paymentIndex;
    l.db.execute("UPDATE Clients SET Balance = ? WHERE [Index] = ?", {qint64(kMax - 10000), l.acme});
    l.markPayment(pay);
    const QString before = dump(l.db);
    const PaymentResult r = l.engine.removeMarked();
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.error, data::amountTooLargeText());
    EXPECT_EQ(dump(l.db), before);
}

// A file from before bookings kept their notes: it opens without a word of
// damage and gets the column; the payments booked before still take their
// notes off by reading them, and those booked after by the kept text.
TEST(PaymentDelete, AFileFromBeforeTheNotesWereKeptGetsTheirColumn)
{
    Ledger l;
    const qint64 before = l.engine.apply(l.payment(l.inv40, "20")).paymentIndex;
    l.db.execute("ALTER TABLE PaymentBookings DROP COLUMN Note");
    EXPECT_TRUE(data::checkStructure(l.db).missingColumns.isEmpty());

    const app::UpgradeResult upgrade = app::UpgradeDatabase(l.ws->state);
    ASSERT_TRUE(upgrade.opened);
    EXPECT_TRUE(upgrade.built.isEmpty());
    data::Database& db = *l.ws->state.gDatabase;
    EXPECT_TRUE(db.columnNames("PaymentBookings").contains("Note"));
    EXPECT_TRUE(db.createMissingColumns().isEmpty());   // added once
    EXPECT_TRUE(db.scalar("SELECT Note FROM PaymentBookings").isNull());

    testing_support::RegionScope germany(QLocale(QLocale::German, QLocale::Germany));
    const qint64 after = l.engine.apply(l.payment(l.inv40, "30")).paymentIndex;
    const QString comment = "SELECT Comment FROM Invoices WHERE [Index] = ?";
    l.markPayment(before);
    ASSERT_TRUE(l.engine.removeMarked().ok());
    EXPECT_EQ(db.scalar(comment, {l.inv40}).toString(), "Payment Received 02.05.2024 for 30,00\u00a0\u20ac");
    l.markPayment(after);
    ASSERT_TRUE(l.engine.removeMarked().ok());
    EXPECT_TRUE(db.scalar(comment, {l.inv40}).isNull());
    EXPECT_EQ(invoiceMoney(db, l.inv40, "Payment"), cur("0"));
}

// A note runs to the two blanks that join the next text to it, whatever
// blanks they are once made plain (no-break spaces a region's text or an
// editor gave, a line break and a space): deleting the payment takes the note
// and its joining blanks off and keeps the text after it.
TEST(PaymentDelete, ANoteEndsAtTwoBlanksOfAnyKind)
{
    const char* commentSql = "SELECT Comment FROM Invoices WHERE [Index] = ?";
    struct Case {
        const char* name;
        QString joiner;
    };
    const Case cases[] = {{"two no-break spaces", QString(2, QChar(0x00a0))},
                          {"a line break and a space", "\n "},
                          {"a tab and a no-break space", QString("\t") + QChar(0x00a0)}};
    for (const Case& c : cases) {
        for (bool before : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (before ? ", after other text" : ""));
            Ledger l;
            if (before) l.db.execute("UPDATE Invoices SET Comment = 'Net 30' WHERE [Index] = ?", {l.inv40});
            const qint64 paid = l.engine.apply(l.payment(l.inv40, "25", true, QDate(2026, 12, 5))).paymentIndex;
            const QString written = l.db.scalar(commentSql, {l.inv40}).toString();
            ASSERT_TRUE(written.contains("Payment Received ")) << written.toStdString();
            l.db.execute("UPDATE Invoices SET Comment = ? WHERE [Index] = ?", {written + c.joiner + "Thanks", l.inv40});
            l.markPayment(paid);
            const PaymentResult r = l.engine.removeMarked();
            ASSERT_TRUE(r.ok());
            EXPECT_TRUE(r.notesLeft.isEmpty()) << r.notesLeft.join("; ").toStdString();
            EXPECT_EQ(l.db.scalar(commentSql, {l.inv40}).toString().toStdString(),
                      (before ? "Net 30" + c.joiner + "Thanks" : QString("Thanks")).toStdString());
        }
    }
}
