// A client's name typed into the invoice screen's Name box rather than picked
// from the list: the save files the invoice under the client that name names,
// as a pick does, so the invoice, its items and its own payment row carry that
// client's Index and the client's Account History lists it beside the Balance
// it moved. A name no client has stays the user's own, in no client's account.
#include "InvoiceWindowFixture.h"
#include "support/AccountStatement.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;

namespace {

// Baker (Balance $100.00) with invoice 00001 of $100.00; Acme ($0.00) with none.
struct Typed : InvoiceWindowFixture {
    qint64 baker = 0, acme = 0;
    Typed()
    {
        data::Database& db = this->db();
        baker = addClient(db, "Baker", m("100"));
        acme = addClient(db, "Acme", m("0"));
        const qint64 first = insertInvoice(db, "00001", "Baker", m("0"), m("100"), m("0"), m("0"), m("100"));
        db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Index] = ?", {baker, first});
        db.execute("UPDATE Payments SET [Client Index] = ? WHERE [Invoice Index] = ?", {baker, first});
        insertItem(db, first, "A", "100", "0");
        open();
    }
    void typeName(const QString& text)
    {
        s->txtClient->setFocus();
        s->txtClient->selectAll();
        // A letter outside A to Z comes as the text of a key no key code names, as a desktop's keyboard sends it.
        for (const QChar ch : text) {
            const Qt::Key key = ch.unicode() < 0x80 ? QTest::asciiToKey(char(ch.unicode())) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, s->txtClient, key, QString(ch), Qt::NoModifier);
        }
        QTest::keyClick(s->txtClient, Qt::Key_Tab);
        settle();
    }
    // The Client Index the new invoice, its items and its payment rows hold, as "invoice/items/payments".
    std::string indexesOf(qint64 invoice)
    {
        const auto of = [&](const QString& table, const QString& key) {
            QStringList out;
            for (const auto& r : db().rows(QString("SELECT DISTINCT COALESCE([Client Index], 0) FROM %1 WHERE %2 = ?")
                                               .arg(table, key),
                                           {invoice}))
                out << r[0].toString();
            return out.join(",");
        };
        return (of("Invoices", "[Index]") + "/" + of("InvoiceItems", "[Invoice Index]") + "/" +
                of("Payments", "[Invoice Index]"))
            .toStdString();
    }
};

} // namespace

TEST(TypedClient, ANameTypedIntoTheBoxIsTheClientItNamesAsAPickIs)
{
    const struct {
        const char* what;
        std::function<void(Typed&)> name;
        qint64 Typed::*client;   // the client it is filed under; nullptr: none
        const char* bakerAfter;  // Baker's Balance afterwards
    } cases[] = {
        {"the client's exact name typed", [](Typed& w) { w.typeName("Baker"); }, &Typed::baker, "110"},
        {"the client's name typed in other letter case", [](Typed& w) { w.typeName("baker"); }, &Typed::baker, "110"},
        {"a name no client has", [](Typed& w) { w.typeName("Dune"); }, nullptr, "100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Typed w;
        QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
        w.settle();
        c.name(w);
        w.typeCell(0, kUnitPriceColumn, "10");
        QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
        w.settle();
        ASSERT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join(" | ").toStdString();
        const qint64 saved =
            w.db().scalar("SELECT MAX([Index]) FROM Invoices").toLongLong();
        const qint64 index = c.client ? w.*c.client : 0;
        const std::string i = std::to_string(index);
        EXPECT_EQ(w.indexesOf(saved), i + "/" + i + "/" + i);
        EXPECT_EQ(clientBalance(w.db(), "Baker"), cur(c.bakerAfter));
        // The statement ends on the Balance: the invoice is on it.
        EXPECT_EQ(testing_support::statementEnd(w.ws->state.gDatabase, w.baker),
                  std::make_pair(ui::moneyText(cur(c.bakerAfter)).toStdString(),
                                 ui::moneyText(cur(c.bakerAfter)).toStdString()));
    }
}

// Can the file hold two clients of one name? Not as the program compares
// names: its unique index on Client Name refuses a second name that differs
// only in the letter case of A to Z, as the lookup of a typed name compares
// them. Names that differ in the case of a letter outside A to Z ("Ärzte
// Nord", "ärzte Nord") are two names to it, and two clients. A typed name is
// the client whose name it is: that client's Balance moves and the invoice,
// its items and its payment row carry that client's Index, never the other's.
TEST(TypedClient, OfTwoClientsWhoseNamesDifferInALettersCaseTheTypedNameIsItsOwn)
{
    {
        Typed w;
        try {
            addClient(w.db(), "BAKER", m("0"));
            FAIL() << "a second Baker was added";
        } catch (const data::DbError& e) {
            EXPECT_EQ(e.number(), data::err::DuplicateKey);
        }
    }
    const struct {
        const char* typed;
        bool first;   // the client filed under: the first added, or the one added after it
    } cases[] = {{"Ärzte Nord", true}, {"ärzte Nord", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Typed w;
        const qint64 first = addClient(w.db(), "Ärzte Nord", m("5"));
        const qint64 second = addClient(w.db(), "ärzte Nord", m("7"));
        ASSERT_EQ(w.db().scalar("SELECT COUNT(*) FROM Clients WHERE [Client Name] IN ('Ärzte Nord', 'ärzte Nord')").toInt(), 2);
        QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
        w.settle();
        w.typeName(c.typed);
        w.typeCell(0, kUnitPriceColumn, "10");
        QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
        w.settle();
        ASSERT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join(" | ").toStdString();
        const qint64 saved = w.db().scalar("SELECT MAX([Index]) FROM Invoices").toLongLong();
        const std::string i = std::to_string(c.first ? first : second);
        EXPECT_EQ(w.indexesOf(saved), i + "/" + i + "/" + i);
        const auto balance = [&](qint64 client) {
            return invoices::storedMoney(w.db().scalar("SELECT Balance FROM Clients WHERE [Index] = ?", {client}));
        };
        EXPECT_EQ(balance(first), cur(c.first ? "15" : "5"));
        EXPECT_EQ(balance(second), cur(c.first ? "7" : "17"));
        EXPECT_EQ(w.db().scalar("SELECT [Client Name] FROM Invoices WHERE [Index] = ?", {saved}).toString(), c.typed);
    }
}

// A client's name typed in full and left with Tab fills the screen as the
// pick of that client does: its address, Previous Balance and the totals from
// it, before any Save; the Save then stores what the screen showed and says
// nothing of another Previous Balance. A name no client has fills nothing
// and is not remarked on.
TEST(TypedClient, ANameTypedAndLeftFillsTheScreenAsThePickOfItsClientDoes)
{
    // What each box shows once the client is picked from the list, or
    // once `typed` is typed into the name box and left.
    const auto screenAfter = [](const std::function<void(Typed&)>& choose) {
        Typed w;
        w.db().execute("UPDATE Clients SET Street = '12 Mill Lane', City = 'Leeds', Phone = '555 0100', "
                       "[e-mail] = 'accounts@baker.example' WHERE [Index] = ?",
                       {w.baker});
        QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
        w.settle();
        choose(w);
        w.typeCell(0, kUnitPriceColumn, "12.5");
        QStringList shown;
        for (QWidget* box : std::initializer_list<QWidget*>{w.s->txtClient, w.s->txtStreet, w.s->txtCity, w.s->txtPhone,
                                                            w.s->txtemail, w.s->txtPrevBalance})
            shown << box->objectName() + "=" + static_cast<QLineEdit*>(box)->text();
        shown << "current=" + w.s->lblCurrentBalance->text();
        w.ws->prompt->clear();
        QTest::mouseClick(w.s->cmdSave, Qt::LeftButton);
        w.settle();
        EXPECT_EQ(w.s->mode, app::Mode::Browse);
        // Nothing said at the Save: the screen showed what was saved.
        shown << "told=" + w.ws->prompt->texts().join(" | ");
        shown << "saved=" + invoiceMoney(w.db(), w.s->shownIndex(), "Previous Balance").format() + "/" +
                     invoiceMoney(w.db(), w.s->shownIndex(), "Current Balance").format();
        return shown.join("\n").toStdString();
    };
    const std::string picked = screenAfter([](Typed& w) {
        w.s->cmdOpenGrid2_Click();
        w.s->gridDropDown2_Click(1);   // Baker, after Acme
        w.settle();
    });
    ASSERT_NE(picked.find("txtStreet=12 Mill Lane"), std::string::npos) << picked;
    ASSERT_NE(picked.find("txtPrevBalance=" + ui::moneyText(cur("100")).toStdString()), std::string::npos) << picked;
    ASSERT_NE(picked.find("current=" + cur("112.5").format().toStdString()), std::string::npos) << picked;
    ASSERT_NE(picked.find("told=\n"), std::string::npos) << picked;
    for (const char* typed : {"Baker", "BAKER"}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(screenAfter([&](Typed& w) { w.typeName(typed); }), picked);
    }
    // A name no client has: the block stays empty, the Previous Balance as the Add left it.
    const std::string none = screenAfter([](Typed& w) { w.typeName("Dune"); });
    EXPECT_NE(none.find("txtStreet=\n"), std::string::npos) << none;
    EXPECT_NE(none.find("told=\n"), std::string::npos) << none;
}
