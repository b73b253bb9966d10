// An invoice being added stores its numbered row at once and holds no lock,
// and the add stays open while the user is on another screen: another
// workstation can delete that row meanwhile (this program's archive move
// refuses it, one that knows no unsaved mark may move it). The row held none of
// the user's work yet (no items written, nothing posted), so nothing of it
// stands twice: Save keeps what was typed on the screen as a new invoice,
// under its number where that is still free and under a new one where it is
// not, and says which; the next Save stores it.
#include "InvoiceWindowFixture.h"
#include "invoices/InvoicePosting.h"
#include "invoices/ItemGridKeys.h"

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace invoice_test;

TEST(InvoiceAddGoneElsewhere, WhatWasTypedIsKeptAsANewInvoiceAndSavedNext)
{
    struct Case {
        const char* name;
        bool archived;      // archived elsewhere (its number then stays in the archive), else deleted
        bool keepsNumber;
    };
    for (const Case c : {Case{"deleted elsewhere", false, true}, Case{"archived elsewhere", true, false}}) {
        SCOPED_TRACE(c.name);
        InvoiceWindowFixture w;
        addClient(w.db(), "Acme", m("0"));
        w.open();
        ASSERT_TRUE(w.s);
        auto beta = w.env.workstation("BETA", "2222");

        w.s->cmdAdd_Click();
        InvoiceWindowFixture::settle();
        ASSERT_EQ(w.s->mode, app::Mode::Add);
        const qint64 added = w.s->shownIndex();
        const QString number = w.s->txtInvoice->text();
        ASSERT_FALSE(number.isEmpty());
        w.s->txtComments->setFocus();
        QTest::keyClicks(w.s->txtComments, "kept note");
        w.typeCell(0, invoices::kDescriptionColumn, "Letter");

        invoices::InvoicePosting other(beta->state.gDatabase, beta->state.identity);
        if (c.archived) {
            // This program's move leaves an add never saved where it is; one
            // that knows no such mark moves it.
            ASSERT_EQ(other.archive(added).outcome, invoices::Outcome::NotSaved);
            archiveByHand(*beta->state.gDatabase, added);
        } else {
            ASSERT_TRUE(other.remove(added).ok());
        }
        ASSERT_FALSE(w.db().scalar("SELECT 1 FROM Invoices WHERE [Index] = ?", {added}).isValid());

        w.ws->prompt->clear();
        w.s->cmdSave_Click();
        InvoiceWindowFixture::settle();
        const std::string told = w.ws->prompt->texts().join("\n").toStdString();
        // The archive move told apart from the delete, by the number it stands under there.
        const std::string gone = c.archived ? "Record has been moved to the archive as number " + number.toStdString() +
                                                  " by another user."
                                            : std::string("Record has been deleted by another user.");
        EXPECT_EQ(told.rfind(gone, 0), 0u) << told;
        EXPECT_NE(told.find("kept on the screen as a new invoice"), std::string::npos) << told;
        EXPECT_EQ(w.s->mode, app::Mode::Add);
        EXPECT_EQ(w.s->txtComments->toPlainText(), "kept note");
        EXPECT_EQ(cellShown(w.grid(), 0, invoices::kDescriptionColumn), "Letter");
        const QString renumbered = w.s->txtInvoice->text();
        if (c.keepsNumber) {
            EXPECT_EQ(renumbered, number);
            EXPECT_NE(told.find("It keeps its number, " + number.toStdString()), std::string::npos) << told;
        } else {
            EXPECT_NE(renumbered, number);
            EXPECT_NE(told.find("numbered " + renumbered.toStdString() + " instead"), std::string::npos) << told;
        }

        w.ws->prompt->clear();
        w.s->cmdSave_Click();
        InvoiceWindowFixture::settle();
        EXPECT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->lastText().toStdString();
        const auto saved = w.db().rows("SELECT [Index], [Invoice Number] FROM Invoices WHERE Comment = 'kept note'");
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(saved.front()[1].toString(), renumbered);
        EXPECT_EQ(w.db().scalar("SELECT [Item Description] FROM InvoiceItems WHERE [Invoice Index] = ?", {saved.front()[0]})
                      .toString(),
                  "Letter");
        EXPECT_EQ(w.db().scalar("SELECT COUNT(*) FROM Invoices").toInt(), 1);
    }
}
