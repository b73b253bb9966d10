// The one check of every save: nothing another workstation saved is written
// over unseen. A table: every record screen's save × every kind of change the
// other workstation saves meanwhile × the lock held throughout, cleared by
// Unlock All Records, or never taken (a lookup, an add). The user types as a
// user does; the other workstation writes the file. Expected: nothing written
// unseen, the other's change named, the typing kept, and a Save on the user's
// word writes. A path is a row of `paths()`; a kind of change a row of `kChanges`.
#include "accounts/frmAccounts.h"
#include "calendar/frmRoutines.h"
#include "clients/frmMainScreen.h"
#include "data/RecordLock.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/InvoiceFixture.h"
#include "invoices/frmInvoice.h"
#include "OneRowScreens.h"
#include "support/MeanwhilePrompt.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TwoOnOneFile;

namespace {

using namespace one_row;

enum class Lock { HeldThroughout, ClearedByUnlockAll, NeverTaken };

// A change another workstation saves to the row (or its items) while the user types.
enum class Kind { ShownField, HiddenField, ItemChanged, ItemAdded, ItemDeleted, RowDeleted, RowArchived };

struct Change {
    Kind kind;
    const char* name;
};
const Change kChanges[] = {
    {Kind::ShownField, "a field the screen shows"},
    {Kind::HiddenField, "a field it does not show (a total, a balance)"},
    {Kind::ItemChanged, "an item changed"},
    {Kind::ItemAdded, "an item added"},
    {Kind::ItemDeleted, "an item deleted"},
    {Kind::RowDeleted, "the row deleted"},
    {Kind::RowArchived, "the row archived"},
};

// A record screen's row (what the user types, and the field shown there
// that the other workstation saves meanwhile: `theirColumn`), with what the
// check of its save knows besides.
struct Path : OneRowScreen {
    const char* items = "";   // its item table, where it has items
    const char* archive = ""; // where its archive move puts a row, where it has one
    bool addsRows = true;
    // The user's typing with no lock taken (a lookup, an add), where the state exists.
    std::function<void(app::RecordScreen&)> editNoLock{};
    QString myStoredNoLock{};    // what its save stores
    std::function<QWidget*(app::RecordScreen&)> myBoxNoLock{};
    // A field it does not show (a total or a balance).
    const char* hiddenColumn = "";
    QVariant hiddenValue{};
    std::string hiddenNamed{};   // empty: the save works it out from what is stored, and stops for nothing
    // What the column holds once the user's save wrote (none: hiddenValue).
    std::function<QVariant(data::Database&, const Path&, qint64 row)> hiddenAfter{};
    // The row in the archive as the user knows it ("number 00001"), from the row as stored.
    std::function<std::string(data::Database&, const Path&, qint64 row)> archivedAs{};
    // The add stores its row at once, blank, before the user's first Save
    // (the invoice's numbered row): archived so, it held none of the user's work.
    bool addStoresBlankRow = false;

    // How the check names the other's change of the field shown: by what it holds now.
    std::string shownNamed() const { return "\"" + theirValue.toString().toStdString() + "\""; }
};

// The totals a save works out from the items it holds.
QVariant itemsTotal(data::Database& db, const Path& p, qint64 row)
{
    return db.scalar(QString("SELECT coalesce(sum([Total Cost]), 0) FROM %1 WHERE [Invoice Index] = ?").arg(data::quoteName(p.items)),
                     {row});
}

std::vector<Path> paths()
{
    using clients::frmMainScreen;
    using expenditures::frmExpenditures;
    using invoices::frmInvoice;
    std::vector<Path> all;
    for (const OneRowScreen& screen : everyRecordScreen()) {
        Path p{screen};
        const QString table = p.table;
        if (table == "Clients") {
            // An invoice or a payment moved the balance: the save corrects the stored one, never writes it back.
            p.hiddenColumn = "Balance";
            p.hiddenValue = 123400;
            p.editNoLock = [](app::RecordScreen& s) { typeAtEnd(as<frmMainScreen>(s).cboClientName->lineEdit(), " Ltd"); };
            p.myStoredNoLock = "Acme Ltd";
            p.myBoxNoLock = [](app::RecordScreen& s) { return as<frmMainScreen>(s).cboClientName; };
        } else if (table == "Accounts") {
            // An expenditure moved it: kept as stored unless the user typed a balance.
            p.hiddenColumn = "Balance";
            p.hiddenValue = 55500;
        } else if (table.startsWith("Expenditures")) {
            const bool archived = table == "ExpendituresArchive";
            p.archive = archived ? "" : "ExpendituresArchive";
            p.addsRows = !archived;
            p.hiddenColumn = "Item ID";
            p.hiddenValue = "X-9";
            p.hiddenNamed = "Item ID changed from nothing to \"X-9\"";
            // Known by what it was for, when, and what it cost: it has no number the user sees.
            p.archivedAs = [](data::Database&, const Path&, qint64) { return std::string("\"Paper\" (5/1/2024, $10.00)"); };
            p.editNoLock = [](app::RecordScreen& s) { typeAtEnd(as<frmExpenditures>(s).txtDescription, " Ltd"); };
            p.myStoredNoLock = "Paper Ltd";
            p.myBoxNoLock = [](app::RecordScreen& s) { return as<frmExpenditures>(s).txtDescription; };
        } else if (table == "Routines") {
            p.editNoLock = [](app::RecordScreen& s) { typeAtEnd(as<calendar::frmRoutines>(s).cboEvent->lineEdit(), " Far"); };
            p.myStoredNoLock = "Walk Far";
            p.myBoxNoLock = [](app::RecordScreen& s) { return as<calendar::frmRoutines>(s).cboEvent; };
        } else if (table.startsWith("Invoices")) {
            const bool archived = table == "InvoicesArchive";
            p.name = archived ? "archived invoices with their items" : "invoices with their items";
            p.items = archived ? "InvoiceItemsArchive" : "InvoiceItems";
            p.archive = archived ? "" : "InvoicesArchive";
            p.addsRows = !archived;
            // The totals the save works out from the items: a total moved elsewhere alone is named, and the
            // user's save writes the totals of the items it holds.
            p.hiddenColumn = "SubTotal";
            p.hiddenValue = 50000;
            p.hiddenNamed = "SubTotal changed from";
            p.hiddenAfter = itemsTotal;
            p.archivedAs = [](data::Database& db, const Path& p, qint64 row) {
                return "number " + db.scalar(QString("SELECT [Invoice Number] FROM %1 WHERE [Index] = ?").arg(data::quoteName(p.table)),
                                             {row}).toString().toStdString();
            };
            p.addStoresBlankRow = true;
            if (p.addsRows) {
                // The add stores its numbered row at once and holds no lock on it.
                p.editNoLock = [](app::RecordScreen& s) {
                    as<frmInvoice>(s).cmdAdd_Click();
                    retype(as<frmInvoice>(s).txtCity, "York");
                };
                p.myStoredNoLock = "York";
                p.myBoxNoLock = p.myBox;
            }
        }
        all.push_back(p);
    }
    return all;
}

bool isItemChange(Kind k) { return k == Kind::ItemChanged || k == Kind::ItemAdded || k == Kind::ItemDeleted; }

// Whether the path has what a change of `kind` changes: items, an archive, a column its screen does not show.
bool hasWhatChanges(const Path& p, Kind kind)
{
    return !(isItemChange(kind) && !*p.items) && !(kind == Kind::RowArchived && !*p.archive) &&
           !(kind == Kind::HiddenField && !*p.hiddenColumn);
}

// The path's one row on a new file, with its item A "Typing" at $1.00
// where it has items. Returns its Index.
qint64 seedRow(data::Database& db, const Path& p)
{
    const qint64 row = seedOneRow(db, p.table, p.row);
    if (*p.items) addItem(db, p.items, row, "A", "Typing", 10000);
    return row;
}

// The other workstation saves a change of `kind` to the path's row `row`
// (or its items). Returns how the save check names it (none: the save works
// it out from what is stored, or the row is gone). `withTotals`: an item
// changed there is saved with the totals worked out from it.
std::string saveElsewhere(data::Database& other, const Path& p, Kind kind, qint64 row, bool withTotals)
{
    const QString t = data::quoteName(p.table), items = data::quoteName(p.items);
    switch (kind) {
    case Kind::ShownField:
        other.execute(QString("UPDATE %1 SET %2 = ? WHERE [Index] = ?").arg(t, data::quoteName(p.theirColumn)), {p.theirValue, row});
        return p.shownNamed();
    case Kind::HiddenField:
        other.execute(QString("UPDATE %1 SET %2 = ? WHERE [Index] = ?").arg(t, data::quoteName(p.hiddenColumn)), {p.hiddenValue, row});
        return p.hiddenNamed;
    case Kind::ItemChanged:
        other.execute(QString("UPDATE %1 SET [Unit Price] = 20000%2 WHERE [Invoice Index] = ?")
                          .arg(items, withTotals ? ", [Total Cost] = 20000" : ""),
                      {row});
        if (withTotals)
            other.execute(QString("UPDATE %1 SET SubTotal = 20000, [Current Balance] = 20000 WHERE [Index] = ?").arg(t), {row});
        return "Unit Price of item A \"Typing\" changed from $1.00 to $2.00";
    case Kind::ItemAdded:
        addItem(other, p.items, row, "B", "Proofing", 5000);
        return "an item was added (Item ID \"B\", Description \"Proofing\", Unit Price $0.50, Tx% 0)";
    case Kind::ItemDeleted:
        other.execute(QString("DELETE FROM %1 WHERE [Invoice Index] = ?").arg(items), {row});
        return "item A \"Typing\" (Unit Price $1.00, Tx% 0) was deleted";
    case Kind::RowArchived:
        other.execute(QString("INSERT INTO %1 SELECT * FROM %2 WHERE [Index] = ?").arg(data::quoteName(p.archive), t), {row});
        [[fallthrough]];
    case Kind::RowDeleted: other.execute(QString("DELETE FROM %1 WHERE [Index] = ?").arg(t), {row}); break;
    }
    return {};
}

const char* lockName(Lock l)
{
    switch (l) {
    case Lock::HeldThroughout: return "lock held throughout";
    case Lock::ClearedByUnlockAll: return "lock cleared by Unlock All Records";
    case Lock::NeverTaken: return "no lock taken";
    }
    return "";
}

} // namespace

TEST(SaveCheck, NothingSavedElsewhereIsWrittenOverUnseen)
{
    // The screens write dates in the United States short form; the regional reading agrees with it here.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Path& p : paths()) {
        for (const Change& ch : kChanges) {
            if (!hasWhatChanges(p, ch.kind)) continue;
            const bool hasItems = *p.items != 0;
            const bool isItem = isItemChange(ch.kind);
            for (Lock lock : {Lock::HeldThroughout, Lock::ClearedByUnlockAll, Lock::NeverTaken}) {
                if (lock == Lock::NeverTaken && !p.editNoLock) continue;
                // An add's own items are the user's typing: its item rows are the locked edit's.
                if (lock == Lock::NeverTaken && isItem) continue;
                SCOPED_TRACE(std::string(p.name) + " × " + ch.name + " × " + lockName(lock));
                TwoOnOneFile file;
                auto& a = file.a;
                data::Database &db = file.db, &other = file.other;
                const qint64 first = seedRow(db, p);
                if (hasItems)
                    db.execute(QString("UPDATE %1 SET SubTotal = 10000, [Current Balance] = 10000").arg(data::quoteName(p.table)));

                auto screen = openShown(p.open, a->state);
                const bool noLock = lock == Lock::NeverTaken;
                (noLock ? p.editNoLock : p.myEdit)(*screen);
                ASSERT_TRUE(screen->mode != app::Mode::Browse) << a->prompt->lastText().toStdString();
                const app::Mode editing = screen->mode;
                const qint64 row = screen->shownIndex();
                QWidget* myBox = (noLock ? p.myBoxNoLock : p.myBox)(*screen);
                const std::string typed = boxText(myBox);
                const QString mine = noLock ? p.myStoredNoLock : p.myStored;
                const auto stored = [&](const char* column) {
                    return db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(column), data::quoteName(p.table)),
                                     {row});
                };
                // An add's blank item row, which its save drops, is none of the items compared.
                const auto items = [&] { return itemsOf(db, p.items, row, false); };
                const std::string itemsBefore = hasItems ? items() : "";
                // The column typed into under a lookup is the lookup's own (the name, the description).
                const char* typedColumn = noLock ? (QString(p.table) == "Clients"   ? "Client Name"
                                                    : QString(p.table) == "Routines" ? "Event"
                                                    : QString(p.table).startsWith("Invoices") ? "City"
                                                                                              : "Description")
                                                 : p.myColumn;
                const QVariant myBefore = stored(typedColumn);

                if (lock == Lock::ClearedByUnlockAll) data::RecordLocks::unlockAll(other);
                const QString t = data::quoteName(p.table);
                std::string named, archivedAs;
                const auto balances = [&] {
                    return db.scalar("SELECT (SELECT group_concat(Balance) FROM Clients) || '|' || "
                                     "(SELECT group_concat(Balance) FROM Accounts)").toString().toStdString();
                };
                const std::string moneyBefore = balances();
                // Named by its box where the screen shows it afresh, else by the check: either way its
                // name and what it holds now.
                QVariant theirAfter;
                const char* theirColumn = "";
                if (ch.kind == Kind::ShownField) {
                    theirColumn = p.theirColumn;
                    theirAfter = p.theirValue;
                } else if (ch.kind == Kind::HiddenField) {
                    theirColumn = p.hiddenColumn;
                    theirAfter = p.hiddenValue;
                } else if (ch.kind == Kind::RowArchived) {
                    // The archive is searched for the row as it was read, empty optional columns and all:
                    // an expenditure's Paid To was never filled (Null).
                    if (QString(p.table) == "Expenditures") ASSERT_TRUE(stored("Paid To").isNull());
                    archivedAs = p.archivedAs(db, p, row);
                }
                // An item changed there is saved with the totals worked out from it.
                named = saveElsewhere(other, p, ch.kind, row, true);
                const std::string theirItems = hasItems ? items() : "";

                a->prompt->clear();
                auto* save = screen->findChild<QPushButton*>("cmdSave");
                save->click();
                const std::string told = a->prompt->texts().join("\n").toStdString();

                if (ch.kind == Kind::RowDeleted || ch.kind == Kind::RowArchived) {
                    // Said at the first Save, in words that tell the archive move from the delete; the typing kept.
                    const bool archived = ch.kind == Kind::RowArchived;
                    const std::string gone = archived ? "Record has been moved to the archive as " + archivedAs + " by another user."
                                                      : "Record has been deleted by another user.";
                    EXPECT_EQ(told.rfind(gone, 0), 0u) << told;
                    EXPECT_EQ(boxText((noLock ? p.myBoxNoLock : p.myBox)(*screen)), typed);
                    EXPECT_EQ(stored("Index"), QVariant());
                    const auto copies = [&] {
                        return db.scalar(QString("SELECT count(*) FROM %1 WHERE %2 = ?").arg(t, data::quoteName(typedColumn)), {mine})
                            .toInt();
                    };
                    // A delete took the work and its money back: the typing may become a new record. After an
                    // archive move the work stands there (only an add's blank row held none of it yet): the typing
                    // waits for Cancel, every Save says so again, and nothing is added or charged a second time.
                    const bool keptAsNew = p.addsRows && (!archived || (noLock && p.addStoresBlankRow));
                    if (!keptAsNew) {
                        EXPECT_NE(told.find("Cancel to drop it"), std::string::npos) << told;
                        EXPECT_EQ(screen->mode, editing);
                        a->prompt->clear();
                        save->click();
                        EXPECT_EQ(a->prompt->texts().join("\n").toStdString(), told);
                        EXPECT_EQ(screen->mode, editing);
                        EXPECT_EQ(boxText((noLock ? p.myBoxNoLock : p.myBox)(*screen)), typed);
                        a->prompt->clear();
                        screen->findChild<QPushButton*>("cmdCancel")->click();
                        // Told at the Save where the row went: the Cancel adds no vaguer word.
                        EXPECT_EQ(a->prompt->texts().join("\n").toStdString(), "");
                        EXPECT_EQ(screen->mode, app::Mode::Browse);
                        EXPECT_FALSE(screen->lblStatus()->isVisible() && screen->lblStatus()->text() == "Edit Record");
                        EXPECT_EQ(copies(), 0);
                        EXPECT_EQ(balances(), moneyBefore);
                        if (archived)
                            EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1").arg(data::quoteName(p.archive))).toInt(), 1);
                        continue;
                    }
                    EXPECT_EQ(screen->mode, app::Mode::Add) << told;
                    a->prompt->clear();
                    save->click();
                    EXPECT_EQ(screen->mode, app::Mode::Browse) << a->prompt->texts().join("\n").toStdString();
                    EXPECT_EQ(copies(), 1);
                    continue;
                }

                if (named.empty()) {
                    // A balance the save works out from what is stored: saved at once, and it stands.
                    EXPECT_EQ(told, "");
                    EXPECT_EQ(screen->mode, app::Mode::Browse);
                    EXPECT_EQ(stored(typedColumn).toString(), mine);
                    EXPECT_EQ(stored(theirColumn).toString(), theirAfter.toString());
                    continue;
                }
                // Nothing written; the other's change named; the typing kept, still under way.
                EXPECT_NE(told.find(named), std::string::npos) << told;
                if (ch.kind == Kind::ShownField) EXPECT_NE(told.find(p.theirColumn), std::string::npos) << told;
                EXPECT_NE(told.find("Nothing has been saved yet"), std::string::npos) << told;
                EXPECT_NE(screen->mode, app::Mode::Browse);
                EXPECT_EQ(boxText(myBox), typed);
                EXPECT_EQ(stored(typedColumn), myBefore);
                if (*theirColumn) EXPECT_EQ(stored(theirColumn).toString(), theirAfter.toString());
                if (hasItems) EXPECT_EQ(items(), theirItems);
                if (lock != Lock::NeverTaken) EXPECT_EQ(stored("Select").toString(), "ALPHA");
                // Saved again, on the user's word: theirs and the user's stand together.
                a->prompt->clear();
                save->click();
                EXPECT_EQ(screen->mode, app::Mode::Browse) << a->prompt->texts().join("\n").toStdString();
                EXPECT_EQ(stored(typedColumn).toString(), mine);
                if (ch.kind == Kind::HiddenField && p.hiddenAfter) theirAfter = p.hiddenAfter(db, p, row);
                if (*theirColumn) EXPECT_EQ(stored(theirColumn).toString(), theirAfter.toString());
                if (hasItems) EXPECT_EQ(items(), theirItems);
                EXPECT_TRUE(stored("Select").isNull());
            }
        }
    }
}

// A ticked box changed elsewhere is named by its own caption, never by the
// text that happens to stand left of it (the account's balance beside Posted).
TEST(SaveCheck, ATickedBoxIsNamedByItsOwnCaption)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        Open open;
        const char* table;
        const char* row;
        std::function<void(app::RecordScreen&)> edit;
        const char* column;
        QVariant ticked;
        const char* caption;
    };
    const Case cases[] = {
        {"the Main Screen's Count Blank Lines", opener<clients::frmMainScreen>(), "Clients", kClient,
         [](app::RecordScreen& s) { retype(as<clients::frmMainScreen>(s).txtCity, "Leeds"); }, "Blank Lines", 1,
         "Count Blank Lines"},
        {"Expenditures Entry's Posted", opener<expenditures::frmExpenditures>(expenditures::ExpenditureScreenConfig::current()),
         "Expenditures", kExpenditureRow.constData(),
         [](app::RecordScreen& s) { retype(as<expenditures::frmExpenditures>(s).txtCheck, "2001"); }, "Posted", "YES",
         "Posted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoOnOneFile file;
        auto &a = file.a, &b = file.b;
        data::Database& db = file.db;
        db.execute("INSERT INTO Accounts (Designation, Type, Balance) VALUES ('Bank', 'Checking', 999970000)");
        db.execute(c.row);
        const qint64 row = db.lastInsertId();
        auto screen = openShown(c.open, a->state);
        c.edit(*screen);
        ASSERT_EQ(screen->mode, app::Mode::Edit);
        data::RecordLocks::unlockAll(*b->state.gDatabase);
        b->state.gDatabase->execute(
            QString("UPDATE %1 SET %2 = ? WHERE [Index] = ?").arg(data::quoteName(c.table), data::quoteName(c.column)),
            {c.ticked, row});
        a->prompt->clear();
        screen->findChild<QPushButton*>("cmdSave")->click();
        const std::string told = a->prompt->lastText().toStdString();
        EXPECT_NE(told.find(std::string(c.caption) + " "), std::string::npos) << told;
        EXPECT_EQ(told.find("99,997"), std::string::npos) << told;
    }
}

// The invoice's item buttons write the grid's items before they add or
// remove one: under the same check as the save. Another workstation's item
// change stops the command, is named and shown in the grid; the next press writes.
TEST(SaveCheck, TheInvoiceItemButtonsWriteNothingOverUnseen)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool cleared : {false, true}) {
        for (const bool remove : {false, true}) {
            SCOPED_TRACE(std::string(cleared ? "lock cleared by Unlock All Records" : "lock held throughout") +
                         (remove ? ", \"-\"" : ", \"+\""));
            TwoOnOneFile file;
            auto &a = file.a, &b = file.b;
            data::Database& db = file.db;
            const qint64 row = seedOneRow(db, "Invoices", kInvoiceRow.constData());
            for (const char* id : {"A", "B"}) addItem(db, "InvoiceItems", row, id, "Typing", 10000);
            const auto items = [&] { return itemsOf(db, "InvoiceItems", row); };
            invoices::frmInvoice screen(a->state);
            screen.show();
            QCoreApplication::processEvents();
            retype(screen.txtCity, "Leeds");
            ASSERT_EQ(screen.mode, app::Mode::Edit);

            if (cleared) data::RecordLocks::unlockAll(*b->state.gDatabase);
            b->state.gDatabase->execute("UPDATE InvoiceItems SET [Unit Price] = 20000 WHERE [Item ID] = 'A'");
            const auto press = [&] {
                if (!remove) {
                    screen.cmdInsert_Click();
                    return;
                }
                screen.MSFlexGrid1->selectionModel()->clearSelection();
                screen.MSFlexGrid1->selectRow(1);
                screen.cmdDeleteItem_Click();
            };
            a->prompt->clear();
            press();
            const std::string told = a->prompt->texts().join("\n").toStdString();
            EXPECT_NE(told.find("Unit Price of item A \"Typing\" changed from $1.00 to $2.00"), std::string::npos) << told;
            EXPECT_EQ(items(), "A:20000,B:10000");   // nothing written, nothing added or removed
            ASSERT_EQ(screen.items().rows().size(), 2u);
            EXPECT_EQ(screen.items().lines()[0].unitPrice, data::Currency::fromUnits(2));   // shown as stored now
            EXPECT_EQ(screen.txtCity->text(), "Leeds");
            EXPECT_EQ(screen.mode, app::Mode::Edit);

            // Pressed again, on the user's word: done, and the save keeps the other's price.
            a->prompt->clear();
            press();
            EXPECT_EQ(items(), remove ? "A:20000" : "A:20000,B:10000,:0") << a->prompt->lastText().toStdString();
            screen.cmdSave_Click();
            EXPECT_EQ(screen.mode, app::Mode::Browse) << a->prompt->lastText().toStdString();
            EXPECT_EQ(db.scalar("SELECT City FROM Invoices").toString(), "Leeds");
            EXPECT_EQ(db.scalar("SELECT [Unit Price] FROM InvoiceItems WHERE [Item ID] = 'A'").toLongLong(), 20000);
        }
    }
}

// An invoice edit's Cancel puts back the items the edit wrote (the grid
// writes them before "+"), under the same check: a table of both invoice
// screens × every kind of item change the other workstation makes after the
// edit wrote × the lock held throughout, cleared by Unlock All Records, or
// cleared and taken by the other since × the user's answer. Nothing changed
// elsewhere: put back unasked. An item changed, added or deleted elsewhere:
// named and asked; Yes puts back the items as the edit began, No leaves the
// other's. The invoice saved elsewhere with the items the edit wrote (its
// totals and the client's balance worked out from them there, on the other
// workstation's own screen after Unlock All Records): the items are still the
// edit's own, put back, told, and the totals and the client's balance follow
// them; saved with an item of its own changed: asked, and on Yes the totals
// follow too. Never an undo copy left behind.
TEST(SaveCheck, AnInvoicesCancelPutsNoItemsBackOverAChangeUnseen)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    enum class Elsewhere { Nothing, ItemChanged, ItemAdded, ItemDeleted, SavedWithTotals, SavedOnItsScreen };
    enum class CancelLock { HeldThroughout, ClearedByUnlockAll, TakenByTheOther };
    struct Case {
        Elsewhere kind;
        const char* name;
        const char* named;       // what the Cancel names (none: nothing is said)
        bool asked;              // a question: Yes puts the items back, No leaves them
        bool savedFirst = false;  // the user's Save met the change first, and told of it
    };
    const Case cases[] = {
        {Elsewhere::Nothing, "nothing changed elsewhere", "", false},
        {Elsewhere::ItemChanged, "an item changed", "Unit Price of item A \"Typing\" changed from $5.00 to $2.00", true},
        // Told at the Save is no word to write over it at the Cancel.
        {Elsewhere::ItemChanged, "an item changed, told at a Save first",
         "Unit Price of item A \"Typing\" changed from $5.00 to $2.00", true, true},
        {Elsewhere::ItemAdded, "an item added",
         "an item was added (Item ID \"B\", Description \"Proofing\", Unit Price $0.50, Tx% 0)", true},
        {Elsewhere::ItemDeleted, "an item deleted",
         "item A \"Typing\" (Unit Price $5.00, Tx% 0) was deleted", true},
        {Elsewhere::SavedWithTotals, "the invoice saved with an item changed",
         "Unit Price of item A \"Typing\" changed from $5.00 to $2.00; SubTotal changed from $1.00 to $2.00", true},
        // The user removed item 2 ("-"); the other's save worked the totals out from item 1 alone.
        {Elsewhere::SavedOnItsScreen, "the invoice saved on the other's screen with the items the edit wrote",
         "SubTotal changed from $3.00 to $1.00", false},
    };
    for (const bool archive : {false, true}) {
        const invoices::InvoiceTables tables = archive ? invoices::InvoiceTables::archive() : invoices::InvoiceTables::current();
        const QString t = data::quoteName(tables.invoices), it = data::quoteName(tables.items);
        for (const Case& c : cases) {
            for (CancelLock lock : {CancelLock::HeldThroughout, CancelLock::ClearedByUnlockAll, CancelLock::TakenByTheOther}) {
                // A Save while the other holds the invoice is refused before any check.
                if (c.savedFirst && lock == CancelLock::TakenByTheOther) continue;
                // The other's screen saves only once Unlock All Records let it take the invoice.
                if (c.kind == Elsewhere::SavedOnItsScreen && lock != CancelLock::ClearedByUnlockAll) continue;
                for (const bool yes : c.asked ? std::vector<bool>{true, false} : std::vector<bool>{false}) {
                    SCOPED_TRACE(std::string(archive ? "Invoices Archive Entry" : "Invoices Entry") + " × " + c.name + " × " +
                                 (lock == CancelLock::HeldThroughout       ? "lock held throughout"
                                  : lock == CancelLock::ClearedByUnlockAll ? "lock cleared by Unlock All Records"
                                                                           : "lock cleared and taken by the other") +
                                 (c.asked ? (yes ? " × answered Yes" : " × answered No") : ""));
                    TwoOnOneFile file;
                    auto &a = file.a, &b = file.b;
                    data::Database &db = file.db, &other = file.other;
                    const qint64 row = seedOneRow(db, tables.invoices, archive ? kArchivedInvoiceRow.constData() : kInvoiceRow.constData());
                    // Item B ("Letter two") only where the user's edit removes it.
                    const bool removes = c.kind == Elsewhere::SavedOnItsScreen;
                    addItem(db, tables.items, row, "A", "Typing", 10000);
                    if (removes) addItem(db, tables.items, row, "B", "Letter two", 20000);
                    const qint64 began = removes ? 30000 : 10000;
                    const std::string found = removes ? "A:10000,B:20000" : "A:10000";
                    // Posted: the client's Balance holds the invoice's Current Balance.
                    db.execute(QString("UPDATE %1 SET SubTotal = ?, [Current Balance] = ?").arg(t), {began, began});
                    if (!archive) db.execute("UPDATE Clients SET Balance = ?", {began});
                    const auto items = [&] { return itemsOf(db, tables.items, row); };
                    const auto copies = [&] { return db.scalar("SELECT count(*) FROM InvoiceItemsTemp").toInt(); };
                    const auto stored = [&](const QString& sql) { return db.scalar(sql).toLongLong(); };

                    invoices::frmInvoice screen(a->state, tables);
                    screen.show();
                    QCoreApplication::processEvents();
                    auto* grid = screen.MSFlexGrid1;
                    if (removes) {
                        // The user chooses item 2 by its grey cell and "-" (the edit begins): the file holds item 1 alone.
                        grid->selectionModel()->clearSelection();
                        grid->selectRow(1);
                        screen.cmdDeleteItem_Click();
                        ASSERT_EQ(screen.mode, app::Mode::Edit) << a->prompt->lastText().toStdString();
                        ASSERT_EQ(items(), "A:10000") << a->prompt->texts().join("\n").toStdString();
                        ASSERT_EQ(copies(), 2);
                    } else {
                        // The user types a price into item 1 (the edit begins), then "+": the grid is written and a row added.
                        ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 8), "5"));
                        ASSERT_EQ(screen.mode, app::Mode::Edit) << a->prompt->lastText().toStdString();
                        screen.cmdInsert_Click();
                        ASSERT_EQ(items(), "A:50000,:0") << a->prompt->texts().join("\n").toStdString();
                        ASSERT_EQ(copies(), 1);
                    }

                    if (lock != CancelLock::HeldThroughout) data::RecordLocks::unlockAll(other);
                    if (lock == CancelLock::TakenByTheOther) ASSERT_TRUE(b->state.locks().takeLock(tables.invoices, row));
                    switch (c.kind) {
                    case Elsewhere::Nothing: break;
                    case Elsewhere::ItemChanged:
                        other.execute(QString("UPDATE %1 SET [Unit Price] = 20000 WHERE [Item ID] = 'A'").arg(it));
                        break;
                    case Elsewhere::ItemAdded:
                        addItem(other, tables.items, row, "B", "Proofing", 5000);
                        break;
                    case Elsewhere::ItemDeleted:
                        other.execute(QString("DELETE FROM %1 WHERE [Item ID] = 'A'").arg(it));
                        break;
                    case Elsewhere::SavedWithTotals:
                        other.execute(QString("UPDATE %1 SET [Unit Price] = 20000, [Total Cost] = 20000 WHERE [Item ID] = 'A'").arg(it));
                        other.execute(QString("UPDATE %1 SET SubTotal = 20000, [Current Balance] = 20000").arg(t));
                        if (!archive) other.execute("UPDATE Clients SET Balance = 20000");
                        break;
                    case Elsewhere::SavedOnItsScreen: {
                        // The other workstation shows the invoice as the edit wrote it, types into
                        // Comments and saves: its totals, and the client's balance, worked out from those items.
                        ASSERT_NO_FATAL_FAILURE(invoice_test::saveCommentOnItsScreen(*b, tables));
                        ASSERT_EQ(stored("SELECT SubTotal FROM " + t), 10000);
                        break;
                    }
                    }
                    const std::string theirs = items();
                    const qint64 theirTotal = stored("SELECT SubTotal FROM " + t);
                    if (c.savedFirst) {
                        a->prompt->clear();
                        screen.cmdSave->click();
                        ASSERT_EQ(screen.mode, app::Mode::Edit);
                        ASSERT_NE(a->prompt->lastText().toStdString().find(c.named), std::string::npos)
                            << a->prompt->lastText().toStdString();
                        ASSERT_EQ(items(), theirs);
                    }
                    const QVariant holderBefore = db.scalar(QString("SELECT [Select] FROM %1").arg(t));

                    a->prompt->clear();
                    a->prompt->answers.push_back(yes ? ui::Answer::Yes : ui::Answer::No);
                    screen.cmdCancel->click();
                    const std::string told = a->prompt->texts().join("\n").toStdString();
                    EXPECT_EQ(screen.mode, app::Mode::Browse);
                    EXPECT_EQ(copies(), 0);   // no undo copy left behind, whatever was answered
                    const bool putBack = c.asked ? yes : true;
                    if (*c.named == 0) {
                        EXPECT_EQ(told, "");
                    } else {
                        EXPECT_EQ(a->prompt->shown.size(), 1u) << told;
                        EXPECT_NE(told.find(c.named), std::string::npos) << told;
                        if (!a->prompt->shown.empty())
                            EXPECT_EQ(a->prompt->shown.front().buttons, c.asked ? ui::Buttons::YesNo : ui::Buttons::Ok) << told;
                    }
                    EXPECT_EQ(items(), putBack ? found : theirs);   // put back: the items as the edit found them
                    // The totals follow the items put back where a save elsewhere worked them out from
                    // the items it held, and the client's balance with them; else they stay as stored.
                    const bool savedThere = c.kind == Elsewhere::SavedWithTotals || c.kind == Elsewhere::SavedOnItsScreen;
                    const qint64 total = savedThere && putBack ? began : theirTotal;
                    EXPECT_EQ(stored("SELECT SubTotal FROM " + t), total);
                    EXPECT_EQ(stored("SELECT [Current Balance] FROM " + t), total);
                    if (!archive) EXPECT_EQ(stored("SELECT Balance FROM Clients"), total);
                    // The grid shows the items as they stand.
                    const std::string now = items();
                    EXPECT_EQ(screen.items().rows().size(), size_t(std::count(now.begin(), now.end(), ':')));
                    // The lock: this edit's given back, another's left with it.
                    const QVariant holder = db.scalar(QString("SELECT [Select] FROM %1").arg(t));
                    if (lock == CancelLock::TakenByTheOther) EXPECT_EQ(holder, holderBefore);
                    else EXPECT_TRUE(holder.toString().isEmpty()) << holder.toString().toStdString();
                }
            }
        }
    }
}

namespace {

// The script's answers to a delete: Yes to every question but the one that
// names a change made elsewhere since the row was shown, which takes `again`.
struct DeletePrompt : testing_support::MeanwhilePrompt {
    ui::Answer again = ui::Answer::No;
    ui::Answer message(const ui::Message& m) override
    {
        if (m.buttons == ui::Buttons::YesNo)
            answers.push_front(m.text.contains("since it was shown") ? again : ui::Answer::Yes);
        return MeanwhilePrompt::message(m);
    }
};

} // namespace

// A delete: the row of "Ways work is written" for every record screen's
// Delete. The user reads the row, presses Delete, and while the question is
// open another workstation saves a change to it (no lock is held: the
// question takes none). Expected: nothing deleted at the Yes; the change
// shown and named; the user asked again, and only that Yes deletes. A
// column the save works out from what is stored (a balance) stops nothing;
// a row moved to the archive meanwhile is said, and stays there.
TEST(SaveCheck, ADeleteRemovesNothingChangedElsewhereWhileItsQuestionWasOpen)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Path& p : paths()) {
        for (const Change& ch : kChanges) {
            if (!hasWhatChanges(p, ch.kind)) continue;
            const bool asks = ch.kind != Kind::RowDeleted && ch.kind != Kind::RowArchived &&
                              !(ch.kind == Kind::HiddenField && p.hiddenNamed.empty());
            for (const ui::Answer again : asks ? std::vector<ui::Answer>{ui::Answer::Yes, ui::Answer::No}
                                               : std::vector<ui::Answer>{ui::Answer::Yes}) {
                SCOPED_TRACE(std::string("a delete × ") + p.name + " × " + ch.name +
                             (asks ? (again == ui::Answer::Yes ? " × deleted all the same" : " × kept") : ""));
                TwoOnOneFile file;
                data::Database &db = file.db, &other = file.other;
                const qint64 row = seedRow(db, p);
                const QString t = data::quoteName(p.table);
                const auto rows = [&](const QString& table) {
                    return db.scalar(QString("SELECT count(*) FROM %1 WHERE [Index] = ?").arg(data::quoteName(table)), {row}).toInt();
                };

                DeletePrompt asked;
                asked.again = again;
                file.a->state.prompt = &asked;
                auto screen = openShown(p.open, file.a->state);
                ASSERT_EQ(screen->shownIndex(), row);
                std::string named;
                // An item changed there alone: its totals stay as they were.
                asked.meanwhile = [&] { named = saveElsewhere(other, p, ch.kind, row, false); };
                screen->findChild<QPushButton*>("cmdDelete")->click();
                const std::string told = asked.texts().join("\n").toStdString();
                file.a->state.prompt = file.a->prompt.get();
                EXPECT_EQ(screen->mode, app::Mode::Browse);
                EXPECT_FALSE(asked.meanwhile) << "the question never came";

                if (ch.kind == Kind::RowArchived) {
                    EXPECT_NE(told.find("moved to the archive"), std::string::npos) << told;
                    EXPECT_EQ(rows(p.archive), 1) << "the archived row was taken too";
                    continue;
                }
                if (!asks) {
                    // Nothing the user saw has changed: deleted at the first Yes, nothing more asked.
                    EXPECT_EQ(told.find("since it was shown"), std::string::npos) << told;
                    EXPECT_EQ(rows(p.table), 0) << told;
                    continue;
                }
                // Asked again, the change named; the row as stored now on the screen behind the question.
                EXPECT_NE(told.find("changed on another workstation since it was shown"), std::string::npos) << told;
                EXPECT_NE(told.find(named), std::string::npos) << told;
                if (ch.kind == Kind::ShownField) {
                    EXPECT_NE(told.find(p.theirColumn), std::string::npos) << told;
                    EXPECT_NE(told.find(p.theirValue.toString().toStdString()), std::string::npos) << told;
                }
                if (again == ui::Answer::Yes) {
                    EXPECT_EQ(rows(p.table), 0) << told;
                } else {
                    EXPECT_EQ(rows(p.table), 1) << told;
                    EXPECT_EQ(asked.lastText(), "Deletion Canceled");
                    EXPECT_EQ(screen->shownIndex(), row);
                    if (ch.kind == Kind::ShownField)
                        EXPECT_EQ(db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(p.theirColumn), t), {row}),
                                  p.theirValue);
                }
            }
        }
    }
}

// A delete whose row another workstation began editing while "Are you
// sure…" was open, on every record screen: the Yes deletes nothing, names
// who holds the row, and the screen stays on it; nothing else is said as if
// it went.
TEST(SaveCheck, ADeleteKeepsARowAnotherWorkstationBeganEditingWhileItsQuestionWasOpen)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Path& p : paths()) {
        SCOPED_TRACE(p.name);
        TwoOnOneFile file;
        data::Database& db = file.db;
        const qint64 row = seedRow(db, p);
        const QString t = data::quoteName(p.table);
        DeletePrompt asked;
        file.a->state.prompt = &asked;
        auto screen = openShown(p.open, file.a->state);
        ASSERT_EQ(screen->shownIndex(), row);
        asked.meanwhile = [&] { ASSERT_TRUE(file.b->state.locks().takeLock(p.table, row)); };
        screen->findChild<QPushButton*>("cmdDelete")->click();
        file.a->state.prompt = file.a->prompt.get();
        const QStringList told = asked.texts();
        EXPECT_FALSE(asked.meanwhile) << "the question never came";
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Index] = ?").arg(t), {row}).toInt(), 1)
            << told.join("\n").toStdString();
        EXPECT_EQ(db.scalar(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(t), {row}).toString(), "BETA");
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.last().startsWith("Record is currently locked by Computer: BETA."))
            << told.join("\n").toStdString();
        EXPECT_EQ(screen->shownIndex(), row);
    }
}

// The items grid's "-" on a browsed invoice removes the rows the user chose
// as the grid showed them: an item another workstation changed since it was
// shown (before the press took the lock) is named, nothing removed, and the
// next press, on the user's word, removes it.
TEST(SaveCheck, TheItemsGridsMinusRemovesNoItemChangedSinceItWasShown)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "Invoices Archive Entry" : "Invoices Entry");
        const invoices::InvoiceTables tables = archive ? invoices::InvoiceTables::archive() : invoices::InvoiceTables::current();
        const QString it = data::quoteName(tables.items);
        TwoOnOneFile file;
        data::Database& db = file.db;
        const qint64 row = seedOneRow(db, tables.invoices, QString(kInvoice).arg(tables.invoices));
        for (const char* id : {"A", "B"}) addItem(db, tables.items, row, id, "Typing", 10000);
        const auto items = [&] { return itemsOf(db, tables.items, row, false); };
        invoices::frmInvoice screen(file.a->state, tables);
        screen.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(screen.mode, app::Mode::Browse);
        ASSERT_EQ(screen.items().rows().size(), 2u);
        // Shown at $1.00; the other workstation makes it $2.00 before the grid shows it again.
        file.other.execute(QString("UPDATE %1 SET [Unit Price] = 20000 WHERE [Item ID] = 'B'").arg(it));
        const auto press = [&] {
            screen.MSFlexGrid1->selectionModel()->clearSelection();
            screen.MSFlexGrid1->selectRow(1);
            screen.cmdDeleteItem_Click();
        };
        file.a->prompt->clear();
        press();
        const std::string told = file.a->prompt->texts().join("\n").toStdString();
        EXPECT_NE(told.find("Unit Price of item B \"Typing\" changed from $1.00 to $2.00"), std::string::npos) << told;
        EXPECT_EQ(items(), "A:10000,B:20000") << "an item changed since it was shown was removed unseen";
        ASSERT_EQ(screen.items().rows().size(), 2u);
        EXPECT_EQ(screen.items().lines()[1].unitPrice, data::Currency::fromUnits(2));   // shown as stored now
        // Nothing was typed: not the Save's words, and the edit the press began is over, its lock given back.
        EXPECT_EQ(told.find("What you typed"), std::string::npos) << told;
        EXPECT_NE(told.find("Nothing was removed, and nothing is being edited: the invoice is shown as it is stored "
                            "now. Choose the rows again, then press \"-\"."),
                  std::string::npos)
            << told;
        EXPECT_EQ(screen.mode, app::Mode::Browse);
        EXPECT_TRUE(db.scalar(QString("SELECT [Select] FROM %1 WHERE [Index] = ?").arg(data::quoteName(tables.invoices)),
                              {row})
                        .toString()
                        .isEmpty());
        // Pressed again, having been told: removed.
        file.a->prompt->clear();
        press();
        EXPECT_EQ(items(), "A:10000") << file.a->prompt->texts().join("\n").toStdString();
        screen.cmdSave_Click();
        EXPECT_EQ(screen.mode, app::Mode::Browse) << file.a->prompt->lastText().toStdString();
        EXPECT_EQ(items(), "A:10000");
    }
}

// A typed balance: a column the save otherwise works out from what is stored
// (the account's Balance, the invoice's Previous Balance, the client's
// Balance) moved elsewhere while the user typed a value into its box. The
// typed value is checked as any box is: nothing is written over (or added
// to) what moved, the user is asked with both values, and the next Save
// stores what the user kept: their typing on Yes, the stored value on No.
TEST(SaveCheck, ATypedBalanceIsCheckedAsAnyBoxIs)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        Open open;
        const char* table;
        const char* row;
        const char* shownSql;      // what the row holds when shown
        std::function<QLineEdit*(app::RecordScreen&)> box;
        const char* typed;
        bool unlockAll;            // the other workstation runs Unlock All Records first
        const char* theirSql;      // what the other workstation's work leaves in the column
        const char* column;
        const char* caption;
        const char* there;         // the box as it shows the other's value
        qint64 theirs, mine;       // the column after the next Save: No, Yes
    };
    const Case cases[] = {
        {"accounts: an expenditure of the account deleted, Update Account Balances", opener<accounts::frmAccounts>(),
         "Accounts", kAccount, "UPDATE Accounts SET Balance = 9800000",
         [](app::RecordScreen& s) { return as<accounts::frmAccounts>(s).txtBalance; }, "1000", true,
         "UPDATE Accounts SET Balance = 9900000", "Balance", "Balance", "\"$990.00\"", 9900000, 10000000},
        {"Invoices Entry: a carry from the client's earlier invoice", opener<invoices::frmInvoice>(invoices::InvoiceTables::current()),
         "Invoices", kInvoiceRow.constData(), "UPDATE Invoices SET [Previous Balance] = 90000, [Current Balance] = 90000",
         [](app::RecordScreen& s) { return as<invoices::frmInvoice>(s).txtPrevBalance; }, "0.00", false,
         "UPDATE Invoices SET [Previous Balance] = 120000, [Current Balance] = 120000", "Previous Balance",
         "Previous Balance", "\"$12.00\"", 120000, 0},
        {"the Main Screen: the client's payment deleted", opener<clients::frmMainScreen>(), "Clients", kClient,
         "UPDATE Clients SET Balance = 0",
         [](app::RecordScreen& s) { return as<clients::frmMainScreen>(s).txtBalance; }, "5.00", true,
         "UPDATE Clients SET Balance = 264400", "Balance", "Balance", "\"$26.44\"", 264400, 50000},
    };
    for (const Case& c : cases) {
        for (const bool keep : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (keep ? " × Yes" : " × No"));
            TwoOnOneFile file;
            auto &a = file.a;
            data::Database &db = file.db, &other = file.other;
            const qint64 row = seedOneRow(db, c.table, c.row);
            db.execute(c.shownSql);
            const auto stored = [&] {
                return db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(c.column), data::quoteName(c.table)),
                                 {row}).toLongLong();
            };
            const qint64 before = stored();
            auto screen = openShown(c.open, a->state);
            QLineEdit* box = c.box(*screen);
            retype(box, c.typed);
            ASSERT_EQ(screen->mode, app::Mode::Edit) << a->prompt->lastText().toStdString();
            const QString yours = box->text();

            if (c.unlockAll) data::RecordLocks::unlockAll(other);
            other.execute(c.theirSql);
            a->prompt->clear();
            a->prompt->answers.push_back(keep ? ui::Answer::Yes : ui::Answer::No);
            auto* save = screen->findChild<QPushButton*>("cmdSave");
            save->click();
            // Nothing written over what moved, nor added to it; asked with both values, then told.
            const QStringList told = a->prompt->texts();
            ASSERT_EQ(told.size(), 2) << told.join("\n|\n").toStdString();
            EXPECT_EQ(told[0].toStdString(),
                      ("Another workstation has changed " + QString(c.caption) + " since this record was shown.\n\nThere: " +
                       c.there + "\nYours: \"" + yours +
                       "\"\n\nKeep your change?  Nothing has been saved yet: Yes keeps what you typed on the screen, to "
                       "save again; No shows the stored value.")
                          .toStdString());
            EXPECT_NE(told[1].indexOf("Nothing has been saved yet"), -1) << told[1].toStdString();
            // After No the box shows the stored value: the typing there is not said to be on the screen.
            const QString afterNo = QString(c.caption) + " shows the other workstation's value, as you chose; anything "
                                                        "else you typed is still on the screen";
            EXPECT_EQ(told[1].contains("What you typed is still on the screen"), keep) << told[1].toStdString();
            EXPECT_EQ(told[1].contains(afterNo), !keep) << told[1].toStdString();
            EXPECT_NE(stored(), before);
            EXPECT_EQ(stored(), c.theirs);   // nothing written yet
            EXPECT_EQ(screen->mode, app::Mode::Edit);
            EXPECT_EQ(box->text(), keep ? yours : QString(c.there).remove('"'));

            // The next Save stores what the user kept, and nothing more is asked.
            a->prompt->clear();
            save->click();
            EXPECT_EQ(screen->mode, app::Mode::Browse) << a->prompt->texts().join("\n").toStdString();
            EXPECT_EQ(stored(), keep ? c.mine : c.theirs);
        }
    }
}
