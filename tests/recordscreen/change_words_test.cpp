// What the save check says, in the user's words: a box by its caption (never
// the database's column), an item as the grid shows it (its Item ID and
// description, never its place), and a question about a box both workstations
// changed with both values, since the box already shows the other's.
#include "calendar/frmRoutines.h"
#include "clients/ClientLogic.h"
#include "clients/frmMainScreen.h"
#include "data/RecordLock.h"
#include "expenditures/frmExpenditures.h"
#include "invoices/frmInvoice.h"
#include "OneRowScreens.h"
#include "support/MeanwhilePrompt.h"
#include "support/TestEnv.h"

#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TwoOnOneFile;

namespace {

using namespace one_row;

// Selects what a text box holds and types over it.
void retypeText(QWidget* box, const QString& text)
{
    box->setFocus();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box)) p->selectAll();
    if (auto* t = qobject_cast<QTextEdit*>(box)) t->selectAll();
    if (auto* l = qobject_cast<QLineEdit*>(box)) l->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// "Keep your change?" asks about a box another workstation changed while this
// one's user typed into it: the box shows the other's value by then, so both
// are quoted ("There: … Yours: …"). Yes keeps the typing, with its cursor, and the Save stores it.
TEST(ChangeWords, KeepYourChangeQuotesBothValues)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        Open open;
        const char* table;
        const char* row;
        const char* column;
        QVariant theirs;
        std::function<QWidget*(app::RecordScreen&)> box;
        const char* typed;
        const char* question;
        QVariant mine;   // what the Save stores on Yes
    };
    const Case cases[] = {
        {"the routine's Exclusions", opener<calendar::frmRoutines>(), "Routines", kRoutine, "Exclusions", "2024-12-25;",
         [](app::RecordScreen& s) -> QWidget* { return as<calendar::frmRoutines>(s).rtbExclusions; }, "1/1/2025",
         "Another workstation has changed Exclusions since this record was shown.\n\nThere: \"12/25/2024;\"\nYours: "
         "\"1\"\n\nKeep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.",
         "2025-01-01;"},
        {"the client's Cost per Line", opener<clients::frmMainScreen>(), "Clients", kClient, "Gross Cost", 2000,
         [](app::RecordScreen& s) -> QWidget* { return as<clients::frmMainScreen>(s).txtGrossCost; }, "0.30",
         "Another workstation has changed Gross Line Method's Cost per Line since this record was shown.\n\nThere: "
         "\"$0.20\"\nYours: \"0\"\n\nKeep your change?  Yes keeps what you typed, and your Save stores it; No shows "
         "the stored value.",
         3000},
        {"the invoice's Comments", opener<invoices::frmInvoice>(invoices::InvoiceTables::current()), "Invoices",
         kInvoiceRow.constData(), "Comment", "from beta",
         [](app::RecordScreen& s) -> QWidget* { return as<invoices::frmInvoice>(s).txtComments; }, "mine",
         "Another workstation has changed Comments since this record was shown.\n\nThere: \"from beta\"\nYours: "
         "\"m\"\n\nKeep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.",
         "mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoOnOneFile file;
        const qint64 row = seedOneRow(file.db, c.table, c.row);
        auto screen = openShown(c.open, file.a->state);
        file.other.execute(QString("UPDATE %1 SET %2 = ? WHERE [Index] = ?").arg(data::quoteName(c.table), data::quoteName(c.column)),
                           {c.theirs, row});
        file.a->prompt->clear();
        file.a->prompt->answers.push_back(ui::Answer::Yes);
        // The first key takes the lock and meets the other's change: asked then, with that key as the user's.
        retypeText(c.box(*screen), QString(c.typed).left(1));
        ASSERT_EQ(screen->mode, app::Mode::Edit) << file.a->prompt->lastText().toStdString();
        EXPECT_EQ(file.a->prompt->texts().join("\n|\n").toStdString(), c.question);
        // Kept: the typing goes on where it was.
        QTest::keyClicks(c.box(*screen), QString(c.typed).mid(1));
        EXPECT_EQ(boxText(c.box(*screen)), c.typed);
        file.a->prompt->clear();
        screen->findChild<QPushButton*>("cmdSave")->click();
        EXPECT_EQ(screen->mode, app::Mode::Browse) << file.a->prompt->texts().join("\n").toStdString();
        EXPECT_EQ(file.db.scalar(QString("SELECT %1 FROM %2 WHERE [Index] = ?").arg(data::quoteName(c.column), data::quoteName(c.table)),
                                 {row}).toString(),
                  c.mine.toString());
    }
}

// The client screen names a column by the caption of its box, on the screen
// or in the Additional Settings dialog, never by the column's own name; and a
// save writes no setting its user did not change (an empty change weight,
// which counts as 2, stays empty).
TEST(ChangeWords, TheClientsColumnsAreNamedByTheirCaptions)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TwoOnOneFile file;
    file.db.execute(kClient);
    const qint64 row = file.db.lastInsertId();
    const auto column = [&](const char* c) {
        return file.db.scalar(QString("SELECT %1 FROM Clients WHERE [Index] = ?").arg(data::quoteName(c)), {row});
    };
    ASSERT_TRUE(column("FontValue").isNull());
    clients::frmMainScreen mine(file.a->state);
    mine.show();
    QCoreApplication::processEvents();
    retype(mine.txtCity, "Leeds");
    ASSERT_EQ(mine.mode, app::Mode::Edit);

    // The other workstation runs Unlock All Records, ticks Bold Changes (the
    // Additional Settings dialog) and types a Cost per Line, then saves.
    data::RecordLocks::unlockAll(file.other);
    {
        clients::frmMainScreen theirs(file.b->state);
        theirs.show();
        QCoreApplication::processEvents();
        retype(theirs.txtGrossCost, "0.20");
        ASSERT_EQ(theirs.mode, app::Mode::Edit) << file.b->prompt->lastText().toStdString();
        file.b->state.gClientCountSettings.FontBold = true;
        theirs.findChild<QPushButton*>("cmdSave")->click();
        ASSERT_EQ(theirs.mode, app::Mode::Browse) << file.b->prompt->texts().join("\n").toStdString();
    }
    EXPECT_EQ(column("FontBold").toInt(), 1);
    EXPECT_TRUE(column("FontValue").isNull()) << "a save wrote a weight its user never changed";
    // A weight written into the empty column elsewhere, as the count reads it, is no change either.
    file.other.execute("UPDATE Clients SET FontValue = 2");

    file.a->prompt->clear();
    mine.findChild<QPushButton*>("cmdSave")->click();
    EXPECT_EQ(mine.mode, app::Mode::Edit);
    EXPECT_EQ(file.a->prompt->texts().join("\n|\n").toStdString(),
              "The lock this edit held on the record was cleared meanwhile (by Unlock All Records, or by another "
              "workstation's save of the record), and the record was changed since you began: Gross Line Method's Cost per Line is now \"$0.20\"; Bold Changes changed from not "
              "ticked to ticked.\n\nNothing has been saved yet. What you typed is still on the screen, the other "
              "changes beside it: check them and save again to keep yours, or Cancel to drop yours.");
    mine.findChild<QPushButton*>("cmdSave")->click();
    EXPECT_EQ(mine.mode, app::Mode::Browse);
    EXPECT_EQ(column("City").toString(), "Leeds");
    EXPECT_EQ(column("Gross Cost").toLongLong(), 2000);
    EXPECT_EQ(column("FontBold").toInt(), 1);
}

// Every column of the client the save check can name, each changed alone on
// another workstation after Unlock All Records: the check names it by the
// caption its box or check box carries on the Client Settings tab or in the
// Additional Settings dialog. The eighteen rows are those captions as the
// screens show them.
TEST(ChangeWords, EachClientSettingIsNamedByTheCaptionItsBoxCarries)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* column;
        QVariant theirs;
        const char* caption;
    };
    const Case cases[] = {
        {"Gross Cost", 2000, "Gross Line Method's Cost per Line"},
        {"Character Cost", 3000, "Characters Per Line Method's Cost per Line"},
        {"Hourly Cost", 250000, "Cost per Hour"},
        {"Blank Lines", 1, "Count Blank Lines"},
        {"Blank Spaces", 1, "Count Blank Spaces"},
        {"CharactersPerLine", 60, "Characters per Line"},
        {"Billing Method", "Hourly", "Count/Billing Method"},
        {"FontValue", 5, "Apply a Count of"},
        {"FontBold", 1, "Bold Changes"},
        {"FontItalic", 1, "Italic Changes"},
        {"FontUnderline", 1, "Underline Changes"},
        {"FontName", 1, "Font Name Changes"},
        {"FontSize", 1, "Font Size Changes"},
        {"FontCaps", 1, "Small Caps Changes"},
        {"FontSub", 1, "Subscript Changes"},
        {"FontSuper", 1, "Superscript Changes"},
        {"FontStrike", 1, "Strike-through Changes"},
        {"FootNote", 1, "Count Footnotes and Endnotes"},
    };
    EXPECT_EQ(clients::clientCaptions().size(), qsizetype(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(clients::clientCaptions().value(c.column).toStdString(), c.caption);
        TwoOnOneFile file;
        file.db.execute(kClient);
        const qint64 row = file.db.lastInsertId();
        clients::frmMainScreen mine(file.a->state);
        mine.show();
        QCoreApplication::processEvents();
        retype(mine.txtCity, "Leeds");
        ASSERT_EQ(mine.mode, app::Mode::Edit);
        data::RecordLocks::unlockAll(file.other);
        file.other.execute(QString("UPDATE Clients SET %1 = ? WHERE [Index] = ?").arg(data::quoteName(c.column)),
                           {c.theirs, row});
        file.a->prompt->clear();
        mine.findChild<QPushButton*>("cmdSave")->click();
        const std::string told = file.a->prompt->texts().join("\n").toStdString();
        EXPECT_EQ(mine.mode, app::Mode::Edit) << told;
        const std::string caption = std::string(": ") + c.caption;
        EXPECT_TRUE(told.find(caption + " is now ") != std::string::npos ||
                    told.find(caption + " changed from ") != std::string::npos)
            << told;
    }
}

// The save check names an item as the grid shows it: Item IDs 1, 3, 4, 5, and
// the other workstation's price of Item ID 4 is said of item 4, on both invoice screens.
TEST(ChangeWords, AnItemIsNamedByItsItemIdNotItsPlace)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const bool archive : {false, true}) {
        SCOPED_TRACE(archive ? "Invoices Archive Entry" : "Invoices Entry");
        const invoices::InvoiceTables tables = archive ? invoices::InvoiceTables::archive() : invoices::InvoiceTables::current();
        TwoOnOneFile file;
        const qint64 row = seedOneRow(file.db, tables.invoices, QString(kInvoice).arg(tables.invoices));
        for (const auto& [id, description] : {std::pair{"1", "Letter"}, {"3", "Memo"}, {"4", "Report"}, {"5", "Minutes"}})
            addItem(file.db, tables.items, row, id, description, QString(id) == "3" ? 90000 : 49380, 0);
        invoices::frmInvoice screen(file.a->state, tables);
        screen.show();
        QCoreApplication::processEvents();
        retype(screen.txtCity, "Leeds");
        ASSERT_EQ(screen.mode, app::Mode::Edit);
        file.other.execute(QString("UPDATE %1 SET [Unit Price] = 70000 WHERE [Item ID] = '4'").arg(data::quoteName(tables.items)));
        file.a->prompt->clear();
        screen.cmdInsert_Click();
        const std::string told = file.a->prompt->texts().join("\n").toStdString();
        EXPECT_NE(told.find("Unit Price of item 4 \"Report\" changed from $4.938 to $7.00"), std::string::npos) << told;
        EXPECT_EQ(told.find("item 3"), std::string::npos) << told;
    }
}

namespace {

// Yes to every question but the one naming a change made since the row was shown.
struct KeepOnChange : ui::ScriptedPrompt {
    ui::Answer message(const ui::Message& m) override
    {
        if (m.buttons == ui::Buttons::YesNo)
            answers.push_front(m.text.contains("since it was shown") ? ui::Answer::No : ui::Answer::Yes);
        return ui::ScriptedPrompt::message(m);
    }
};

} // namespace

// A change another workstation saved is named as the user reads the screen,
// here in the Delete's question: an expenditure's Cost by its box's caption
// "Total Cost"; the invoice's two Cities by the frames they stand in; a
// routine's Exclusions as its box shows them, in the desktop's date form; an
// empty value as "nothing", as an empty amount is "no amount".
TEST(ChangeWords, AChangeIsNamedAsTheScreenShowsIt)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* name;
        Open open;
        const char* table;
        const char* row;
        const char* set;          // the other workstation's change
        QVariantList values;
        std::vector<std::string> said;
        std::vector<std::string> never;
    };
    const auto expenditure = opener<expenditures::frmExpenditures>(expenditures::ExpenditureScreenConfig::current());
    const Case cases[] = {
        {"Expenditures Entry's Total Cost", expenditure, "Expenditures", kExpenditureRow.constData(), "Cost = ?",
         {qint64(120000)}, {"since it was shown: Total Cost changed from $10.00 to $12.00"}, {": Cost changed"}},
        {"the invoice's My Information and Client Information Cities",
         opener<invoices::frmInvoice>(invoices::InvoiceTables::current()), "Invoices", kInvoiceRow.constData(),
         "[My City] = ?, City = ?", {"Hull", "York"},
         {"My Information City changed from nothing to \"Hull\"",
          "Client Information City changed from \"Derby\" to \"York\""},
         {"My City", "; City", ": City"}},
        {"a routine's Exclusions", opener<calendar::frmRoutines>(), "Routines", kRoutine, "Exclusions = ?",
         {"2027-01-05; 2027-02-01;"}, {"Exclusions changed from nothing to \"1/5/2027; 2/1/2027;\""}, {"2027-"}},
        {"an expenditure's Remarks emptied", expenditure, "Expenditures", kExpenditureRow.constData(), "Remarks = ?",
         {""}, {"Remarks changed from \"first\" to nothing"}, {"\"\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwoOnOneFile file;
        const qint64 row = seedOneRow(file.db, c.table, c.row);
        KeepOnChange asked;
        file.a->state.prompt = &asked;
        auto screen = openShown(c.open, file.a->state);
        ASSERT_EQ(screen->shownIndex(), row);
        file.other.execute(QString("UPDATE %1 SET %2 WHERE [Index] = ?").arg(data::quoteName(c.table), c.set),
                           c.values + QVariantList{row});
        screen->findChild<QPushButton*>("cmdDelete")->click();
        const std::string told = asked.texts().join("\n").toStdString();
        file.a->state.prompt = file.a->prompt.get();
        EXPECT_EQ(file.db.scalar(QString("SELECT count(*) FROM %1").arg(data::quoteName(c.table))).toInt(), 1) << told;
        for (const std::string& s : c.said) EXPECT_NE(told.find(s), std::string::npos) << s << " in: " << told;
        for (const std::string& s : c.never) EXPECT_EQ(told.find(s), std::string::npos) << s << " in: " << told;
    }
}

// The client tab's Last Payment boxes ("Date:" and "Amount:" in the frame
// "Last Payment") are named by frame and caption when another workstation's
// payment changes them beside a change that stops the save.
TEST(ChangeWords, TheLastPaymentsBoxesAreNamedByTheirFrame)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TwoOnOneFile file;
    const qint64 row = seedOneRow(file.db, "Clients", kClient);
    auto screen = openShown(opener<clients::frmMainScreen>(), file.a->state);
    ASSERT_EQ(screen->shownIndex(), row);
    retype(as<clients::frmMainScreen>(*screen).txtCity, "Leeds");
    ASSERT_EQ(screen->mode, app::Mode::Edit);
    data::RecordLocks::unlockAll(file.other);
    file.other.execute("UPDATE Clients SET Fax = '555 0777', [Last Payment Date] = '2024-06-03', "
                       "[Last Payment Amount] = 50000 WHERE [Index] = ?",
                       {row});
    file.a->prompt->clear();
    screen->findChild<QPushButton*>("cmdSave")->click();
    const std::string told = file.a->prompt->texts().join("\n").toStdString();
    EXPECT_NE(told.find("Last Payment Date is now \"6/3/2024\""), std::string::npos) << told;
    EXPECT_NE(told.find("Last Payment Amount is now \"$5.00\""), std::string::npos) << told;
    EXPECT_EQ(told.find(" Date is now"), told.find("Last Payment Date is now") + std::string("Last Payment").size()) << told;
    EXPECT_EQ(told.find("; Amount"), std::string::npos) << told;
    EXPECT_EQ(told.find(": Amount"), std::string::npos) << told;
}
