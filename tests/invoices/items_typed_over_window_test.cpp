// Two workstations on one invoice's items, in the main window: the user types
// into one cell of an item; after Unlock All Records the other workstation
// changes another cell of the same item on its own screen and saves. The
// user's Save (or "+") names the change and shows it: the cell typed into
// keeps the typing, every other cell shows what the other saved; the next
// Save stores both, and nothing the user did not type goes back over the
// other's change.
#include "InvoiceWindowFixture.h"
#include "data/RecordLock.h"
#include "invoices/ItemGridKeys.h"
#include "support/Regions.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace invoice_test;

namespace {

// An item column as the user types into it and as the file stores it.
struct Column {
    int column;
    const char* name;      // the item table's column
    const char* named;     // how a change elsewhere names it
    // The item's value as first stored, as typed by the user, as saved by the other (plain text).
    const char* first;
    const char* mine;
    const char* theirs;
};
const Column kColumns[] = {
    {invoices::kItemIdColumn, "Item ID", "Item ID", "A1", "T1", "O1"},
    {invoices::kDescriptionColumn, "Item Description", "Description", "desc A1", "Typed words", "Other words"},
    {invoices::kUnitPriceColumn, "Unit Price", "Unit Price", "25.00", "7.50", "30.00"},
    {invoices::kTaxColumn, "Tx%", "Tx%", "19", "7", "8"},
};

// What the file holds in an item's column, as plain text.
QString storedText(data::Database& db, qint64 item, const Column& c)
{
    const QVariant v = db.scalar("SELECT [" + QString(c.name) + "] FROM InvoiceItems WHERE [Index] = ?", {item});
    if (c.column == invoices::kUnitPriceColumn) {
        const auto price = invoices::storedMoney(v);
        return price ? price->toPlainString() : "-";
    }
    if (c.column == invoices::kTaxColumn) {
        const auto percent = invoices::storedPercent(v);
        return percent ? percent->toPlainString() : "-";
    }
    return v.toString();
}

// What is typed into a column's cell for the value `plain` (a price in the region's form).
QString typing(const Column& c, const char* plain)
{
    return c.column == invoices::kUnitPriceColumn ? QLocale().toString(QString(plain).toDouble(), 'f', 2) : plain;
}

enum class Command { Save, Insert };

} // namespace

TEST(ItemsTypedOverWindow, TheCellTypedIntoKeepsTheTypingAndEveryOtherShowsTheOthersChange)
{
    testing_support::RegionScope us(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Command command : {Command::Save, Command::Insert}) {
        for (const Column& mine : kColumns) {
            for (const Column& theirs : kColumns) {
                if (theirs.column == mine.column) continue;
                SCOPED_TRACE(std::string(command == Command::Save ? "Save" : "\"+\"") + ", typed into " + mine.name +
                             ", " + theirs.name + " changed elsewhere");
                InvoiceWindowFixture w;
                auto other = w.env.workstation("BETA", "2222");
                addClient(w.db(), "Acme", m("29.75"));
                const qint64 inv =
                    insertInvoice(w.db(), "00001", "Acme", m("0"), m("25"), m("4.75"), m("0"), m("29.75"));
                const qint64 item = insertItem(w.db(), inv, "A1", "25", "19");
                w.open();
                ASSERT_TRUE(w.s);
                QStringList shownFirst;
                for (const Column& c : kColumns) shownFirst << cellShown(w.grid(), 0, c.column);

                // The user types into the cell: the edit begins under the user's lock.
                ASSERT_NO_FATAL_FAILURE(w.typeCell(0, mine.column, typing(mine, mine.mine)));
                ASSERT_EQ(w.s->mode, app::Mode::Edit) << w.ws->prompt->lastText().toStdString();
                const QString typedShown = cellShown(w.grid(), 0, mine.column);

                // Unlock All Records; the other workstation changes another cell of the item and saves.
                data::RecordLocks::unlockAll(*other->state.gDatabase);
                QString theirsShown;
                {
                    invoices::frmInvoice there(other->state);
                    there.show();
                    QCoreApplication::processEvents();
                    ASSERT_TRUE(setCell(there.MSFlexGrid1, 0, theirs.column, typing(theirs, theirs.theirs)));
                    ASSERT_EQ(there.mode, app::Mode::Edit) << other->prompt->lastText().toStdString();
                    theirsShown = cellShown(there.MSFlexGrid1, 0, theirs.column);
                    there.cmdSave_Click();
                    ASSERT_EQ(there.mode, app::Mode::Browse) << other->prompt->lastText().toStdString();
                }
                ASSERT_EQ(storedText(w.db(), item, theirs), theirs.theirs);

                // The user's command: nothing written, the change named and shown.
                w.ws->prompt->clear();
                (command == Command::Save ? w.s->cmdSave : w.s->cmdInsert)->click();
                InvoiceWindowFixture::settle();
                const QString told = w.ws->prompt->texts().join("\n");
                EXPECT_TRUE(told.contains(QString(theirs.named) + " of item ")) << told.toStdString();
                EXPECT_TRUE(told.contains("The items show the other workstation's changes, and what you typed in the "
                                          "cells you typed into."))
                    << told.toStdString();
                EXPECT_EQ(w.s->mode, app::Mode::Edit);
                EXPECT_EQ(storedText(w.db(), item, mine), mine.first) << "written over unseen";
                for (int i = 0; i < int(std::size(kColumns)); ++i) {
                    const Column& c = kColumns[i];
                    const QString expected = c.column == mine.column     ? typedShown
                                             : c.column == theirs.column ? theirsShown
                                                                         : shownFirst[i];
                    EXPECT_EQ(cellShown(w.grid(), 0, c.column), expected) << c.name;
                }

                // Given again on the user's word, then saved: the typing and the other's change stand together.
                w.ws->prompt->clear();
                if (command == Command::Insert) w.s->cmdInsert->click();
                w.s->cmdSave->click();
                InvoiceWindowFixture::settle();
                EXPECT_EQ(w.s->mode, app::Mode::Browse) << w.ws->prompt->texts().join("\n").toStdString();
                for (const Column& c : kColumns) {
                    const char* expected = c.column == mine.column ? c.mine : c.column == theirs.column ? c.theirs : c.first;
                    EXPECT_EQ(storedText(w.db(), item, c), expected) << c.name;
                }
                // The client's account holds what the invoice now charges.
                EXPECT_EQ(clientBalance(w.db(), "Acme"), invoiceMoney(w.db(), inv, "Current Balance"));
            }
        }
    }
}
