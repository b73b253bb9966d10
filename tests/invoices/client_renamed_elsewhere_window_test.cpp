// A client renamed on another workstation (its invoices and payments follow
// the new name there) while one of its invoices is on this workstation's
// screen: the save files the invoice, its items and its payment row under the
// client's name as it stands, and its amount in that client's account; a
// client chosen from the list is that client whatever it is called by the
// save, and the user is told of the new name. A name the user typed over the
// box is their own choice of client.
#include "InvoiceWindowFixture.h"
#include "clients/ClientLogic.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;

namespace {

// Baker (Balance $100.00) with invoice 00001 of $100.00, Acme ($50.00) with
// invoice 00002 of $50.00, Cole ($0.00) with none; the invoice screen open on 00001.
struct Renamed : InvoiceWindowFixture {
    std::unique_ptr<testing_support::TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    qint64 baker = 0, first = 0, second = 0;

    Renamed()
    {
        data::Database& db = this->db();
        baker = addClient(db, "Baker", m("100"));
        const qint64 acme = addClient(db, "Acme", m("50"));
        addClient(db, "Cole", m("0"));
        first = insertInvoice(db, "00001", "Baker", m("0"), m("100"), m("0"), m("0"), m("100"));
        second = insertInvoice(db, "00002", "Acme", m("0"), m("50"), m("0"), m("0"), m("50"));
        db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Index] = ?", {baker, first});
        db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Index] = ?", {acme, second});
        insertItem(db, first, "A", "100", "0");
        insertItem(db, second, "B", "50", "0");
        open();
    }

    // Workstation BETA renames Baker as its Main Screen's save does: the
    // client row, then its invoices and payments.
    void rename()
    {
        data::Database& other = *beta->state.gDatabase;
        data::Database::Transaction tx(other);
        other.execute("UPDATE Clients SET [Client Name] = 'Baker Ltd' WHERE [Index] = ?", {baker});
        clients::renameClientCascade(other, "Baker", "Baker Ltd");
        tx.commit();
    }
    void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* line = qobject_cast<QLineEdit*>(box)) line->selectAll();
        QTest::keyClicks(box, text);
        settle();
    }
    // Baker typed into the client box and chosen from the list.
    void chooseBaker()
    {
        typeInto(s->txtClient, "Baker");
        QTest::mouseClick(s->cmdOpenGrid2, Qt::LeftButton);
        settle();
        QTest::keyClick(s->gridDropDown2, Qt::Key_Return);
        settle();
        ASSERT_EQ(s->txtClient->text(), "Baker");
        ASSERT_EQ(s->txtPrevBalance->text(), "$100.00");
    }
    void save()
    {
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        settle();
    }
    std::string nameOf(const QString& table, const QString& key, qint64 invoice)
    {
        QStringList names;
        for (const auto& r : db().rows(QString("SELECT DISTINCT [Client Name] FROM %1 WHERE %2 = ?").arg(table, key), {invoice}))
            names << r[0].toString();
        return names.join(",").toStdString();
    }
};

struct RenameCase {
    const char* name;
    // Leaves the invoice it saves on the screen, saved or told why not.
    std::function<void(Renamed&)> run;
    const char* savedUnder;
    // Where each client stands afterwards.
    std::vector<std::pair<const char*, const char*>> balances;
    // A text the user is told, or "" for nothing told.
    const char* told;
};

const char* const kToldRenamed = "The client \"Baker\" was renamed \"Baker Ltd\" on another workstation since you "
                                  "chose it, so the invoice is saved under \"Baker Ltd\".";

const RenameCase kCases[] = {
    {"a new invoice for the client chosen, renamed before the save",
     [](Renamed& w) {
         QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
         w.chooseBaker();
         w.typeCell(0, kUnitPriceColumn, "10");
         w.rename();
         w.save();
     },
     "Baker Ltd", {{"Baker Ltd", "110"}, {"Acme", "50"}, {"Cole", "0"}},
     kToldRenamed},
    // Acme's invoice moves to Baker's chain after Baker's 00001 ($100.00): $150.00.
    {"an invoice moved to the client chosen, renamed before the save",
     [](Renamed& w) {
         QTest::mouseClick(w.s->cmdFindNext, Qt::LeftButton);
         ASSERT_EQ(w.s->txtInvoice->text(), "00002");
         w.chooseBaker();
         ASSERT_EQ(w.s->mode, app::Mode::Edit);
         w.rename();
         w.save();
     },
     "Baker Ltd", {{"Baker Ltd", "150"}, {"Acme", "0"}, {"Cole", "0"}},
     kToldRenamed},
    // The save's check names the change and shows it; the next Save is the user's word.
    {"an edit of the client's invoice begun before the rename",
     [](Renamed& w) {
         w.typeInto(w.s->txtComments, "more");
         ASSERT_EQ(w.s->mode, app::Mode::Edit);
         w.rename();
         w.save();
         ASSERT_EQ(w.s->mode, app::Mode::Edit);
         EXPECT_EQ(w.s->txtClient->text(), "Baker Ltd");
         w.save();
     },
     "Baker Ltd", {{"Baker Ltd", "100"}, {"Acme", "50"}, {"Cole", "0"}}, "Name is now \"Baker Ltd\""},
    {"an edit of the client's invoice begun after the rename",
     [](Renamed& w) {
         w.rename();
         w.typeInto(w.s->txtComments, "more");
         ASSERT_EQ(w.s->mode, app::Mode::Edit);
         w.save();
     },
     "Baker Ltd", {{"Baker Ltd", "100"}, {"Acme", "50"}, {"Cole", "0"}}, ""},
    // The user typed another client's name over the one chosen: that client it
    // is, filled in as the box is left (Cole's Previous Balance, not Baker's),
    // so the save stores what was shown and has nothing to tell.
    {"a name typed over the client chosen",
     [](Renamed& w) {
         QTest::mouseClick(w.s->cmdAdd, Qt::LeftButton);
         w.chooseBaker();
         w.typeInto(w.s->txtClient, "Cole");
         w.typeCell(0, kUnitPriceColumn, "10");
         w.rename();
         w.save();
     },
     "Cole", {{"Baker Ltd", "100"}, {"Acme", "50"}, {"Cole", "10"}}, ""},
};

} // namespace

TEST(ClientRenamedElsewhere, TheSaveFilesTheInvoiceUnderTheClientsNameAsItStands)
{
    for (const RenameCase& k : kCases) {
        SCOPED_TRACE(k.name);
        Renamed w;
        ASSERT_TRUE(w.s);
        k.run(w);
        if (testing::Test::HasFatalFailure()) return;
        const QString told = w.ws->prompt->texts().join(" / ");
        ASSERT_EQ(w.s->mode, app::Mode::Browse) << told.toStdString();
        const qint64 saved = w.s->shownIndex();
        // The invoice, its items and its payment row, under one name.
        EXPECT_EQ(w.nameOf("Invoices", "[Index]", saved), k.savedUnder);
        EXPECT_EQ(w.nameOf("InvoiceItems", "[Invoice Index]", saved), k.savedUnder);
        EXPECT_EQ(w.nameOf("Payments", "[Invoice Index]", saved), k.savedUnder);
        EXPECT_EQ(w.s->txtClient->text().toStdString(), k.savedUnder);
        // No row of any table names the old name.
        for (const char* t : {"Invoices", "InvoiceItems", "Payments", "Clients"})
            EXPECT_FALSE(w.db().scalar(QString("SELECT 1 FROM %1 WHERE [Client Name] = 'Baker'").arg(t)).isValid()) << t;
        for (const auto& [client, balance] : k.balances)
            EXPECT_EQ(ui::moneyTextAsKept(clientBalance(w.db(), client).value_or(Currency::fromRaw(-1))).toStdString(),
                      ui::moneyTextAsKept(cur(balance)).toStdString())
                << client;
        if (QString(k.told).isEmpty()) EXPECT_TRUE(told.isEmpty()) << told.toStdString();
        else EXPECT_TRUE(told.contains(k.told)) << told.toStdString();
    }
}
