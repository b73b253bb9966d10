// The invoice screen driven as a user would, offscreen, with two
// workstations on one file.
#include "InvoiceFixture.h"
#include "app/ScreenNames.h"
#include "data/AmountLimit.h"
#include "data/RecordLock.h"
#include "invoices/frmInvoice.h"
#include "invoices/InvoicePosting.h"
#include "payments/PaymentFixture.h"
#include "payments/PaymentPosting.h"
#include "platform/help/Help.h"
#include "support/FailingStatements.h"
#include "support/Pictures.h"
#include "support/Regions.h"

#include <QFileInfo>
#include "ui/DisplayText.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

class InvoiceScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.execute("INSERT INTO Options ([Name], City) VALUES ('Dictation Pros', 'Springfield')");
        addClient(db, "Acme", m("100"));
        addClient(db, "Birch", m("0"));
        first = insertInvoice(db, "00001", "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        insertItem(db, first, "A1", "100", "0");
        second = insertInvoice(db, "00002", "Birch", m("0"), m("20"), m("0"), m("0"), m("20"));
        insertItem(db, second, "B1", "20", "0");
        third = insertInvoice(db, "00003", "Acme", m("100"), m("0"), m("0"), m("0"), m("100"));
    }

    std::unique_ptr<frmInvoice> open(TestEnv::Workstation& w)
    {
        auto s = std::make_unique<frmInvoice>(w.state);
        w.services->available << app::screens::frmAddBilling;
        w.services->onDialog = [this](const QString& name, const app::GoTo& request) {
            if (const auto* billing = std::get_if<app::BillingOf>(&request); billing && name == app::screens::frmAddBilling)
                billed << billing->clientName;
            return 0;
        };
        platform::desktop::setOpener([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
        shownOn = &w;
        s->show();
        QCoreApplication::processEvents();   // the activation runs from the event loop
        return s;
    }
    void TearDown() override { platform::desktop::setOpener({}); }
    // The reports asked for, as "layout file name" and selection.
    QStringList printed() const
    {
        QStringList p;
        for (const auto& r : shownOn->services->reports) p << QFileInfo(r.layoutPath).fileName() + " " + r.selection;
        return p;
    }
    QString lockLabel(frmInvoice& s) { return s.lblStatus()->isVisible() ? s.lblStatus()->text() : QString(); }

    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> alpha = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> beta = env.workstation("BETA", "2222");
    data::Database& db = *alpha->state.gDatabase;
    qint64 first = 0, second = 0, third = 0;
    QStringList billed, opened;
    TestEnv::Workstation* shownOn = nullptr;
};

} // namespace

TEST_F(InvoiceScreen, BrowsesInNumberOrderAndPrintsTheShownInvoice)
{
    auto s = open(*alpha);
    EXPECT_EQ(s->txtInvoice->text(), "00001");
    EXPECT_EQ(s->txtClient->text(), "Acme");
    EXPECT_EQ(s->lblCurrentBalance->text(), "$100.00");
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 8), "$100.00");
    s->cmdFindNext_Click();
    EXPECT_EQ(s->txtInvoice->text(), "00002");
    s->cmdFindNext_Click();
    s->cmdFindNext_Click();   // past the end: stays on the last
    EXPECT_EQ(s->txtInvoice->text(), "00003");
    s->cmdFindPrev_Click();
    EXPECT_EQ(s->shownIndex(), second);
    s->cmdPrint_Click();
    EXPECT_EQ(printed(), QStringList{"Invoices.dsr {Invoices.Index} = " + QString::number(second)});
    s->txtemail->setText("bill@example.com");
    s->cmdEmail_Click();
    EXPECT_EQ(opened, QStringList{"mailto:bill@example.com"});
    EXPECT_EQ(s->mode, app::Mode::Edit);   // typing into the e-mail box started an edit
}

// Send hands the e-mail dialog the invoice shown, its client's address and the
// message's words; the archived-invoice screen sends nothing.
TEST_F(InvoiceScreen, SendAsksTheMailDialogForTheInvoiceShown)
{
    alpha->services->available << app::screens::frmPopupEmail;
    auto s = open(*alpha);
    db.execute("UPDATE Invoices SET [e-mail] = 'birch@example.com' WHERE [Index] = ?", {second});
    s->cmdFindPrev_Click();
    s->cmdFindNext_Click();
    ASSERT_EQ(s->txtemail->text(), "birch@example.com");
    ASSERT_EQ(s->mode, app::Mode::Browse);
    ASSERT_TRUE(s->cmdSend->isVisible() && s->cmdSend->isEnabled());
    QTest::mouseClick(s->cmdSend, Qt::LeftButton);
    ASSERT_EQ(alpha->services->dialogs.size(), 1u);
    EXPECT_EQ(alpha->services->dialogs[0].first, app::screens::frmPopupEmail);
    const auto* mail = std::get_if<app::InvoiceMail>(&alpha->services->dialogs[0].second);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->selection, "{Invoices.Index} = " + QString::number(second));
    EXPECT_EQ(mail->to, "birch@example.com");
    EXPECT_EQ(mail->subject, "Invoice #: 00002");
    EXPECT_EQ(mail->message, "Attached you will find the subject invoice.");

    s->close();
    s.reset();
    auto archived = std::make_unique<frmInvoice>(alpha->state, InvoiceTables::archive());
    archived->cmdSend_Click();
    EXPECT_EQ(alpha->services->dialogs.size(), 1u);
}

TEST_F(InvoiceScreen, TwoWorkstationsSeeEachOthersLockAndDeletion)
{
    auto a = open(*alpha);
    auto b = open(*beta);
    QTest::keyClicks(a->txtCity, "x");
    EXPECT_EQ(a->mode, app::Mode::Edit);
    EXPECT_EQ(lockLabel(*a), "Edit Record");
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {first}).toString(), "ALPHA");

    b->TimerTick();
    EXPECT_EQ(lockLabel(*b), "Locked By:\r\nALPHA");
    QTest::keyClicks(b->txtCity, "y");
    EXPECT_EQ(beta->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(b->mode, app::Mode::Browse);
    EXPECT_EQ(b->txtCity->text(), "");

    a->cmdCancel_Click();
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {first}).isNull());
    b->TimerTick();
    EXPECT_EQ(lockLabel(*b), "");

    // Beta deletes the invoice Alpha shows; Alpha's next tick moves on.
    ASSERT_TRUE(b->posting().database().scalar("SELECT 1").isValid());
    beta->prompt->answers.push_back(ui::Answer::Yes);
    b->cmdDelete_Click();
    EXPECT_EQ(b->txtInvoice->text(), "00002");
    a->TimerTick();
    EXPECT_EQ(alpha->prompt->lastText(), "Record has been deleted or archived by another user.");
    EXPECT_EQ(a->txtInvoice->text(), "00002");
    EXPECT_EQ(clientBalance(db, "Acme"), cur("0"));   // the deleted 100 came off the balance
}

TEST_F(InvoiceScreen, SavingAnEditOfAnInvoiceDeletedElsewhereSaysSoAndKeepsTheTypingAsANewInvoice)
{
    auto a = open(*alpha);
    QTest::keyClicks(a->txtCity, "x");
    ASSERT_EQ(a->mode, app::Mode::Edit);
    const QString city = a->txtCity->text();
    beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {first});
    a->cmdSave_Click();
    // Said at the first Save; what was typed stays, as a new invoice the next Save adds.
    EXPECT_TRUE(alpha->prompt->lastText().startsWith("Record has been deleted by another user."))
        << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(a->mode, app::Mode::Add);
    EXPECT_EQ(a->txtCity->text(), city);
    a->cmdSave_Click();
    EXPECT_EQ(a->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE City = ?", {city}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Select] IS NOT NULL").toInt(), 0);
}

// An invoice archived on another workstation (after Unlock All Records) while
// it is edited, or while the counting run's invoice is added (moved there by a
// program that knows no unsaved mark), stands in the archive with its items
// and what it charged. The save says where it went, in
// the archive's own words and its number; the typing stays for Cancel, every
// Save says the same again, and nothing is added or posted a second time.
TEST_F(InvoiceScreen, AnInvoiceArchivedElsewhereWhileChangedIsNeitherAddedNorPostedAgain)
{
    struct Case {
        const char* name;
        bool counted;   // the counting run's invoice being added, else an edit of 00001
    };
    for (const Case c : {Case{"Invoices Entry's edit", false}, Case{"the counting run's invoice", true}}) {
        SCOPED_TRACE(c.name);
        testing_support::TwoOnOneFile both;
        auto &one = both.a, &two = both.b;
        data::Database& file = both.db;
        addClient(file, "Acme", m("109"));
        const qint64 earlier = insertInvoice(file, "00001", "Acme", m("100"), m("9"), m("0"), m("0"), m("109"));
        insertItem(file, earlier, "Fax line", "9", "0");
        const qint64 shown = c.counted ? countedInvoice(file, "00002", "Acme", "109", "30") : earlier;
        const QString number = c.counted ? "00002" : "00001";
        auto a = std::make_unique<frmInvoice>(one->state);
        a->show();
        QCoreApplication::processEvents();
        if (c.counted) ASSERT_TRUE(a->ShowCountedInvoice(shown));
        ASSERT_EQ(a->shownIndex(), shown);
        QTest::keyClicks(a->txtFax, "7");
        const app::Mode editing = a->mode;
        ASSERT_EQ(editing, c.counted ? app::Mode::Add : app::Mode::Edit);
        const QString typed = a->txtFax->text();

        data::RecordLocks::unlockAll(*two->state.gDatabase);
        invoices::InvoicePosting theirs(two->state.gDatabase, two->state.identity);
        if (c.counted) {
            // This program's move leaves an invoice never saved where it is;
            // one that knows no such mark moves it.
            ASSERT_EQ(theirs.archive(shown).outcome, invoices::Outcome::NotSaved);
            archiveByHand(*two->state.gDatabase, shown);
        } else {
            ASSERT_TRUE(theirs.archive(shown).ok());
        }
        const auto invoicesNow = [&] { return file.scalar("SELECT group_concat([Invoice Number]) FROM Invoices").toString(); };
        const auto archiveNow = [&] {
            return file.scalar("SELECT group_concat(i.[Invoice Number] || ':' || (SELECT count(*) FROM InvoiceItemsArchive "
                               "WHERE [Invoice Index] = i.[Index])) FROM InvoicesArchive i").toString();
        };
        const QString invoicesAfter = invoicesNow(), archived = archiveNow();
        ASSERT_EQ(archived, number + ":1");
        const std::optional<Currency> balance = clientBalance(file, "Acme");

        for (int save = 1; save <= 2; ++save) {
            SCOPED_TRACE("Save " + std::to_string(save));
            one->prompt->clear();
            a->cmdSave_Click();
            const QString told = one->prompt->texts().join("\n");
            EXPECT_TRUE(told.startsWith("Record has been moved to the archive as number " + number + " by another user.\n\n"))
                << told.toStdString();
            EXPECT_TRUE(told.contains("Cancel to drop it")) << told.toStdString();
            EXPECT_FALSE(told.contains("new invoice")) << told.toStdString();
            EXPECT_EQ(a->mode, editing);
            EXPECT_EQ(a->txtFax->text(), typed);
            EXPECT_EQ(invoicesNow(), invoicesAfter);
            EXPECT_EQ(archiveNow(), archived);
            EXPECT_EQ(clientBalance(file, "Acme"), balance);
        }
        a->cmdCancel_Click();
        EXPECT_EQ(a->mode, app::Mode::Browse);
        EXPECT_EQ(invoicesNow(), invoicesAfter);
        EXPECT_EQ(archiveNow(), archived);
        EXPECT_EQ(clientBalance(file, "Acme"), balance);
    }
}

// An invoice deleted elsewhere while it is edited is kept as a new invoice
// (the delete took its charge back). Saved, it starts where the client's
// account stands then, at the end of the client's invoices: where that is not
// the Previous Balance the screen showed, the figures it was saved with are named.
TEST_F(InvoiceScreen, AnInvoiceKeptAsNewNamesTheBalancesItIsSavedWith)
{
    db.execute("UPDATE Invoices SET SubTotal = ?, [Current Balance] = ? WHERE [Index] = ?", {m("50"), m("150"), third});
    insertItem(db, third, "C1", "50", "0");
    db.execute("UPDATE Clients SET Balance = ? WHERE [Client Name] = 'Acme'", {m("150")});
    auto a = open(*alpha);
    ASSERT_EQ(a->shownIndex(), first);
    QTest::keyClicks(a->txtFax, "7");
    ASSERT_EQ(a->mode, app::Mode::Edit);
    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    invoices::InvoicePosting theirs(beta->state.gDatabase, beta->state.identity);
    ASSERT_TRUE(theirs.remove(first).ok());
    ASSERT_EQ(clientBalance(db, "Acme"), cur("50"));

    alpha->prompt->clear();
    a->cmdSave_Click();
    ASSERT_EQ(a->mode, app::Mode::Add) << alpha->prompt->lastText().toStdString();
    EXPECT_TRUE(alpha->prompt->lastText().contains("its Previous Balance and Current Balance are worked out afresh"))
        << alpha->prompt->lastText().toStdString();
    alpha->prompt->clear();
    a->cmdSave_Click();
    ASSERT_EQ(a->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(alpha->prompt->texts(),
              QStringList{"The invoice was saved with Previous Balance $50.00 (not $0.00 as shown) and Current Balance "
                          "$150.00: a new invoice starts where its client's account stands when it is saved, which "
                          "differs from the figures shown."});
    EXPECT_EQ(clientBalance(db, "Acme"), cur("150"));
    EXPECT_EQ(a->lblCurrentBalance->text(), "$150.00");
}

TEST_F(InvoiceScreen, AFailedSaveTellsItsCauseAndKeepsTheEdit)
{
    auto a = open(*alpha);
    QTest::keyClicks(a->txtCity, "x");
    ASSERT_EQ(a->mode, app::Mode::Edit);
    const QString before = dump(db);
    db.execute("CREATE TRIGGER refuse_clients BEFORE UPDATE OF Balance ON Clients BEGIN SELECT RAISE(ABORT, 'the disk refused'); END");
    a->cmdSave_Click();
    EXPECT_EQ(alpha->prompt->lastText(), "An error has been encountered. Please try again.\n\nthe disk refused");
    EXPECT_EQ(alpha->prompt->lastTitle(), "Dictalyne Error Message");
    EXPECT_EQ(a->mode, app::Mode::Edit);
    EXPECT_EQ(a->txtCity->text().right(1), "x");
    db.execute("DROP TRIGGER refuse_clients");
    EXPECT_EQ(dump(db), before);
}

// An emptied Previous Balance shows zero once the totals are worked out, and
// zero is what the row keeps: never an empty amount beside a Current Balance
// worked from zero, which the next chain carry would read as something else.
TEST_F(InvoiceScreen, AnEmptiedPreviousBalanceIsSavedAsTheZeroItShows)
{
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        db.execute("UPDATE Invoices SET [Previous Balance] = ?, [Current Balance] = ? WHERE [Index] = ?",
                   {m("40.0125"), m("40.0125"), third});
        auto s = open(*alpha);
        s->cmdFindNext_Click();
        s->cmdFindNext_Click();
        ASSERT_EQ(s->shownIndex(), third);
        s->txtPrevBalance->setFocus();
        s->txtPrevBalance->selectAll();
        QTest::keyClick(s->txtPrevBalance, Qt::Key_Delete);
        s->txtCity->setFocus();
        ASSERT_EQ(s->mode, app::Mode::Edit);
        s->cmdSave_Click();
        ASSERT_EQ(s->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
        const auto row =
            db.rows("SELECT [Previous Balance], [Current Balance] FROM Invoices WHERE [Index] = ?", {third});
        EXPECT_FALSE(row.front()[0].isNull());
        EXPECT_EQ(storedMoney(row.front()[0]), cur("0"));
        EXPECT_EQ(storedMoney(row.front()[1]), cur("0"));
        EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur("0")));
    });
}

TEST_F(InvoiceScreen, AddPickClientTypeItemAndSave)
{
    auto s = open(*alpha);
    s->cmdAdd_Click();
    ASSERT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->txtInvoice->text(), "00004");
    EXPECT_EQ(s->txtMyName->text(), "Dictation Pros");
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);   // the first, empty item row

    s->cmdOpenGrid2_Click();
    ASSERT_TRUE(s->gridDropDown2->isVisible());
    ASSERT_EQ(s->gridDropDown2->rowCount(), 2);
    s->gridDropDown2_Click(0);   // Acme
    EXPECT_EQ(s->txtClient->text(), "Acme");
    EXPECT_EQ(s->txtPrevBalance->text(), "$100.00");   // Acme's balance

    setCell(s->MSFlexGrid1, 0, 6, "T1");
    setCell(s->MSFlexGrid1, 0, 7, "Letter to O'Neil");
    setCell(s->MSFlexGrid1, 0, 8, "50");
    setCell(s->MSFlexGrid1, 0, 9, "10");
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 8), "$50.00");
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 7), "Letter to O'Neil");
    s->txtPayment->setText("5");
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtInvoice->text(), "00004");
    EXPECT_EQ(s->lblTax->text(), "$5.00");
    EXPECT_EQ(s->lblCurrentBalance->text(), "$150.00");
    EXPECT_EQ(clientBalance(db, "Acme"), cur("150"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] = ?", {s->shownIndex()}).toInt(), 1);
}

// A new invoice starts where the client's account stands when it is saved.
// Where another workstation moved it since the client was chosen (a payment
// booked), the save names the Previous Balance and Current Balance it stored
// in place of those shown; where nothing moved, it says nothing.
TEST_F(InvoiceScreen, AnAddNamesThePreviousBalanceThatMovedElsewhereSinceItWasShown)
{
    // One after the other, on the client Acme ($100.00 to begin with).
    struct Case {
        const char* name;
        const char* paidElsewhere;   // nullptr: nothing moved
        const char *shown, *previous, *current;
        QStringList told;
    };
    const Case cases[] = {
        {"nothing moved", nullptr, "$100.00", "100", "150", {}},
        {"a payment booked on another workstation",
         "30",
         "$150.00",
         "120",
         "170",
         {"The invoice was saved with Previous Balance $120.00 (not $150.00 as shown) and Current Balance $170.00: a "
          "new invoice starts where its client's account stands when it is saved, which differs from the figures "
          "shown."}},
    };
    auto s = open(*alpha);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->cmdAdd_Click();
        ASSERT_EQ(s->mode, app::Mode::Add);
        s->cmdOpenGrid2_Click();
        s->gridDropDown2_Click(0);   // Acme
        ASSERT_EQ(s->txtPrevBalance->text(), c.shown);
        setCell(s->MSFlexGrid1, 0, 8, "50");
        if (c.paidElsewhere) {
            payments::NewPayment p;
            p.clientIndex = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
            p.date = QDate(2024, 5, 1);
            p.dateText = "5/1/2024";
            p.amount = cur(c.paidElsewhere);
            ASSERT_TRUE(payments::PaymentPosting(beta->state.gDatabase, beta->state.identity).apply(p).ok());
        }
        const qint64 added = s->shownIndex();
        alpha->prompt->clear();
        s->cmdSave_Click();
        ASSERT_EQ(s->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
        EXPECT_EQ(alpha->prompt->texts(), c.told);
        EXPECT_EQ(invoiceMoney(db, added, "Previous Balance"), cur(c.previous));
        EXPECT_EQ(invoiceMoney(db, added, "Current Balance"), cur(c.current));
        EXPECT_EQ(clientBalance(db, "Acme"), cur(c.current));
        EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur(c.previous)));
    }
}

TEST_F(InvoiceScreen, CancelledAddRemovesOnlyItsOwnRow)
{
    auto s = open(*alpha);
    s->cmdFindNext_Click();
    s->cmdAdd_Click();
    const qint64 added = s->shownIndex();
    s->cmdCancel_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {added}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {added}).toInt(), 0);
    EXPECT_EQ(s->shownIndex(), second);   // back on the invoice shown before the add
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 3);
}

TEST_F(InvoiceScreen, PickByNumberKeepsSaveAndDeleteOnTheShownInvoice)
{
    auto s = open(*alpha);
    s->cmdOpenGrid_Click();
    ASSERT_TRUE(s->gridDropDown->isVisible());
    ASSERT_EQ(s->gridDropDown->rowCount(), 3);
    s->gridDropDown_Click(2);
    EXPECT_EQ(s->shownIndex(), third);
    EXPECT_EQ(s->txtInvoice->text(), "00003");
    EXPECT_EQ(s->recordset()->bookmark(), third);

    // Navigation while the picker is open, then a fill of the picker: the recordset stays on the shown invoice.
    s->cmdOpenGrid_Click();
    s->cmdFindPrev_Click();
    s->cmdOpenGrid_Click();
    EXPECT_EQ(s->recordset()->bookmark(), s->shownIndex());
    alpha->prompt->answers.push_back(ui::Answer::Yes);
    const qint64 shown = s->shownIndex();
    s->cmdDelete_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {shown}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 2);
}

TEST_F(InvoiceScreen, NeitherAModalBoxNorSwitchingWindowsEndsTheEdit)
{
    auto s = open(*alpha);
    QTest::keyClicks(s->txtStreet, "Main St");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_TRUE(QApplication::activeModalWidget());
    s->Deactivate();
    modal.close();
    s->Activate();
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->txtStreet->text(), "Main St");

    s->Deactivate();   // the user went to another window, the focus still in the Street box
    QCoreApplication::processEvents();   // the leaving settles once the move is through
    s->Activate();
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->txtStreet->text(), "Main St");
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {first}).toString(), "ALPHA");
}

TEST_F(InvoiceScreen, CountedInvoiceSurvivesSwitchingWindowsAndPostsOnSave)
{
    // The counting run has written an invoice with its items.
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Previous Balance], SubTotal, "
               "Tax, Payment, [Current Balance]) VALUES ('00009', '2024-05-01', 'Birch', ?, ?, ?, ?, ?)",
               {m("0"), m("30"), m("0"), m("0"), m("30")});
    const qint64 counted = db.lastInsertId();
    insertItem(db, counted, "doc1.doc", "30", "0");
    auto s = open(*alpha);
    ASSERT_TRUE(s->ShowCountedInvoice(counted));
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->txtInvoice->text(), "00009");
    s->Deactivate();
    s->Activate();
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->shownIndex(), counted);
    s->cmdSave_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(clientBalance(db, "Birch"), cur("30"));
}

// The counting run's invoice keeps the run's lock while it is added: the
// other workstation meets it locked, and once Unlock All Records has freed it
// and the other saved a change, this add's save shows that change before it
// writes anything.
TEST_F(InvoiceScreen, CountedInvoiceIsHeldWhileItIsAddedAndNeverSavedOverAnotherChange)
{
    const qint64 counted = countedInvoice(db, "00009", "Birch", "0", "30");
    auto a = open(*alpha);
    ASSERT_TRUE(a->ShowCountedInvoice(counted));
    ASSERT_EQ(a->mode, app::Mode::Add);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).toString(), "ALPHA");

    auto b = open(*beta);
    beta->state.goToInvoice = app::GoToInvoice{counted, false};
    b->Activate();
    ASSERT_EQ(b->shownIndex(), counted);
    EXPECT_EQ(lockLabel(*b), "Locked By:\r\nALPHA");
    beta->prompt->clear();
    QTest::keyClicks(b->txtStreet, " Suite 9");
    EXPECT_EQ(beta->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_NE(b->mode, app::Mode::Edit);
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).toString(), "ALPHA");
    b->cmdCancel_Click();

    // Unlock All Records frees it; the other workstation edits and saves it (posting it).
    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    beta->state.goToInvoice = app::GoToInvoice{counted, false};
    b->Activate();
    ASSERT_EQ(b->shownIndex(), counted);
    QTest::keyClicks(b->txtStreet, " Suite 9");
    ASSERT_EQ(b->mode, app::Mode::Edit);
    b->cmdSave_Click();
    ASSERT_EQ(b->mode, app::Mode::Browse) << beta->prompt->lastText().toStdString();
    EXPECT_EQ(clientBalance(db, "Birch"), cur("30"));

    QTest::keyClicks(a->txtComments, "mine");
    alpha->prompt->clear();
    a->cmdSave_Click();
    EXPECT_TRUE(alpha->prompt->lastText().startsWith("This record was changed on another workstation since you began"))
        << alpha->prompt->lastText().toStdString();
    EXPECT_TRUE(alpha->prompt->lastText().contains("Street")) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(a->mode, app::Mode::Add);
    EXPECT_EQ(a->txtComments->toPlainText(), "mine");
    EXPECT_EQ(a->txtStreet->text(), " Suite 9");
    EXPECT_EQ(db.scalar("SELECT Street FROM Invoices WHERE [Index] = ?", {counted}).toString(), " Suite 9");
    EXPECT_TRUE(db.scalar("SELECT Comment FROM Invoices WHERE [Index] = ?", {counted}).isNull());

    // Saved again, with the other's change in view: both stand, and the amount is posted once.
    a->cmdSave_Click();
    EXPECT_EQ(a->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(db.scalar("SELECT Street || '|' || Comment FROM Invoices WHERE [Index] = ?", {counted}).toString(),
              " Suite 9|mine");
    EXPECT_EQ(clientBalance(db, "Birch"), cur("30"));
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).isNull());
}

// An invoice whose client was deleted on another workstation while it was
// being added is not posted to no account: the save stores nothing and says
// why, the typing stays, and once the client is in the records again the
// next save posts it.
TEST_F(InvoiceScreen, AnInvoiceWhoseClientWasDeletedElsewhereIsNotSavedAndSaysSo)
{
    const qint64 counted = countedInvoice(db, "00009", "Birch", "0", "30");
    db.execute("UPDATE Invoices SET [Client Index] = (SELECT [Index] FROM Clients WHERE [Client Name] = 'Birch') "
               "WHERE [Index] = ?", {counted});
    auto a = open(*alpha);
    ASSERT_TRUE(a->ShowCountedInvoice(counted));
    QTest::keyClicks(a->txtComments, "note");
    beta->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] = 'Birch'");
    const QString before = dump(db);
    alpha->prompt->clear();
    a->cmdSave_Click();
    EXPECT_EQ(alpha->prompt->lastText(),
              "The client of this invoice has been deleted on another workstation, so the invoice cannot be posted to the "
              "client's account, and nothing has been saved. Choose the client again (or copy this one into the client "
              "records with the Clients button) and save again, or Cancel to drop it.");
    EXPECT_EQ(a->mode, app::Mode::Add);
    EXPECT_EQ(a->txtComments->toPlainText(), "note");
    EXPECT_EQ(dump(db), before);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Payments WHERE [Invoice Index] = ?", {counted}).toInt(), 0);

    beta->state.gDatabase->execute("INSERT INTO Clients ([Client Name], Balance) VALUES ('Birch', ?)", {m("5")});
    a->cmdSave_Click();
    EXPECT_EQ(a->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(clientBalance(db, "Birch"), cur("35"));
    EXPECT_EQ(db.scalar("SELECT [Client Name] FROM Payments WHERE [Invoice Index] = ?", {counted}).toString(), "Birch");
}

// An invoice never saved, still locked by this computer from a session that
// ended without its Cancel (the program was stopped): shown again after the
// restart, the stale lock goes and the flag shows at once, not first at the
// next timed re-read, which never comes with networking off.
TEST_F(InvoiceScreen, AnInvoiceNeverSavedIsFlaggedAtOnceAfterARestart)
{
    const qint64 counted = countedInvoice(db, "00052", "Birch", "0", "30");
    for (const char* networking : {"", "Disable"}) {
        SCOPED_TRACE(*networking ? "networking off" : "networking on");
        db.execute("UPDATE Invoices SET [Select] = 'ALPHA' WHERE [Index] = ?", {counted});
        alpha->state.gNetworking = networking;
        auto a = open(*alpha);
        for (int step = 0; step < 5 && a->shownIndex() != counted; ++step) a->cmdFindNext_Click();
        ASSERT_EQ(a->shownIndex(), counted);
        EXPECT_TRUE(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {counted}).isNull());
        EXPECT_EQ(lockLabel(*a), "Not Saved Yet:\r\nSave it first");
    }
    alpha->state.gNetworking.clear();
}

// The counting run's invoice whose Cancel was refused (another workstation
// had it ticked in its list after Unlock All Records) stays in the file, never
// saved: its amount is in no client's balance. Shown again, it is flagged as
// not saved, and Print and Send refuse it saying why and what to do, until
// its first save posts it. The refused Cancel names the holder as the user
// knows it, not by its row mark.
TEST_F(InvoiceScreen, AnInvoiceNeverSavedIsFlaggedAndNotPrintedOrSent)
{
    const qint64 counted = countedInvoice(db, "00052", "Birch", "0", "30");
    auto a = open(*alpha);
    ASSERT_TRUE(a->ShowCountedInvoice(counted));
    ASSERT_EQ(a->mode, app::Mode::Add);
    // Unlock All Records on workstation 2, which then ticks the invoice in its list.
    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    ASSERT_TRUE(data::RecordLocks(*beta->state.gDatabase, beta->state.identity).mark("Invoices", counted));
    alpha->prompt->clear();
    a->cmdCancel_Click();
    EXPECT_EQ(alpha->prompt->lastText(),
              "Invoice 00052 stays: another workstation is working on it now. Record is currently ticked in a list "
              "on another workstation.\n\nYour Cancel drops only what you typed.");
    ASSERT_EQ(a->mode, app::Mode::Browse);
    ASSERT_EQ(a->shownIndex(), counted);
    EXPECT_EQ(lockLabel(*a), "Ticked in a List\r\nElsewhere");
    // Workstation 2 closes its list; workstation 1 browses away and back to the invoice.
    ASSERT_TRUE(data::RecordLocks(*beta->state.gDatabase, beta->state.identity).unmark("Invoices", counted));
    a->cmdFindPrev_Click();
    ASSERT_NE(a->shownIndex(), counted);
    EXPECT_EQ(lockLabel(*a), "");
    for (int step = 0; step < 5 && a->shownIndex() != counted; ++step) a->cmdFindNext_Click();
    ASSERT_EQ(a->shownIndex(), counted);
    EXPECT_EQ(lockLabel(*a), "Not Saved Yet:\r\nSave it first");

    const struct {
        const char* command;
        std::function<void()> give;
        const char* told;
    } refused[] = {
        {"Print", [&] { a->cmdPrint_Click(); }, "printed, then print it."},
        {"Send", [&] { a->cmdSend_Click(); }, "sent, then send it."},
    };
    alpha->services->available << app::screens::frmPopupEmail;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.command);
        alpha->prompt->clear();
        alpha->services->reports.clear();
        alpha->services->dialogs.clear();
        r.give();
        EXPECT_EQ(alpha->prompt->lastText(),
                  QString("This invoice has not been saved yet, so its amount is not in the client's balance, and it "
                          "cannot be ") +
                      QString(r.told).replace(", then", ". Save it first (the first Save adds it to the client's "
                                                         "balance), then"));
        EXPECT_TRUE(alpha->services->reports.empty());
        EXPECT_TRUE(alpha->services->dialogs.empty());
    }

    // Its first save posts it: the flag goes, and it prints.
    QTest::keyClicks(a->txtComments, "saved");
    a->cmdSave_Click();
    ASSERT_EQ(a->mode, app::Mode::Browse) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(clientBalance(db, "Birch"), cur("30"));
    EXPECT_EQ(lockLabel(*a), "");
    alpha->services->reports.clear();
    a->cmdPrint_Click();
    EXPECT_EQ(alpha->services->reports.size(), 1u);
}

// A save or delete whose client row is held elsewhere names who holds it.
TEST_F(InvoiceScreen, AClientHeldElsewhereIsNamedWhenTheSaveOrDeleteCannotPost)
{
    struct Case {
        const char* holder;
        const char* told;
    };
    for (const Case c : {Case{"BETA", "currently locked by Computer: BETA."},
                         Case{"x-2222", "ticked in a list on another workstation."}}) {
        SCOPED_TRACE(c.holder);
        const QString text = QString("Unable to Update Client Account Information on Client Screen. The client's record is ") + c.told;
        // The delete's own words: nothing was deleted, and why it waits.
        const QString deleteText = QString("Nothing was deleted: the delete takes the invoice's amount off its client's "
                                           "Balance, and the client's record is ") +
                                   c.told + " Delete it again once the client's record is free.";
        auto s = open(*alpha);
        ASSERT_EQ(s->shownIndex(), first);
        db.execute("UPDATE Clients SET [Select] = ? WHERE [Client Name] = 'Acme'", {QString(c.holder)});
        const auto money = [&] {
            return db.scalar("SELECT group_concat(v, ' ') FROM (SELECT [Index] || ':' || coalesce(Comment, '') || ':' || "
                             "[Current Balance] AS v FROM Invoices UNION ALL SELECT Balance FROM Clients UNION ALL "
                             "SELECT Balance FROM Payments)").toString();
        };
        const QString before = money();
        QTest::keyClicks(s->txtComments, "x");
        alpha->prompt->clear();
        s->cmdSave_Click();
        EXPECT_EQ(alpha->prompt->lastText(), text);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        s->cmdCancel_Click();
        alpha->prompt->clear();
        alpha->prompt->answers.push_back(ui::Answer::Yes);
        s->cmdDelete_Click();
        EXPECT_EQ(alpha->prompt->lastText(), deleteText);
        EXPECT_EQ(money(), before);
        db.execute("UPDATE Clients SET [Select] = NULL");
    }
}

// A refused Save puts the focus where the user has to mend: into Invoice
// Number when the refusal is about the number (left blank, another invoice's,
// an archived invoice's), and leaves it where the user was for any other
// refusal, whose mend is not in that box.
TEST_F(InvoiceScreen, ARefusedSaveFocusesInvoiceNumberOnlyWhenTheNumberIsToBeMended)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name]) VALUES ('00077', "
               "'2024-01-05', 'Acme')");
    struct Case {
        const char* name;
        const char* number;   // typed into Invoice Number (none: left as it is)
        bool clientHeld;      // the client's row is held on another workstation
        const char* told;     // how the refusal begins
        bool intoNumber;      // the focus goes into Invoice Number
    };
    const Case cases[] = {
        {"the number left blank", "", false, "The Invoice Number Text Box cannot be left blank.", true},
        {"another invoice's number", "00002", false, "The Invoice Number already exists in the database.", true},
        {"an archived invoice's number", "00077", false, "The entered Invoice Number already exists in your Archive", true},
        {"the client held elsewhere", nullptr, true, "Unable to Update Client Account Information", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE Invoices SET [Select] = NULL");
        db.execute("UPDATE Clients SET [Select] = ?", {c.clientHeld ? QVariant("BETA") : QVariant()});
        auto s = open(*alpha);
        ASSERT_EQ(s->shownIndex(), first);
        if (c.number) {
            s->txtInvoice->setFocus();
            s->txtInvoice->selectAll();
            QTest::keyClick(s->txtInvoice, Qt::Key_Backspace);
            QTest::keyClicks(s->txtInvoice, c.number);
            ASSERT_EQ(s->txtInvoice->text(), c.number);
        }
        // The user goes on in Comments and saves from there.
        s->txtComments->setFocus();
        QTest::keyClicks(s->txtComments, "x");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        ASSERT_EQ(s->focusWidget(), s->txtComments);
        alpha->prompt->clear();
        s->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_TRUE(alpha->prompt->lastText().startsWith(c.told)) << alpha->prompt->lastText().toStdString();
        QWidget* expected = c.intoNumber ? static_cast<QWidget*>(s->txtInvoice) : static_cast<QWidget*>(s->txtComments);
        EXPECT_EQ(s->focusWidget(), expected)
            << "the focus is in " << (s->focusWidget() ? s->focusWidget()->objectName().toStdString() : "nothing");
        s->cmdCancel_Click();
    }
    db.execute("UPDATE Clients SET [Select] = NULL");
}

TEST_F(InvoiceScreen, CopiesTheClientAndArchivesTheInvoice)
{
    auto s = open(*alpha);
    s->cmdFindNext_Click();
    QTest::keyClicks(s->txtClient, "x");   // Birchx: a client not yet in the records
    ASSERT_EQ(s->mode, app::Mode::Edit);
    s->txtPhone->setText("555-0100");
    s->cmdClients_Click();
    EXPECT_EQ(billed, QStringList{"Birchx"});
    EXPECT_EQ(alpha->prompt->lastText(), "Record Successfully Copied");
    EXPECT_EQ(db.scalar("SELECT Phone FROM Clients WHERE [Client Name] = 'Birchx'").toString(), "555-0100");
    EXPECT_EQ(s->mode, app::Mode::Edit);   // the pop-up did not cancel the edit
    s->cmdCancel_Click();

    alpha->prompt->answers.push_back(ui::Answer::Yes);
    s->cmdArchive_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {second}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {second}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive WHERE [Invoice Number] = '00002'").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive").toInt(), 1);
    EXPECT_EQ(s->txtInvoice->text(), "00003");
}

// "Add Information to Clients Database" on a client held elsewhere says how
// it is held as the user knows it: a computer by its name, a tick in a list
// on another workstation as such (its mark names no computer), and nothing is copied.
TEST_F(InvoiceScreen, CopyingOntoAClientHeldElsewhereSaysHowItIsHeld)
{
    struct Case {
        const char* holder;
        const char* told;
    };
    const Case cases[] = {
        {"BETA", "Unable to update Client information. Record is currently locked by Computer: BETA."},
        {"x2222", "Unable to update Client information. Record is currently ticked in a list on another workstation."},
    };
    auto s = open(*alpha);
    s->cmdFindNext_Click();   // Birch's invoice
    ASSERT_EQ(s->txtClient->text(), "Birch");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        db.execute("UPDATE Clients SET [Select] = ?, Street = 'Old Road' WHERE [Client Name] = 'Birch'", {c.holder});
        s->txtStreet->setText("New Road");
        alpha->prompt->clear();
        alpha->prompt->answers = {ui::Answer::Ok};
        s->cmdClients_Click();
        EXPECT_EQ(alpha->prompt->lastText(), c.told) << alpha->prompt->texts().join(" / ").toStdString();
        EXPECT_EQ(db.scalar("SELECT Street FROM Clients WHERE [Client Name] = 'Birch'").toString(), "Old Road");
        EXPECT_TRUE(billed.isEmpty());
        s->cmdCancel_Click();
    }
    db.execute("UPDATE Clients SET [Select] = NULL");
}

// "+" on a new invoice whose typed items the file will not take stops there:
// the failure is told once, no row is added and the typed cells stay.
TEST_F(InvoiceScreen, AnItemAddAfterARefusedWriteStopsWithTheTypedCells)
{
    auto s = open(*alpha);
    s->cmdAdd_Click();
    ASSERT_EQ(s->mode, app::Mode::Add);
    ASSERT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);
    setCell(s->MSFlexGrid1, 0, 6, "T1");
    {
        auto refused = testing_support::FailingStatements::writes(env.dbPath(), "InvoiceItems", "Item ID");
        alpha->prompt->clear();
        s->cmdInsert_Click();
        ASSERT_EQ(alpha->prompt->shown.size(), 1u) << alpha->prompt->texts().join("|").toStdString();
        EXPECT_TRUE(alpha->prompt->lastText().startsWith("An error has been encountered, please try again\n\n"));
        EXPECT_TRUE(alpha->prompt->lastText().contains(testing_support::FailingStatements::kRefusal));
    }
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 6), "T1");
    // Once the file takes writes again "+" adds the one row.
    s->cmdInsert_Click();
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 2);
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 6), "T1");
}

TEST_F(InvoiceScreen, EditWithItemChangesUndoneByCancel)
{
    auto s = open(*alpha);
    s->cmdInsert_Click();   // starts the edit and adds a row
    ASSERT_EQ(s->mode, app::Mode::Edit);
    ASSERT_EQ(s->MSFlexGrid1->model()->rowCount(), 2);
    setCell(s->MSFlexGrid1, 0, 8, "abc");
    EXPECT_EQ(alpha->prompt->lastText(), "The value of 'abc' is not a valid currency format.");
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, 8), "$100.00");
    s->MSFlexGrid1->selectRow(0);
    s->cmdDeleteItem_Click();
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);
    EXPECT_EQ(s->lblSubTotal->text(), "$0.00");
    s->cmdCancel_Click();
    const auto rows = db.rows("SELECT [Item ID], [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ?", {first});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "A1");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0);
}

// Another workstation's change to an item cell this edit left alone is shown
// in the grid once told, as a header box shows it: the next Save keeps what
// the user typed in the cells they typed into, and theirs in the rest, never
// the old value the grid showed before.
TEST_F(InvoiceScreen, AnItemCellChangedElsewhereIsKeptBesideTheCellsTypedHere)
{
    auto s = open(*alpha);
    setCell(s->MSFlexGrid1, 0, kUnitPriceColumn, "150");
    ASSERT_EQ(s->mode, app::Mode::Edit);

    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    db.execute("UPDATE InvoiceItems SET [Item Description] = 'Letter uno' WHERE [Invoice Index] = ?", {first});
    alpha->prompt->clear();
    s->cmdInsert_Click();   // told of the change; no row added
    ASSERT_EQ(alpha->prompt->shown.size(), 1u) << alpha->prompt->texts().join("|").toStdString();
    EXPECT_TRUE(alpha->prompt->lastText().contains("Description of item A1")) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 1);
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, kDescriptionColumn), "Letter uno");
    EXPECT_EQ(cellShown(s->MSFlexGrid1, 0, kUnitPriceColumn), "$150.00");

    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << alpha->prompt->texts().join("|").toStdString();
    const auto rows = db.rows("SELECT [Item Description], [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ?", {first});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "Letter uno");
    EXPECT_EQ(invoices::storedMoney(rows[0][1]), cur("150"));
}

// An edit's item changes are undone by its Cancel after Unlock All Records
// on another workstation too: the undo copy keeps its key, and no copy row
// is left behind.
TEST_F(InvoiceScreen, AnEditsCancelAfterUnlockAllRecordsStillPutsTheItemsBack)
{
    auto s = open(*alpha);
    s->cmdInsert_Click();   // starts the edit (the undo copy taken) and adds a row
    ASSERT_EQ(s->mode, app::Mode::Edit);
    setCell(s->MSFlexGrid1, 0, 8, "55");
    ASSERT_EQ(cellShown(s->MSFlexGrid1, 0, 8), "$55.00");

    data::RecordLocks::unlockAll(*beta->state.gDatabase);
    db.execute("UPDATE Invoices SET City = 'Leeds' WHERE [Index] = ?", {first});
    // The save takes the lock back and shows the other's change first.
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Edit);
    ASSERT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {first}).toString(), "ALPHA");
    s->cmdCancel_Click();
    const auto rows = db.rows("SELECT [Item ID], [Unit Price] FROM InvoiceItems WHERE [Invoice Index] = ?", {first});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "A1");
    EXPECT_EQ(invoices::storedMoney(rows[0][1]), cur("100"));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0);
}

// A payment this workstation's own payment pop-up applied to the invoice it
// is editing (Unlock All Records cleared the edit's lock, so the pop-up was
// let through) is named at the save as a payment applied, never as a change
// "on another workstation"; another workstation's change is still named as
// one, a Payment typed and saved on its invoice screen too, which books no
// payment. Each on an invoice of its own, with no payment applied before the
// edit began or with one (so the one applied meanwhile is not its first).
TEST_F(InvoiceScreen, APaymentAppliedHereIsNamedAsAPaymentNotAnotherWorkstation)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    enum class Meanwhile { PaymentAppliedHere, CommentSavedThere, PaymentTypedThere };
    const std::string applied = "This invoice's lock was cleared and a payment was applied to it since you began. What changed: ";
    const std::string unlocked = "The lock this edit held on the record was cleared meanwhile (by Unlock All Records, or by "
                                 "another workstation's save of the record), and the record was changed since you began: ";
    struct Case {
        const char* name;
        Meanwhile did;
        bool paidBefore;    // a payment of $5.00 was applied before the edit began
        std::string begins; // how the save's message begins
        const char* names;  // a change it names
    };
    const Case cases[] = {
        {"a payment applied from this workstation", Meanwhile::PaymentAppliedHere, false, applied,
         "Payment is now \"$10.00\""},
        {"a comment saved on another workstation", Meanwhile::CommentSavedThere, false, unlocked,
         "Comments is now \"from beta\""},
        {"a Payment typed and saved on another workstation, none ever applied", Meanwhile::PaymentTypedThere, false,
         unlocked, "Payment is now \"$10.00\""},
        {"a payment applied from this workstation, not the invoice's first", Meanwhile::PaymentAppliedHere, true, applied,
         "Payment is now \"$15.00\""},
        {"a Payment typed and saved on another workstation, one applied before the edit", Meanwhile::PaymentTypedThere,
         true, unlocked, "Payment is now \"$15.00\""},
    };
    const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    const auto pay = [&](qint64 invoice, const char* amount) {
        return payments::PaymentPosting(alpha->state.gDatabase, alpha->state.identity)
            .apply(payment_test::newPayment(acme, invoice, amount, QDate(2024, 5, 1)))
            .ok();
    };
    int number = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db.execute("UPDATE Invoices SET [Select] = NULL");
        const qint64 inv = insertInvoice(db, QString("000%1").arg(number++), "Acme", m("0"), m("100"), m("0"), m("0"), m("100"));
        insertItem(db, inv, "A1", "100", "0");
        if (c.paidBefore) ASSERT_TRUE(pay(inv, "5"));
        alpha->state.goToInvoice = app::GoToInvoice{inv, false};
        auto s = open(*alpha);
        ASSERT_EQ(s->shownIndex(), inv);
        s->txtCity->setFocus();
        QTest::keyClicks(s->txtCity, "Leeds");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        data::RecordLocks::unlockAll(*alpha->state.gDatabase);
        switch (c.did) {
        case Meanwhile::PaymentAppliedHere: ASSERT_TRUE(pay(inv, "10")); break;
        case Meanwhile::CommentSavedThere:
            beta->state.gDatabase->execute("UPDATE Invoices SET Comment = 'from beta' WHERE [Index] = ?", {inv});
            break;
        case Meanwhile::PaymentTypedThere:
            beta->state.gDatabase->execute("UPDATE Invoices SET Payment = ? WHERE [Index] = ?",
                                           {c.paidBefore ? m("15") : m("10"), inv});
            break;
        }
        alpha->prompt->clear();
        s->cmdSave_Click();
        const std::string told = alpha->prompt->lastText().toStdString();
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(told.rfind(c.begins, 0), 0u) << told;
        EXPECT_NE(told.find(c.names), std::string::npos) << told;
        if (c.did == Meanwhile::PaymentAppliedHere) EXPECT_EQ(told.find("another workstation"), std::string::npos) << told;
        s->cmdCancel_Click();
    }
}

TEST_F(InvoiceScreen, Screenshot)
{
    auto s = open(*alpha);
    s->resize(ui::tw(9675), ui::tw(7400));
    ASSERT_TRUE(testing_support::keepPicture(*s, "frmInvoice.png"));
}

// Each caption of the two information frames ends short of the box to its
// right, on both the invoice screen and its archive twin.
TEST_F(InvoiceScreen, CaptionsStandClearOfTheirBoxes)
{
    for (const InvoiceTables& tables : {InvoiceTables::current(), InvoiceTables::archive()}) {
        frmInvoice s(alpha->state, tables);
        s.show();
        QCoreApplication::processEvents();
        int checked = 0;
        for (const char* frameName : {"fmMyInfo", "fmClientInfo"}) {
            auto* frame = s.findChild<QWidget*>(frameName);
            ASSERT_TRUE(frame) << frameName;
            for (const QLabel* caption : frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                const QLineEdit* box = nullptr;   // the nearest box to the caption's right on its line
                for (const QLineEdit* e : frame->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
                    if (e->x() >= caption->x() && std::abs(e->y() - caption->y()) < caption->height()
                        && (!box || e->x() < box->x()))
                        box = e;
                if (!box || caption->text().isEmpty()) continue;
                const int textEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
                EXPECT_GE(box->x() - textEnd, 4) << frameName << " " << caption->text().toStdString();
                ++checked;
            }
        }
        EXPECT_EQ(checked, 17);
    }
}

TEST_F(InvoiceScreen, ArchiveTwinEditsArchivedInvoicesWithoutPosting)
{
    const qint64 archived = [&] {
        db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name], [Previous Balance], SubTotal, Tax, "
                   "Payment, [Current Balance]) VALUES ('A-7', 'Acme', ?, ?, ?, ?, ?)",
                   {m("0"), m("10"), m("0"), m("0"), m("10")});
        return db.lastInsertId();
    }();
    db.execute("INSERT INTO InvoiceItemsArchive ([Invoice Index], [Item ID], [Unit Price], [Tx%]) VALUES (?, 'old', ?, 0)",
               {archived, m("10")});
    frmInvoice s(alpha->state, InvoiceTables::archive());
    s.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.objectName(), "frmInvoiceArchive");
    EXPECT_EQ(s.txtInvoice->text(), "A-7");
    ASSERT_EQ(s.MSFlexGrid1->model()->rowCount(), 1);
    setCell(s.MSFlexGrid1, 0, 8, "12");
    ASSERT_EQ(s.mode, app::Mode::Edit);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp WHERE [Select] = 'InvoiceItemsArchive:1111'").toInt(), 1);
    s.cmdSave_Click();
    EXPECT_EQ(s.mode, app::Mode::Browse);
    EXPECT_EQ(money(db, "SELECT SubTotal FROM InvoicesArchive WHERE [Index] = ?", {archived}), cur("12"));
    EXPECT_EQ(clientBalance(db, "Acme"), cur("100"));   // nothing posted from the archive
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0);
}

TEST_F(InvoiceScreen, NumberPickerPagesThroughALongList)
{
    for (int i = 4; i <= 40; ++i)
        insertInvoice(db, QString("%1").arg(i, 5, 10, QChar('0')), "Acme", m("0"), m("1"), m("0"), m("0"), m("1"));
    auto s = open(*alpha);
    s->cmdOpenGrid_Click();
    ASSERT_TRUE(s->gridDropDown->isVisible());
    EXPECT_TRUE(s->VScroll1->isVisible());
    EXPECT_EQ(s->VScroll1->maximum(), 26);   // 40 invoices, 14 in view
    EXPECT_EQ(s->gridDropDown->item(1, 1)->text(), "00001");
    s->gridDropDown->setCurrentCell(14, 1);
    s->gridDropDown->setCurrentCell(15, 1);   // Down from the lowest row in view moves the page by one
    EXPECT_EQ(s->gridDropDown->item(1, 1)->text(), "00002");
    EXPECT_EQ(s->gridDropDown->currentRow(), 14);
    EXPECT_EQ(s->VScroll1->value(), 1);
    s->VScroll1->setValue(26);   // the last page
    EXPECT_EQ(s->gridDropDown->item(1, 1)->text(), "00027");
    s->gridDropDown_Click(14);
    EXPECT_EQ(s->txtInvoice->text(), "00040");
    EXPECT_EQ(s->recordset()->bookmark(), s->shownIndex());
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

TEST_F(InvoiceScreen, NumberPickerKeysPageByFourteenAndSkipTheSpacers)
{
    for (int i = 4; i <= 40; ++i)
        insertInvoice(db, QString("%1").arg(i, 5, 10, QChar('0')), "Acme", m("0"), m("1"), m("0"), m("0"), m("1"));
    auto s = open(*alpha);
    s->show();
    s->cmdOpenGrid_Click();
    QTableWidget* g = s->gridDropDown;
    ASSERT_TRUE(g->isVisible());
    auto chosen = [g] { return g->item(g->currentRow(), 1)->text(); };
    ASSERT_EQ(chosen(), "00001");
    // Up from the first record of the first page: the spacer above it goes, the first record stays chosen.
    QTest::keyClick(g, Qt::Key_Up);
    EXPECT_EQ(chosen(), "00001");
    EXPECT_EQ(g->item(g->rowAt(1), 1)->text(), "00001");
    // Page Down: a page of fourteen at a time, the last record in view chosen, to the last
    // record, never onto the spacer below; Page Up: the first record in view.
    for (const char* expected : {"00028", "00040", "00040"}) {
        QTest::keyClick(g, Qt::Key_PageDown);
        EXPECT_EQ(chosen(), expected);
    }
    EXPECT_EQ(s->VScroll1->value(), s->VScroll1->maximum());
    for (const char* expected : {"00013", "00001", "00001"}) {
        QTest::keyClick(g, Qt::Key_PageUp);
        EXPECT_EQ(chosen(), expected);
    }
    QTest::keyClick(g, Qt::Key_PageDown);
    s->gridDropDown_Click(g->currentRow());
    EXPECT_EQ(s->txtInvoice->text(), "00028");
}

TEST_F(InvoiceScreen, ReportChoiceAndTimedRefresh)
{
    QDir().mkpath(env.folder() + "/Data Reports/Invoices");
    for (const char* f : {"Special.rpt", "Notes.txt", "Other.RPT", "readme.doc"}) {
        QFile file(env.folder() + "/Data Reports/Invoices/" + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    alpha->settings->write("Reports", "Dictalyne", "DataReportsInvoices", "Gone.rpt");
    auto a = open(*alpha);
    ASSERT_EQ(a->gridReports->rowCount(), 4);
    EXPECT_EQ(a->gridReports->item(0, 0)->text(), "Invoices.dsr");
    EXPECT_EQ(alpha->settings->read("Reports", "Dictalyne", "DataReportsInvoices"), "Invoices.dsr");
    EXPECT_EQ(a->cmdPrint->toolTip(), "Print Invoices.dsr");
    int special = -1;
    for (int r = 0; r < a->gridReports->rowCount(); ++r)
        if (a->gridReports->item(r, 0)->text() == "Special.rpt") special = r;
    ASSERT_GE(special, 2);
    a->cmdPrintPopup->click();
    QTest::mouseClick(a->gridReports->viewport(), Qt::LeftButton, {},
                      a->gridReports->visualItemRect(a->gridReports->item(special, 0)).center());
    EXPECT_EQ(a->cmdPrint->toolTip(), "Print Special.rpt");
    a->cmdPrint_Click();
    EXPECT_EQ(printed().last(), "Special.rpt {Invoices.Index} = " + QString::number(first));
    // A layout the user put into the report folder runs from there; a text
    // choice, or a layout gone from the folder since, prints nothing and says so.
    EXPECT_EQ(shownOn->services->reports.back().layoutPath, env.folder() + "/Data Reports/Invoices/Special.rpt");
    for (const char* refused : {"Notes.txt", "Gone.rpt"}) {
        SCOPED_TRACE(refused);
        alpha->settings->write("Reports", "Dictalyne", "DataReportsInvoices", refused);
        const auto before = shownOn->services->reports.size();
        alpha->prompt->clear();
        a->cmdPrint_Click();
        EXPECT_EQ(shownOn->services->reports.size(), before);
        EXPECT_EQ(alpha->prompt->texts(), QStringList{"Error Printing Report."});
    }

    // Another workstation changes the comment: the next tick shows it; with networking off nothing moves.
    beta->state.gDatabase->execute("UPDATE Invoices SET Comment = 'Paid by cheque' WHERE [Index] = ?", {first});
    alpha->state.gNetworking = "Disable";
    a->TimerTick();
    EXPECT_EQ(a->txtComments->toPlainText(), "");
    alpha->state.gNetworking = "";
    a->TimerTick();
    EXPECT_EQ(a->txtComments->toPlainText(), "Paid by cheque");
    EXPECT_EQ(a->mode, app::Mode::Browse);
}

// A change another workstation saved is named by the caption the user reads
// on the screen: the comment box's, "Comments", not its column's name.
TEST_F(InvoiceScreen, AChangedCommentIsNamedByItsCaption)
{
    auto a = open(*alpha);
    ASSERT_EQ(a->shownIndex(), first);
    beta->state.gDatabase->execute("UPDATE Invoices SET Comment = 'Paid by cheque' WHERE [Index] = ?", {first});
    alpha->prompt->clear();
    alpha->prompt->answers = {ui::Answer::Yes, ui::Answer::No};
    a->cmdDelete_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {first}).toInt(), 1);
    const QString told = alpha->prompt->texts().join("|");
    EXPECT_TRUE(told.contains("since it was shown: Comments changed from nothing to \"Paid by cheque\""))
        << told.toStdString();
}

TEST_F(InvoiceScreen, AltKeysFollowTheMode)
{
    auto s = open(*alpha);
    QTest::keyClick(s->txtCity, Qt::Key_S, Qt::AltModifier);   // browsing: nothing to save
    EXPECT_EQ(s->mode, app::Mode::Browse);
    QTest::keyClick(s->txtCity, Qt::Key_X, Qt::AltModifier);   // next invoice
    EXPECT_EQ(s->shownIndex(), second);
    QTest::keyClicks(s->txtCity, "Oslo");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    QTest::keyClick(s->txtCity, Qt::Key_D, Qt::AltModifier);   // no delete during an edit
    QTest::keyClick(s->txtCity, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT City FROM Invoices WHERE [Index] = ?", {second}).toString(), "Oslo");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices").toInt(), 3);
}

// Which buttons each mode shows and enables, and what the date button does:
// shows the calendar on today, hides it again with the focus in the date box;
// a date picked while browsing starts the edit.
TEST_F(InvoiceScreen, ButtonSetsFollowTheModeAndTheDateButtonShowsAndHidesTheCalendar)
{
    auto s = open(*alpha);
    const auto buttons = [&s] {
        QStringList out;
        for (QPushButton* b : s->findChildren<QPushButton*>()) {
            if (b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
            if (b->isVisible()) out << b->objectName() + (b->isEnabled() ? "" : "(off)");
        }
        out.sort();
        return out.join(" ").toStdString();
    };
    EXPECT_EQ(buttons(), "cmdAdd cmdArchive cmdClients cmdClose cmdDateOpen cmdDelete cmdDeleteItem cmdEmail "
                         "cmdFindNext cmdFindPrev cmdGrid(off) cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint "
                         "cmdPrintPopup cmdSend");
    QTest::keyClicks(s->txtCity, "Oslo");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(buttons(), "cmdArchive(off) cmdCancel cmdClients cmdDateOpen cmdDelete(off) cmdDeleteItem cmdEmail "
                         "cmdFindNext(off) cmdFindPrev(off) cmdGrid(off) cmdHelp cmdInsert cmdOpenGrid cmdOpenGrid2 cmdPrint(off) "
                         "cmdPrintPopup cmdSave cmdSend(off)");
    s->cmdCancel_Click();
    s->cmdAdd_Click();
    ASSERT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(buttons(), "cmdArchive(off) cmdCancel cmdClients cmdDateOpen cmdDelete(off) cmdDeleteItem cmdEmail "
                         "cmdFindNext(off) cmdFindPrev(off) cmdGrid(off) cmdHelp(off) cmdInsert cmdOpenGrid cmdOpenGrid2 "
                         "cmdPrint(off) cmdPrintPopup cmdSave cmdSend(off)");
    s->cmdCancel_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse);

    QTest::mouseClick(s->cmdDateOpen, Qt::LeftButton);
    ASSERT_TRUE(s->mvwDate->isVisible());
    EXPECT_EQ(s->mvwDate->selectedDate(), QDate::currentDate());
    EXPECT_TRUE(s->cmdDateOpen->isVisible());
    QTest::mouseClick(s->cmdDateOpen, Qt::LeftButton);
    EXPECT_FALSE(s->mvwDate->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s->txtDate);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    // Picking the date the invoice already has starts nothing.
    QTest::mouseClick(s->cmdDateOpen, Qt::LeftButton);
    emit s->mvwDate->clicked(QDate(2024, 3, 1));
    EXPECT_FALSE(s->mvwDate->isVisible());
    EXPECT_EQ(s->txtDate->text(), ui::dateText(QDate(2024, 3, 1)));
    EXPECT_EQ(QApplication::focusWidget(), s->txtDate);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    QTest::mouseClick(s->cmdDateOpen, Qt::LeftButton);
    const QDate picked(2024, 5, 2);
    s->mvwDate->setSelectedDate(picked);
    emit s->mvwDate->clicked(picked);
    EXPECT_FALSE(s->mvwDate->isVisible());
    EXPECT_EQ(s->txtDate->text(), ui::dateText(picked));
    EXPECT_EQ(QApplication::focusWidget(), s->txtDate);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    s->cmdCancel_Click();
}

// The lock flag and its shadow keep their places on the invoice frame
// however often the flag is shown, on both invoice screens.
TEST_F(InvoiceScreen, TheLockFlagsShadowStaysWherePlaced)
{
    for (const auto& tables : {InvoiceTables::current(), InvoiceTables::archive()}) {
        SCOPED_TRACE(tables.invoices.toStdString());
        if (tables.invoices == InvoiceTables::archive().invoices)
            db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Client Name]) VALUES ('A0001', 'Acme')");
        auto s = std::make_unique<frmInvoice>(alpha->state, tables);
        s->show();
        QCoreApplication::processEvents();
        // The archived invoice's flag stands a little further left.
        const bool archive = tables.invoices == InvoiceTables::archive().invoices;
        const QRect label(ui::tw(archive ? 6915 : 6960), ui::tw(150), ui::tw(1815), ui::tw(405));
        const QRect shadow(ui::tw(archive ? 6960 : 7005), ui::tw(270), ui::tw(1815), ui::tw(375));
        s->txtComments->setFocus();
        QTest::keyClicks(s->txtComments, "x");
        ASSERT_EQ(s->mode, app::Mode::Edit);
        ASSERT_TRUE(s->lblStatus()->isVisible());
        EXPECT_EQ(s->lblStatus()->geometry(), label);
        EXPECT_EQ(s->lblStatusBkgd()->geometry(), shadow);
        s->cmdCancel_Click();
        QTest::keyClicks(s->txtComments, "y");
        EXPECT_EQ(s->lblStatusBkgd()->geometry(), shadow);
        s->cmdCancel_Click();
    }
}

TEST_F(InvoiceScreen, AnInvoiceHeldElsewhereRefusesArchiveAndItemsWithTheHolder)
{
    auto s = open(*alpha);
    ASSERT_EQ(s->shownIndex(), first);
    db.execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {first});
    const auto items = [&] { return db.scalar("SELECT COUNT(*) FROM InvoiceItems WHERE [Invoice Index] = ?", {first}).toInt(); };
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"Archive", [&] { s->cmdArchive_Click(); }},
        {"Insert", [&] { s->cmdInsert_Click(); }},
        {"Delete item",
         [&] {
             s->MSFlexGrid1->selectRow(0);
             s->cmdDeleteItem_Click();
         }},
    };
    for (const auto& [name, press] : commands) {
        SCOPED_TRACE(name);
        alpha->prompt->clear();
        press();
        ASSERT_EQ(alpha->prompt->shown.size(), 1u);
        EXPECT_EQ(alpha->prompt->lastText(), "Record is currently locked by Computer: BETA.");
        EXPECT_EQ(alpha->prompt->lastTitle(), ui::kTitle);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(items(), 1);
        EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Invoices WHERE [Index] = ?", {first}).toInt(), 1);
    }
}

TEST_F(InvoiceScreen, ARefusedDateShowsTheStoredOneAgainAndTheListOpensFocused)
{
    alpha->services->available << app::screens::GridInvoice;
    QLineEdit list;
    alpha->services->onScreen = [&](const QString&, const app::GoTo&) { return &list; };
    auto s = open(*alpha);
    ASSERT_EQ(s->shownIndex(), first);

    s->txtDate->setFocus();
    s->txtDate->selectAll();
    QTest::keyClicks(s->txtDate, "99/99/2024");
    QTest::keyClick(s->txtDate, Qt::Key_Return);
    EXPECT_EQ(alpha->prompt->lastText(), "Date entry of '99/99/2024' is not a valid date format.");
    EXPECT_EQ(s->txtDate->text(), ui::dateText(QDate(2024, 3, 1)));
    EXPECT_EQ(s->focusWidget(), s->txtDate);
    s->cmdCancel_Click();

    ASSERT_TRUE(s->cmdGrid->isEnabled());
    QTest::mouseClick(s->cmdGrid, Qt::LeftButton);
    ASSERT_EQ(alpha->services->screens.size(), 1u);
    EXPECT_EQ(alpha->services->screens[0].first, app::screens::GridInvoice);
    EXPECT_EQ(list.focusWidget(), &list);
}

// A money box left with something that is no amount (or too large an amount)
// shows the stored amount again, as the invoice showed it, and keeps the
// focus; while adding it is emptied. In every region, for four-decimal
// amounts and amounts near the largest.
TEST_F(InvoiceScreen, ARefusedAmountShowsTheStoredOneAgainInEveryRegion)
{
    // On the third invoice, which has no items, so that its totals stay within the largest amount.
    // An amount stored as nothing shows as 0 and is put back so.
    const std::pair<const char*, const char*> amounts[] = {{"1234.5678", "-0.0001"},
                                                            {"922337203685477.5807", "0.0001"},
                                                            {"-922337203685477.5807", "-0.0001"},
                                                            {"0", nullptr}};
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        for (const auto& [prev, pay] : amounts) {
            SCOPED_TRACE(prev);
            db.execute("UPDATE Invoices SET [Previous Balance] = ?, Payment = ? WHERE [Index] = ?",
                       {m(prev), pay ? m(pay) : QVariant(), third});
            auto s = open(*alpha);
            s->cmdFindNext_Click();
            s->cmdFindNext_Click();
            ASSERT_EQ(s->shownIndex(), third);
            for (QLineEdit* box : {s->txtPrevBalance, s->txtPayment}) {
                SCOPED_TRACE(box->objectName().toStdString());
                const QString shown = box->text();
                // Both with every decimal they keep.
                EXPECT_EQ(shown, cur(box == s->txtPayment ? (pay ? pay : "0") : prev).formatAsKept());
                // Past the largest amount in the fifteen characters Previous Balance takes.
                for (const QString& typed : {QString("12x"), QString("999999999999999")}) {
                    alpha->prompt->clear();
                    box->setFocus();
                    box->selectAll();
                    QTest::keyClicks(box, typed);
                    QTest::keyClick(box, Qt::Key_Return);
                    ASSERT_EQ(alpha->prompt->shown.size(), 1u);
                    EXPECT_TRUE(alpha->prompt->lastText().contains("'" + typed + "'")) << alpha->prompt->lastText().toStdString();
                    EXPECT_EQ(box->text(), shown);
                    EXPECT_EQ(s->focusWidget(), box);
                    EXPECT_EQ(s->mode, app::Mode::Edit);
                }
                s->cmdCancel_Click();
                EXPECT_EQ(box->text(), shown);
            }
            // While adding there is no stored amount: the box is emptied.
            s->cmdAdd_Click();
            ASSERT_EQ(s->mode, app::Mode::Add);
            s->txtPayment->setFocus();
            s->txtPayment->selectAll();
            QTest::keyClicks(s->txtPayment, "12x");
            QTest::keyClick(s->txtPayment, Qt::Key_Return);
            EXPECT_EQ(s->txtPayment->text(), "");
            EXPECT_EQ(s->focusWidget(), s->txtPayment);
            s->cmdCancel_Click();
        }
    });
}

// An invoice another workstation deleted while it was shown: the Archive says
// so and shows the invoice that followed it, instead of an error that leaves
// the gone invoice on the screen.
TEST_F(InvoiceScreen, ArchivingAnInvoiceDeletedElsewhereSaysSoAndShowsTheNext)
{
    auto s = open(*alpha);
    ASSERT_EQ(s->shownIndex(), first);
    beta->state.gDatabase->execute("DELETE FROM InvoiceItems WHERE [Invoice Index] = ?", {first});
    beta->state.gDatabase->execute("DELETE FROM Invoices WHERE [Index] = ?", {first});
    alpha->prompt->clear();
    alpha->prompt->answers.push_back(ui::Answer::Yes);
    s->cmdArchive_Click();
    ASSERT_EQ(alpha->prompt->shown.size(), 2u);
    EXPECT_EQ(alpha->prompt->lastText(), "Record has been deleted or archived by another user.");
    EXPECT_EQ(alpha->prompt->lastTitle(), ui::kTitle);
    EXPECT_EQ(s->shownIndex(), second);
    EXPECT_EQ(s->txtInvoice->text(), "00002");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 0);
}

// An invoice whose balance would pass the largest amount (a Previous Balance
// near it and items on top) is shown and its totals worked out without a
// failure escaping the screen; its save is refused with the amount's message
// and changes nothing.
TEST_F(InvoiceScreen, AnInvoiceWhoseBalancePassesTheLargestAmountIsShownAndItsSaveRefused)
{
    db.execute("UPDATE Invoices SET [Previous Balance] = ? WHERE [Index] = ?", {m("922337203685477.5807"), first});
    // The file without the edit's undo copy of the items, which outlives a cancel.
    const auto stored = [this] {
        QString d = dump(db);
        const qsizetype from = d.indexOf("## InvoiceItemsTemp\n"), to = d.indexOf("## InvoicesUnposted");
        return d.remove(from, to - from).toStdString();
    };
    const std::string before = stored();
    std::unique_ptr<frmInvoice> s;
    ASSERT_NO_THROW(s = open(*alpha));
    ASSERT_EQ(s->shownIndex(), first);
    EXPECT_EQ(s->lblSubTotal->text(), ui::moneyText(cur("100")));
    s->txtComments->setFocus();
    QTest::keyClicks(s->txtComments, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    alpha->prompt->clear();
    ASSERT_NO_THROW(s->cmdSave_Click());
    EXPECT_TRUE(alpha->prompt->lastText().contains(data::amountTooLargeText())) << alpha->prompt->lastText().toStdString();
    EXPECT_EQ(s->mode, app::Mode::Edit);   // the typed values stay to be mended
    s->cmdCancel_Click();
    EXPECT_EQ(stored(), before);
    // Another invoice shows its own figures again.
    ASSERT_NO_THROW(s->cmdFindNext_Click());
    EXPECT_EQ(s->lblCurrentBalance->text(), ui::moneyText(cur("20")));
}

// An invoice moved to another client on another workstation shows that client
// at the next tick; an edit saved after it files the invoice, its items and its
// payment row under that client's index, not the one the screen showed before
// (an account history joins payments to clients by it).
TEST_F(InvoiceScreen, AClientChangedElsewhereIsTheClientAnEditSavesUnder)
{
    const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    const qint64 birch = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Birch'").toLongLong();
    db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Client Name] = 'Acme'", {acme});
    db.execute("UPDATE Invoices SET [Client Index] = ? WHERE [Client Name] = 'Birch'", {birch});
    auto a = open(*alpha);
    ASSERT_EQ(a->shownIndex(), first);
    beta->state.gDatabase->execute("UPDATE Invoices SET [Client Name] = 'Birch', [Client Index] = ? WHERE [Index] = ?",
                                   {birch, first});
    a->TimerTick();
    ASSERT_EQ(a->txtClient->text(), "Birch");
    QTest::keyClicks(a->txtCity, "Oslo");
    ASSERT_EQ(a->mode, app::Mode::Edit);
    a->cmdSave_Click();
    ASSERT_EQ(a->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM Invoices WHERE [Index] = ?", {first}).toLongLong(), birch);
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM Payments WHERE [Invoice Index] = ?", {first}).toLongLong(), birch);
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM InvoiceItems WHERE [Invoice Index] = ?", {first}).toLongLong(), birch);
}

// An invoice this workstation has ticked in a list is free here: moving onto
// it from an invoice another computer holds no longer shows that computer as
// its holder.
TEST_F(InvoiceScreen, AnInvoiceTickedHereShowsNoOtherHolder)
{
    db.execute("UPDATE Invoices SET [Select] = 'BETA' WHERE [Index] = ?", {first});
    db.execute("UPDATE Invoices SET [Select] = ? WHERE [Index] = ?", {alpha->state.identity.rowMark(), second});
    auto a = open(*alpha);
    ASSERT_EQ(a->shownIndex(), first);
    EXPECT_EQ(lockLabel(*a), "Locked By:\r\nBETA");
    a->cmdFindNext_Click();
    ASSERT_EQ(a->shownIndex(), second);
    EXPECT_EQ(lockLabel(*a), "");
    a->TimerTick();
    EXPECT_EQ(lockLabel(*a), "");
    // It is free to edit here, and the mark stays until the edit takes the lock.
    EXPECT_EQ(db.scalar("SELECT [Select] FROM Invoices WHERE [Index] = ?", {second}).toString(), alpha->state.identity.rowMark());
    QTest::keyClicks(a->txtCity, "x");
    EXPECT_EQ(a->mode, app::Mode::Edit);
    EXPECT_EQ(lockLabel(*a), "Edit Record");
    a->cmdCancel_Click();
}

// A Cancel of an add removes the new invoice, unless another workstation
// took it meanwhile: one saved there (its amount in the client's account), or
// one being edited there, stays, and the Cancel says why.
TEST_F(InvoiceScreen, ACancelledAddThatAnotherWorkstationTookStaysAndSaysWhy)
{
    struct Case {
        const char* name;
        bool saved;   // saved there; else held there
        const char* told;
    };
    for (const Case c : {Case{"saved on another workstation", true, "another workstation saved it after you began it"},
                         Case{"held by another workstation", false, "another workstation is working on it now"}}) {
        SCOPED_TRACE(c.name);
        db.execute("DELETE FROM Invoices WHERE [Invoice Number] NOT IN ('00001', '00002', '00003')");
        auto a = open(*alpha);
        a->cmdAdd_Click();
        ASSERT_EQ(a->mode, app::Mode::Add);
        const qint64 added = a->shownIndex();
        const QString number = a->txtInvoice->text();
        ASSERT_TRUE(beta->state.locks().takeLock("Invoices", added));
        if (c.saved) {
            InvoicePosting theirs(beta->state.gDatabase, beta->state.identity);
            ASSERT_EQ(theirs.save(added, false, header(number, "Birch", std::nullopt, cur("0")), {ItemLine{0, "B9", "Proofing", cur("5"), {}}})
                          .outcome,
                      Outcome::Done);
            beta->state.locks().releaseLock("Invoices", added);
        }
        alpha->prompt->clear();
        a->cmdCancel_Click();
        EXPECT_EQ(a->mode, app::Mode::Browse);
        EXPECT_TRUE(db.scalar("SELECT [Index] FROM Invoices WHERE [Index] = ?", {added}).isValid());
        ASSERT_EQ(alpha->prompt->shown.size(), 1u) << alpha->prompt->texts().join(" | ").toStdString();
        const QString told = alpha->prompt->lastText();
        EXPECT_TRUE(told.startsWith("Invoice " + number + " stays")) << told.toStdString();
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
        beta->state.locks().releaseLock("Invoices", added);
    }
}
