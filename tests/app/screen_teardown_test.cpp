// Screens destroyed without being closed first (the program ending, the main
// window going with its screens open): the focus leaving a text box as its
// screen goes, or a change it makes then, reaches no handler of the half-gone
// screen; a pending add or edit leaves no lock and writes nothing.
#include "app/MainMDI.h"
#include "data/Catalogue.h"
#include "program/ScreenCatalogue.h"
#include "support/ProgramWindow.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

// Adjacent literals are joined by the compiler, so only the commas after the closing quotes part
// one INSERT from the next; dropping one would run two statements together.
const char* const kRows[] = {
    "INSERT INTO Clients ([Client Name], Street, City, Phone, Fax, Balance, [Billing Method]) "
    "VALUES ('Acme', '1 Mill Lane', 'Derby', '555 0100', '555 0199', 0, 'Gross'), "
    "('Birch', '2 Elm Road', 'Leeds', '555 0200', '', 0, 'Gross')",
    "INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], City, Comment, [Previous Balance], "
    "SubTotal, Tax, Payment, [Current Balance]) VALUES ('00001', '2024-03-01', 'Acme', 'Derby', 'first', 0, 0, 0, 0, 0)",
    "INSERT INTO Expenditures (Category, [Date], Account, Description, Cost, [Check No], [Receipt No], Remarks, "
    "Posted) VALUES ('Supplies', '2024-05-01', 'Bank', 'Paper', 100000, '100', 'R1', 'first', 'NO')",
    "INSERT INTO Accounts (Designation, Type, Balance, [Institution Name], Street, City) "
    "VALUES ('Bank', 'Checking', 0, 'First Bank', '2 High St', 'Derby')",
    "INSERT INTO Routines (Event, Time, Duration, Days) VALUES ('Walk', '07:00 AM', '1.0 Hours', 'M')",
};

// Every row of every table, as text: what the file holds.
QStringList fileContents(data::Database& db)
{
    // Two calls compare equal only if no row was added, removed or changed between them. Tables
    // are taken in name order to keep the text stable, and SQLite's own tables, such as
    // sqlite_sequence, are left out. NULL and empty text both print as nothing, so the comparison
    // treats them alike.
    QStringList out;
    const auto tables = db.rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                                 "ORDER BY name");
    for (const auto& t : tables) {
        const QString name = t.at(0).toString();
        for (const auto& row : db.rows(QString("SELECT * FROM %1").arg(data::quoteName(name)))) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            out << name + ": " + cells.join('|');
        }
    }
    return out;
}

// The rows any table holds a lock on.
QStringList locks(data::Database& db)
{
    QStringList out;
    const auto tables = db.rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    for (const auto& t : tables) {
        const QString name = t.at(0).toString();
        bool hasSelect = false;
        for (const auto& c : db.rows(QString("PRAGMA table_info(%1)").arg(data::quoteName(name))))
            hasSelect = hasSelect || c.at(1).toString() == "Select";
        if (!hasSelect) continue;
        // A lock is any Select value that is neither NULL nor empty. Each one is reported as
        // table, Index and value, so a failed check names the row left locked.
        for (const auto& r : db.rows(QString("SELECT [Index], [Select] FROM %1 WHERE [Select] IS NOT NULL AND "
                                              "[Select] <> ''").arg(data::quoteName(name))))
            out << name + " " + r.at(0).toString() + " " + r.at(1).toString();
    }
    return out;
}

// The main window of the program with every screen registered and rows to show.
struct Program : testing_support::ProgramWindow {
    Program() : ProgramWindow({std::begin(kRows), std::end(kRows)}) {}
    // Dereferenced without a check, so it may be called only while the database is open. It goes
    // through the workspace and not the main window, which lets a test read the file after the
    // window is gone.
    data::Database& db() { return *ws->state.gDatabase; }

    // The screen's text boxes a user can reach.
    static QList<QLineEdit*> boxes(QWidget* screen)
    {
        QList<QLineEdit*> out;
        // The search goes down through nested widgets, and read-only boxes are kept, since they
        // can still take and lose the focus.
        for (QLineEdit* e : screen->findChildren<QLineEdit*>())
            if (e->isEnabled() && e->focusPolicy() != Qt::NoFocus) out << e;
        return out;
    }
};

struct Teardown {
    QString screen;
    bool type;   // type a character into the last box before the screen goes
};

class ScreenTeardown : public testing::TestWithParam<Teardown> {};

} // namespace

TEST_P(ScreenTeardown, DestroyedWithAFocusedBoxLeavesNoLockAndWritesNothing)
{
    Program p;
    // The pointer turns null if a focus handler destroys the screen, which the loop and the
    // assertions below rely on.
    QPointer<QWidget> screen = p.mdi->openScreen(GetParam().screen);
    ASSERT_TRUE(screen) << GetParam().screen.toStdString();
    p.ws->prompt->clear();
    // Taken after the screen has opened, so anything written by opening it does not count as a
    // change.
    const QStringList before = fileContents(p.db());
    const QList<QLineEdit*> boxes = Program::boxes(screen);
    ASSERT_FALSE(boxes.isEmpty());
    // Each step also takes the focus from the box before, so every leave handler but the last
    // box's runs while the screen is whole. The last box keeps the focus for the teardown.
    for (QLineEdit* box : boxes) {
        // The list holds plain pointers, which would dangle once the screen is gone.
        if (!screen) break;
        box->setFocus(Qt::TabFocusReason);
    }
    ASSERT_TRUE(screen) << "a box's focus closed the screen";
    if (GetParam().type) {
        // A read-only box ignores typing, so the last editable one is sought; without one the case
        // fails instead of passing with nothing typed.
        QLineEdit* last = nullptr;
        for (QLineEdit* b : boxes)
            if (!b->isReadOnly()) last = b;
        ASSERT_NE(last, nullptr);
        last->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(last, "x");
    }
    ASSERT_TRUE(screen);
    // Deleting directly sends no close event, so the screen gets no chance to ask, save or cancel,
    // and the focused box loses the focus during destruction.
    delete screen.data();
    EXPECT_TRUE(locks(p.db()).isEmpty()) << locks(p.db()).join("\n").toStdString();
    EXPECT_EQ(fileContents(p.db()).join("\n").toStdString(), before.join("\n").toStdString());
}

namespace {

std::vector<Teardown> teardowns()
{
    namespace s = app::screens;
    std::vector<Teardown> out;
    for (const QString& name : {s::frmMainScreen, s::frmInvoice, s::frmInvoiceArchive, s::frmExpenditures,
                                s::frmExpendituresArchive, s::frmAccounts, s::frmRoutines, s::frmCalendar,
                                s::GridClients, s::GridInvoice, s::GridInvoiceArch, s::GridPayment,
                                s::GridPaymentArch, s::GridExpenditures, s::GridExpendituresArch, s::GridRoutines})
        for (bool type : {false, true}) out.push_back({name, type});
    return out;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenTeardown, testing::ValuesIn(teardowns()),
                         [](const testing::TestParamInfo<Teardown>& i) {
                             // Yields names such as GridClients_Typed. The suffix keeps the two
                             // cases of a screen apart, as test names in a suite must be unique.
                             return (i.param.screen + (i.param.type ? "_Typed" : "_Focused")).toStdString();
                         });

TEST(MainWindowTeardown, DestroyedWithEveryScreenOpenAndAnEditPendingLeavesNoLockAndWritesNothing)
{
    namespace s = app::screens;
    Program p;
    for (const QString& name : {s::frmInvoice, s::frmExpenditures, s::frmAccounts, s::frmRoutines, s::frmCalendar,
                                s::GridClients, s::GridInvoice, s::GridPayment, s::GridExpenditures, s::GridRoutines})
        ASSERT_NE(p.mdi->openScreen(name), nullptr) << name.toStdString();
    QWidget* main = p.mdi->openScreen(s::frmMainScreen);
    ASSERT_NE(main, nullptr);
    p.ws->prompt->clear();
    const QStringList before = fileContents(p.db());
    auto* city = main->findChild<QLineEdit*>("txtCity");
    ASSERT_NE(city, nullptr);
    city->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(city, "x");
    // Moving on to the combo box makes the city box lose the focus while the screen is whole, so
    // the typed change has passed its leave handling and is pending when the window goes.
    main->findChild<QWidget*>("cboClientName")->setFocus(Qt::TabFocusReason);
    // Destroys the main window and its open screens without closing them. The workspace stays, so
    // the checks below can still query the database.
    p.mdi.reset();
    EXPECT_TRUE(locks(p.db()).isEmpty()) << locks(p.db()).join("\n").toStdString();
    EXPECT_EQ(fileContents(p.db()).join("\n").toStdString(), before.join("\n").toStdString());
}
