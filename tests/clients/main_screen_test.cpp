// The Main Screen's clients tab driven as a user would, offscreen, with
// scripted message boxes and two workstations on one database file.
#include "app/ScreenNames.h"
#include "clients/frmMainScreen.h"
#include "data/AmountLimit.h"
#include "support/Regions.h"
#include "support/TestEnv.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <gtest/gtest.h>

using namespace clients;
using testing_support::TestEnv;

namespace {

qint64 addClient(app::AppState& st, const QString& name, const QString& city = {}, qint64 balanceRaw = 0)
{
    st.gDatabase->execute("INSERT INTO Clients ([Client Name], City, Balance, [Billing Method]) VALUES (?, ?, ?, 'Gross')",
                          {name, city.isEmpty() ? QVariant() : QVariant(city), balanceRaw});
    return st.gDatabase->lastInsertId();
}

QVariant column(app::AppState& st, qint64 row, const QString& col)
{
    return st.gDatabase->scalar(QString("SELECT [%1] FROM Clients WHERE [Index] = ?").arg(col), {row});
}

void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
    QCoreApplication::processEvents();
}

void typeName(frmMainScreen& s, const QString& text) { QTest::keyClicks(s.cboClientName->lineEdit(), text); }

void setName(frmMainScreen& s, const QString& text)
{
    s.cboClientName->lineEdit()->selectAll();
    QTest::keyClick(s.cboClientName->lineEdit(), Qt::Key_Delete);
    typeName(s, text);
}

void retype(QLineEdit* e, const QString& text)
{
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

struct Screen {
    std::unique_ptr<frmMainScreen> w;
    explicit Screen(app::AppState& st) : w(std::make_unique<frmMainScreen>(st, nullptr))
    {
        w->show();
        w->SSTab1->setCurrentIndex(2);
    }
    frmMainScreen* operator->() { return w.get(); }
    frmMainScreen& operator*() { return *w; }
};

// Two workstations on one file, each with its Main Screen on the My Settings
// tab, filled after the Options row (if any) was stored.
struct TwoSettingsTabs {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> a = env.workstation("ALPHA", "1111");
    std::unique_ptr<TestEnv::Workstation> b = env.workstation("BETA", "2222");
    std::optional<Screen> one, two;
    explicit TwoSettingsTabs(const QString& storedName)
    {
        if (!storedName.isEmpty())
            a->state.gDatabase->execute("INSERT INTO Options (Name, Street) VALUES (?, 'Old Street')", {storedName});
        one.emplace(**a);
        two.emplace(**b);
        (*one)->SSTab1->setCurrentIndex(3);
        (*two)->SSTab1->setCurrentIndex(3);
    }
    MySettingsTab& first() { return *(*one)->tabMySettings; }
    MySettingsTab& second() { return *(*two)->tabMySettings; }
};

} // namespace

TEST(MainScreen, AddSavesANewClientWithItsDefaults)
{
    TestEnv env;
    auto a = env.workstation();
    Screen s(**a);
    EXPECT_EQ(s->windowTitle(), "Main Screen");
    EXPECT_EQ(s->SSTab1->tabText(2), "Client Settings");
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    EXPECT_FALSE(s->cmdFindNext->isEnabled());

    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Add);
    EXPECT_EQ(s->lblStatus()->text(), "Add Record");
    EXPECT_FALSE(s->cmdSave->isHidden());
    typeName(*s, "Acme Legal");
    QTest::keyClicks(s->txtStreet, "1 High St");
    QTest::keyClicks(s->txtGrossCost, "1.25");
    leave(s->txtGrossCost);
    EXPECT_EQ(s->txtGrossCost->text(), "$1.25");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);

    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_TRUE(s->lblStatus()->isHidden());
    auto rows = a->state.gDatabase->rows(
        "SELECT [Client Name], Street, Balance, [Gross Cost], FontValue, FontBold, [Blank Lines], [Billing Method], "
        "[Select] FROM Clients");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "Acme Legal");
    EXPECT_EQ(rows[0][1].toString(), "1 High St");
    EXPECT_EQ(rows[0][2].toLongLong(), 0);           // an empty balance is stored as 0
    EXPECT_EQ(rows[0][3].toLongLong(), 12500);
    EXPECT_EQ(rows[0][4].toInt(), 2);
    EXPECT_EQ(rows[0][5].toInt(), 0);
    EXPECT_EQ(rows[0][6].toInt(), 0);
    EXPECT_EQ(rows[0][7].toString(), "Gross");
    EXPECT_TRUE(rows[0][8].isNull());
    EXPECT_EQ(s->cboClientName->findText("Acme Legal"), 0);
    EXPECT_TRUE(s->cmdDelete->isEnabled());
}

TEST(MainScreen, RequiredFieldsAndBadValuesAreRefusedWithAMessage)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    Screen s(**a);

    // Characters per line under the character method.
    QTest::mouseClick(s->optCharacters, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_TRUE(s->optCharacters->isChecked());
    QTest::keyClick(s.w.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(a->prompt->lastText(),
              "Characters per Line cannot be blank or a value of 0. Enter the required information or press Cancel");
    EXPECT_EQ(s->mode, app::Mode::Edit);

    // An amount the table would not take, saved before its box was left.
    QTest::keyClicks(s->txtChar, "65");
    QTest::keyClicks(s->txtHourlyCost, "abc");
    QTest::keyClick(s.w.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(a->prompt->lastText(), "The value of 'abc' is not a valid currency format.");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(column(**a, ann, "Billing Method").toString(), "Gross");

    retype(s->txtHourlyCost, "20");
    QTest::keyClick(s.w.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(column(**a, ann, "Billing Method").toString(), "Character");
    EXPECT_EQ(column(**a, ann, "CharactersPerLine").toInt(), 65);
    EXPECT_EQ(column(**a, ann, "Hourly Cost").toLongLong(), 200000);
}

TEST(MainScreen, TypingIntoAClientOfAFileThatCannotBeWrittenSaysWhy)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    Screen s(**a);
    // The engine refuses every write, as it does on a read-only file.
    a->state.gDatabase->execute("PRAGMA query_only = ON");
    ASSERT_TRUE(QFile::setPermissions(env.dbPath(), QFile::ReadOwner | QFile::ReadUser));
    a->prompt->clear();
    QTest::keyClicks(s->txtCity, "Leeds");
    const QString said = a->prompt->texts().join("|");
    QFile::setPermissions(env.dbPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_FALSE(said.contains("attempt to write")) << said.toStdString();
    EXPECT_TRUE(said.contains("cannot be written: the file is read-only")) << said.toStdString();
    // Told once for the whole typing, not once per key.
    EXPECT_EQ(a->prompt->shown.size(), 1u) << said.toStdString();
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

TEST(MainScreen, NamesAreUniqueWhateverTheLetterCase)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    Screen s(**a);

    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    typeName(*s, "ANN");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "The Client Name already exists in the database. Enter a unique name or press Cancel.");
    EXPECT_EQ(s->mode, app::Mode::Add);
    QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT count(*) FROM Clients").toInt(), 2);

    // Editing a client and saving its own name is accepted.
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    QTest::keyClicks(s->txtCity, "York");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, bob, "City").toString(), "York");

    // Renaming onto another client's name is refused before anything runs.
    typeName(*s, "x");
    setName(*s, "ann");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "The Client Name already exists in the database. Enter a unique name or press Cancel.");
    EXPECT_EQ(column(**a, bob, "Client Name").toString(), "Bob");
}

TEST(MainScreen, SecondWorkstationSeesTheLockIsRefusedAndSeesTheChangeAfterRefresh)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    Screen sa(**a), sb(**b);

    QTest::keyClicks(sa->txtCity, "-on-Sea");
    EXPECT_EQ(sa->mode, app::Mode::Edit);
    EXPECT_EQ(column(**a, ann, "Select").toString(), "ALPHA");
    EXPECT_FALSE(sa->cmdSave->isHidden());
    EXPECT_TRUE(sa->cmdAdd->isHidden());
    EXPECT_FALSE(sa->cmdGrid->isEnabled());

    sb->TimerTick();
    EXPECT_FALSE(sb->lblStatus()->isHidden());
    EXPECT_EQ(sb->lblStatus()->text(), "Locked By:\r\nALPHA");
    EXPECT_EQ(sb->lblStatus()->font().pointSize(), 8);
    QTest::keyClicks(sb->txtStreet, "Q");
    EXPECT_EQ(b->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(sb->txtStreet->text(), "");
    EXPECT_EQ(sb->mode, app::Mode::Browse);
    // Neither may B delete it.
    QTest::mouseClick(sb->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(b->prompt->lastText(), "Record is currently locked by Computer: ALPHA.");

    QTest::mouseClick(sa->cmdSave, Qt::LeftButton);
    EXPECT_TRUE(column(**a, ann, "Select").isNull());
    sb->TimerTick();
    EXPECT_EQ(sb->txtCity->text(), "Leeds-on-Sea");
    EXPECT_TRUE(sb->lblStatus()->isHidden());

    // With networking disabled the refresh does nothing.
    b->state.gNetworking = "Disable";
    a->state.gDatabase->execute("UPDATE Clients SET City = 'Hull'");
    sb->TimerTick();
    EXPECT_EQ(sb->txtCity->text(), "Leeds-on-Sea");
}

TEST(MainScreen, AFieldAnotherWorkstationChangedIsAskedAboutNeverOverwritten)
{
    // A shows Phone 5 while B holds the client; B saves Phone 7 (and a city);
    // A, still showing 5, types 6. The phone is a conflict: A is told what B
    // stored and chooses; the city A never touched simply shows B's value.
    const struct { ui::Answer answer; QString phoneShown; QString phoneStored; } cases[] = {
        {ui::Answer::Yes, "6", "6"},   // keep what was typed
        {ui::Answer::No, "7", "7"},    // take the stored value
    };
    for (const auto& c : cases) {
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        const qint64 ann = addClient(**a, "Ann", "Leeds");
        a->state.gDatabase->execute("UPDATE Clients SET Phone = '5'");
        Screen sa(**a), sb(**b);
        EXPECT_EQ(sa->txtPhone->text(), "5");

        retype(sb->txtPhone, "7");
        retype(sb->txtCity, "York");
        QTest::mouseClick(sb->cmdSave, Qt::LeftButton);
        ASSERT_EQ(column(**b, ann, "Phone").toString(), "7");

        a->prompt->clear();
        a->prompt->answers.push_back(c.answer);
        sa->txtPhone->selectAll();
        QTest::keyClicks(sa->txtPhone, "6");
        ASSERT_EQ(a->prompt->shown.size(), 1u);
        EXPECT_EQ(a->prompt->lastText(), "Another workstation has changed Phone since this record was shown.\n\n"
                                         "There: \"7\"\nYours: \"6\"\n\n"
                                         "Keep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.");
        EXPECT_EQ(sa->mode, app::Mode::Edit);
        EXPECT_EQ(sa->txtPhone->text(), c.phoneShown);
        EXPECT_EQ(sa->txtCity->text(), "York");
        QTest::mouseClick(sa->cmdSave, Qt::LeftButton);
        EXPECT_EQ(column(**a, ann, "Phone").toString(), c.phoneStored);
        EXPECT_EQ(column(**a, ann, "City").toString(), "York");
        EXPECT_EQ(a->prompt->shown.size(), 1u);
    }
}

TEST(MainScreen, ABillingOptionAnotherWorkstationChangedIsAskedAboutNeverOverwritten)
{
    // A shows Gross; B stores Hourly; A, still showing Gross, clicks
    // Characters. The press takes the lock before the option changes: the
    // choice is a conflict all the same, and A decides.
    const struct { ui::Answer answer; const char* ticked; QString stored; } cases[] = {
        {ui::Answer::Yes, "optCharacters", "Character"},   // keep the click
        {ui::Answer::No, "optHourly", "Hourly"},           // take the stored option
    };
    for (const auto& c : cases) {
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        const qint64 ann = addClient(**a, "Ann", "Leeds");
        a->state.gDatabase->execute("UPDATE Clients SET CharactersPerLine = 65");
        Screen sa(**a);
        ASSERT_TRUE(sa->optGross->isChecked());
        b->state.gDatabase->execute("UPDATE Clients SET [Billing Method] = 'Hourly'");

        a->prompt->answers.push_back(c.answer);
        QTest::mouseClick(sa->optCharacters, Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(a->prompt->shown.size(), 1u);
        EXPECT_EQ(a->prompt->lastText(), "Another workstation has changed Count/Billing Method since this record was shown.\n\n"
                                         "There: \"Hourly Rate\"\nYours: \"Characters Per Line Method\"\n\n"
                                         "Keep your change?  Yes keeps what you typed, and your Save stores it; No shows the stored value.");
        EXPECT_EQ(sa->mode, app::Mode::Edit);
        EXPECT_TRUE(sa->findChild<QRadioButton*>(c.ticked)->isChecked()) << c.ticked;
        QTest::mouseClick(sa->cmdSave, Qt::LeftButton);
        EXPECT_EQ(column(**a, ann, "Billing Method").toString(), c.stored);
        EXPECT_EQ(a->prompt->shown.size(), 1u) << a->prompt->texts().join("|").toStdString();
    }
}

TEST(MainScreen, ATypedFieldNobodyElseChangedIsKeptWithoutAQuestion)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    Screen sa(**a);
    b->state.gDatabase->execute("UPDATE Clients SET Phone = '7'");   // saved elsewhere, not yet shown here
    QTest::keyClicks(sa->txtCity, "-on-Sea");
    EXPECT_TRUE(a->prompt->shown.empty());
    EXPECT_EQ(sa->txtPhone->text(), "7");
    QTest::mouseClick(sa->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "City").toString(), "Leeds-on-Sea");
    EXPECT_EQ(column(**a, ann, "Phone").toString(), "7");
}

TEST(MainScreen, CancelReleasesTheLockAndShowsTheStoredValues)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    Screen s(**a);
    QTest::keyClicks(s->txtCity, "X");
    QTest::mouseClick(s->chkBlankLines, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "Select").toString(), "ALPHA");
    QTest::keyClick(s.w.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_TRUE(column(**a, ann, "Select").isNull());
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_FALSE(s->chkBlankLines->isChecked());

    // Another tab shown keeps an edit and its lock, to be settled on the tab.
    QTest::keyClicks(s->txtCity, "Y");
    EXPECT_EQ(s->mode, app::Mode::Edit);
    s->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(column(**a, ann, "Select").toString(), "ALPHA");
    s->SSTab1->setCurrentIndex(2);
    EXPECT_EQ(s->txtCity->text(), "LeedsY");
}

TEST(MainScreen, DeleteAsksAndShowsTheFirstClient)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    a->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Client Name]) VALUES ('1', 'Bob')");
    Screen s(**a);
    QTest::keyClick(s.w.get(), Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");

    a->prompt->answers.push_back(ui::Answer::No);
    QTest::mouseClick(s->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "Deletion Canceled");
    EXPECT_EQ(a->prompt->shown[a->prompt->shown.size() - 2].title, "Dictalyne Record Deletion Check");
    EXPECT_TRUE(column(**a, bob, "Index").isValid());

    a->prompt->answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(s->cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(column(**a, bob, "Index").isValid());
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_EQ(s->cboClientName->findText("Bob"), -1);
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT count(*) FROM Invoices WHERE [Client Name] = 'Bob'").toInt(), 1);

    a->prompt->answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(s->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(s->cboClientName->currentText(), "");
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    EXPECT_FALSE(s->cmdPrint->isEnabled());
}

TEST(MainScreen, RenameCascadeReachesTheClientsInvoicesAndPaymentsOnly)
{
    TestEnv env;
    auto a = env.workstation();
    auto& db = *a->state.gDatabase;
    const qint64 ann = addClient(**a, "Ann");
    addClient(**a, "Bob");
    int n = 0;
    for (const char* t : {"Invoices", "InvoicesArchive"})
        for (const char* who : {"Ann", "Bob", "Ann"})
            db.execute(QString("INSERT INTO %1 ([Invoice Number], [Client Name]) VALUES (?, ?)").arg(t),
                       {QString::number(++n), who});
    for (const char* t : {"Payments", "PaymentsArchive", "InvoiceItems"})
        for (const char* who : {"Ann", "Bob"}) db.execute(QString("INSERT INTO %1 ([Client Name]) VALUES (?)").arg(t), {who});

    Screen s(**a);
    ASSERT_EQ(s->cboClientName->currentText(), "Ann");
    setName(*s, "Annabel");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    QTest::keyClicks(s->txtCity, "Ely");          // any other field turns the lookup into an edit
    EXPECT_EQ(s->mode, app::Mode::Edit);
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);

    EXPECT_EQ(column(**a, ann, "Client Name").toString(), "Annabel");
    for (const char* t : {"Invoices", "InvoicesArchive", "Payments", "PaymentsArchive"}) {
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Ann'").arg(t)).toInt(), 0) << t;
        EXPECT_GE(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Annabel'").arg(t)).toInt(), 1) << t;
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Bob'").arg(t)).toInt(), 1) << t;
    }
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Invoices WHERE [Client Name] = 'Annabel'").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InvoiceItems WHERE [Client Name] = 'Ann'").toInt(), 1);
    EXPECT_EQ(s->cboClientName->findText("Annabel"), 0);
    EXPECT_EQ(s->cboClientName->findText("Ann"), -1);

    // A change of letter case only is carried along as well.
    setName(*s, "ANNABEL");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Payments WHERE [Client Name] = 'ANNABEL' COLLATE BINARY").toInt(), 1);
}

TEST(MainScreen, RenameCascadeRollsBackAsAWholeAndKeepsTheTypedValues)
{
    TestEnv env;
    auto a = env.workstation();
    auto& db = *a->state.gDatabase;
    const qint64 ann = addClient(**a, "Ann");
    db.execute("INSERT INTO Invoices ([Invoice Number], [Client Name]) VALUES ('1', 'Ann')");
    db.execute("INSERT INTO Payments ([Client Name]) VALUES ('Ann')");
    db.execute("INSERT INTO PaymentsArchive ([Client Name]) VALUES ('Ann')");
    // The last table of the cascade refuses the change.
    db.execute("CREATE TRIGGER refuse BEFORE UPDATE ON PaymentsArchive BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    Screen s(**a);
    QTest::keyClicks(s->txtCity, "Ely");
    setName(*s, "Annie");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "An Error has been encountered.  Please try again.");
    EXPECT_EQ(a->prompt->lastTitle(), "Dictalyne Error Message");
    for (const char* t : {"Clients", "Invoices", "Payments", "PaymentsArchive"})
        EXPECT_EQ(db.scalar(QString("SELECT count(*) FROM %1 WHERE [Client Name] = 'Ann'").arg(t)).toInt(), 1) << t;
    EXPECT_TRUE(column(**a, ann, "City").isNull());
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->cboClientName->currentText(), "Annie");
    EXPECT_EQ(column(**a, ann, "Select").toString(), "ALPHA");

    db.execute("DROP TRIGGER refuse");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM PaymentsArchive WHERE [Client Name] = 'Annie'").toInt(), 1);
    EXPECT_EQ(column(**a, ann, "City").toString(), "Ely");
}

TEST(MainScreen, FailedLookupRestoresTheShownName)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    addClient(**a, "Bob", "Bath");
    Screen s(**a);

    typeName(*s, "ie");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    EXPECT_EQ(s->lblStatus()->text(), "Edit/Lookup");
    EXPECT_FALSE(s->cmdLookup->isHidden());
    EXPECT_TRUE(column(**a, ann, "Select").isNull());     // no lock for a lookup

    a->prompt->answers.push_back(ui::Answer::Retry);
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "Unable to find the selected Client Name.");
    EXPECT_EQ(s->mode, app::Mode::Lookup);
    EXPECT_EQ(s->cboClientName->currentText(), "Annie");

    a->prompt->answers.push_back(ui::Answer::Cancel);
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    // A later edit of the shown client keeps its name.
    QTest::keyClicks(s->txtCity, "Ely");
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "Client Name").toString(), "Ann");
    EXPECT_EQ(column(**a, ann, "City").toString(), "Ely");

    // A name in other letters' case is found; a partial one is not.
    setName(*s, "BOB");
    QTest::mouseClick(s->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->txtCity->text(), "Bath");
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

TEST(MainScreen, ABalanceThatIsNotANumberIsRefusedAsTyped)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    Screen s(**a);
    retype(s->txtBalance, "1'0");
    leave(s->txtBalance);
    EXPECT_EQ(a->prompt->lastText(), "The value of '1'0' is not a valid numerical value.");
    EXPECT_EQ(s->txtBalance->text(), "$0.00");     // set back to the stored balance
}

TEST(MainScreen, BalanceCorrectionIsAppliedToTheStoredBalance)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann", "", 1000000);   // $100
    Screen s(**a);
    EXPECT_EQ(s->txtBalance->text(), "$100.00");

    // An untouched balance box writes nothing over what others posted meanwhile.
    QTest::keyClicks(s->txtCity, "Ely");
    a->state.gDatabase->execute("UPDATE Clients SET Balance = Balance + 500000");   // an invoice posted
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), 1500000);
    EXPECT_EQ(s->txtBalance->text(), "$150.00");

    // A balance typed while another $10 is posted is never added to what
    // moved unseen: the user is asked with both values, and keeps theirs.
    retype(s->txtBalance, "140");
    leave(s->txtBalance);
    EXPECT_EQ(s->mode, app::Mode::Edit);
    a->state.gDatabase->execute("UPDATE Clients SET Balance = Balance + 100000");   // another $10 posted
    a->prompt->clear();
    a->prompt->answers = {ui::Answer::Yes};
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    ASSERT_EQ(a->prompt->texts().size(), 2) << a->prompt->texts().join("|").toStdString();
    EXPECT_EQ(a->prompt->texts()[0], "Another workstation has changed Balance since this record was shown.\n\n"
                                     "There: \"$160.00\"\nYours: \"$140.00\"\n\nKeep your change?  Nothing has been "
                                     "saved yet: Yes keeps what you typed on the screen, to save again; No shows the "
                                     "stored value.");
    EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), 1600000);   // nothing written yet
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), 1400000);   // what the user kept

    // Typing the shown amount in another form starts nothing.
    retype(s->txtGrossCost, "");
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

// A client balance typed in each region's form, on a client whose balance is
// empty: the box starts the edit, and the save stores and shows the amount.
TEST(MainScreen, BalanceInEveryRegion)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        a->state.gDatabase->execute("UPDATE Clients SET Balance = NULL");
        Screen s(**a);
        retype(s->txtBalance, typedAmount("0.5", region.locale));
        EXPECT_EQ(s->mode, app::Mode::Edit);
        leave(s->txtBalance);
        EXPECT_EQ(s->txtBalance->text(), ui::moneyText(*data::Currency::parse("0.5")));
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
        EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), 5000);
        EXPECT_EQ(s->txtBalance->text(), ui::moneyText(*data::Currency::parse("0.5")));
    });
}

// A hand correction near either end of the money range: only the balance it
// leaves has to be an amount, so a change from $100.00 to the most negative
// amount is saved. Where another workstation posted meanwhile, the typed
// balance is never added to what moved (which would lie past the range):
// nothing is written, the user is asked with both values, and the typed
// balance stays on the screen.
TEST(MainScreen, BalanceCorrectionsNearTheLargestAmount)
{
    using namespace testing_support;
    const struct {
        const char* stored;
        const char* typed;       // "." for the region's decimal sign
        const char* meanwhile;   // what another workstation posts after the box is typed
        const char* saved;       // nullptr: refused as too large
    } cases[] = {
        {"100", "-922337203685477.5807", "0", "-922337203685477.58"},   // typed, kept to the cent
        {"-100", "922337203685477.5807", "0", "922337203685477.58"},
        {"100", "-10.1234", "0", "-10.12"},
        {"100", "922337203685477.5807", "0.0008", nullptr},
        {"-100", "-922337203685477.5807", "-0.0009", nullptr},
    };
    inEveryRegion([&](const Region& region) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.stored) + " typed " + c.typed);
            TestEnv env;
            auto a = env.workstation();
            const data::Currency stored = *data::Currency::parse(c.stored);
            const qint64 ann = addClient(**a, "Ann", "", stored.raw());
            Screen s(**a);
            const QString typed = typedAmount(c.typed, region.locale);
            retype(s->txtBalance, typed);
            leave(s->txtBalance);
            ASSERT_EQ(s->mode, app::Mode::Edit);
            const data::Currency now = stored + *data::Currency::parse(c.meanwhile);
            a->state.gDatabase->execute("UPDATE Clients SET Balance = ?", {now.toVariant()});
            a->prompt->answers = {ui::Answer::Yes};
            QTest::mouseClick(s->cmdSave, Qt::LeftButton);
            if (c.saved) {
                EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
                EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), data::Currency::parse(c.saved)->raw());
                EXPECT_EQ(s->mode, app::Mode::Browse);
            } else {
                ASSERT_EQ(a->prompt->texts().size(), 2) << a->prompt->texts().join("|").toStdString();
                EXPECT_NE(a->prompt->texts()[0].indexOf("There: "), -1) << a->prompt->texts()[0].toStdString();
                EXPECT_EQ(a->prompt->texts()[1].indexOf(data::amountTooLargeText()), -1);
                EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), now.raw());
                EXPECT_EQ(s->mode, app::Mode::Edit);
            }
            EXPECT_EQ(s->txtBalance->text(), data::Currency::parse(c.typed)->toCents().format());
        }
    });
}

// A balance typed is kept to the cent the box shows once left, half away from
// zero as the currency text rounds, a fifth decimal included, and the save,
// also reached from inside the box, stores that cent. The very amount an
// older version kept with four decimals, typed again, stays as it was kept.
TEST(MainScreen, ABalanceTypedIsKeptToTheCentTheBoxShows)
{
    using namespace testing_support;
    const struct {
        const char* typed;   // "." for the region's decimal sign
        const char* kept;
        bool leftFirst;      // the box left before Save
    } cases[] = {
        {"12.125", "12.13", true},   {"-12.125", "-12.13", true},  {"12.12495", "12.12", true},
        {"12.34567", "12.35", true}, {"87.6544", "87.6544", false},  {"922337203685477.5849", "922337203685477.58", true},
    };
    inEveryRegion([&](const Region& region) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (c.leftFirst ? " left" : " not left"));
            TestEnv env;
            auto a = env.workstation();
            const qint64 ann = addClient(**a, "Ann", "", 876544);   // 87.6544, as an older version kept it
            Screen s(**a);
            retype(s->txtBalance, typedAmount(c.typed, region.locale));
            ASSERT_EQ(s->mode, app::Mode::Edit);
            if (c.leftFirst) {
                leave(s->txtBalance);
                EXPECT_EQ(s->txtBalance->text(), data::Currency::parse(c.kept)->formatAsKept());
            }
            QTest::mouseClick(s->cmdSave, Qt::LeftButton);
            EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
            EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), data::Currency::parse(c.kept)->raw());
            EXPECT_EQ(s->txtBalance->text(), data::Currency::parse(c.kept)->formatAsKept());
        }
    });
}

// A balance left by a four-decimal payment shows every decimal it keeps in
// the region's currency form; passing through the box or saving another
// change writes nothing to it, and the Add Payment pop-up is given it whole.
TEST(MainScreen, FourDecimalBalanceShowsEveryDecimalAndAnUntouchedBoxWritesNothing)
{
    using namespace testing_support;
    const std::map<QString, QString> shown = {{"United States", "$87.6544"},
                                              {"United Kingdom", "£87.6544"},
                                              {"Germany", "87,6544\u00a0€"},
                                              {"France", "87,6544\u00a0€"}};
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann", "", 876544);   // 100 - 12.3456
        app::PaymentFor seen;
        a->services->available << app::screens::frmPopupPayment;
        a->services->onDialog = [&](const QString&, const app::GoTo& request) {
            seen = std::get<app::PaymentFor>(request);
            return 0;
        };
        Screen s(**a);
        const QString expected = data::Currency::fromRaw(876544).formatAsKept();
        EXPECT_EQ(QString(expected).replace(QChar(0x202f), QChar(0xa0)), shown.at(region.name));
        EXPECT_EQ(s->txtBalance->text(), expected);

        s->txtBalance->setFocus();
        leave(s->txtBalance);
        EXPECT_EQ(s->txtBalance->text(), expected);
        EXPECT_EQ(s->mode, app::Mode::Browse);

        QTest::keyClicks(s->txtCity, "Ely");
        a->state.gDatabase->execute("UPDATE Clients SET Balance = Balance + 100000");   // $10 posted meanwhile
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
        EXPECT_EQ(column(**a, ann, "Balance").toLongLong(), 976544);
        EXPECT_EQ(s->txtBalance->text(), data::Currency::fromRaw(976544).formatAsKept());

        QTest::mouseClick(s->cmdPayment, Qt::LeftButton);
        EXPECT_EQ(seen.balanceText, data::Currency::fromRaw(976544).formatAsKept());
    });
}

TEST(MainScreen, ClientDeletedElsewhereIsReportedByTheRefresh)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    Screen s(**a);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    b->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {bob});
    s->TimerTick();
    EXPECT_EQ(a->prompt->lastText(), "Record has been deleted by another screen or user.");
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    b->state.gDatabase->execute("DELETE FROM Clients");
    s->TimerTick();
    EXPECT_EQ(s->cboClientName->currentText(), "");
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

// Add Payment on a client another workstation deleted a moment before: one
// message in the screen's words, not a failure beside them, and no pop-up.
TEST(MainScreen, AddPaymentOnAClientDeletedElsewhereSaysSoOnceAndOpensNoPopUp)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    a->services->available << app::screens::frmPopupPayment;
    int opened = 0;
    a->services->onDialog = [&](const QString&, const app::GoTo&) { return ++opened, 0; };
    Screen s(**a);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Bob");
    b->state.gDatabase->execute("DELETE FROM Clients WHERE [Index] = ?", {bob});
    a->prompt->clear();
    QTest::mouseClick(s->cmdPayment, Qt::LeftButton);
    EXPECT_EQ(a->prompt->texts(), QStringList{"Record has been deleted by another screen or user."});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
}

TEST(MainScreen, KeysGoToRequestsAndTheMaintenanceHandOff)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    addClient(**a, "Cy");
    Screen s(**a);

    QTest::keyClick(s->txtCity, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(s->txtCity, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    QTest::keyClick(s->txtCity, Qt::Key_X, Qt::AltModifier);     // past the last: stays
    EXPECT_EQ(s->cboClientName->currentText(), "Cy");
    QTest::keyClick(s->txtCity, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");

    // Enter moves on and inserts nothing.
    s->txtCity->setFocus();
    QTest::keyClick(s->txtCity, Qt::Key_Return);
    EXPECT_EQ(s->mode, app::Mode::Browse);

    a->state.goToClient = app::GoToClient{bob};
    s->Activate();
    EXPECT_FALSE(a->state.goToClient);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    a->state.goToClient = app::GoToClient{999};
    s->Activate();
    EXPECT_EQ(a->prompt->lastText(), "Unable to Find Record");
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");

    QTest::keyClick(s->txtCity, Qt::Key_X, Qt::AltModifier);
    s->UnloadMyDB();
    EXPECT_EQ(s->mode, app::Mode::Restore);
    EXPECT_EQ(s->keptClient(), bob);
    EXPECT_FALSE(a->state.gDatabase);
    s->TimerTick();                               // idle while the database is away
    s->Activate();
    QTest::keyClick(s.w.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(s->mode, app::Mode::Restore);
    s->LoadMyDB();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->cboClientName->count(), 3);
}

namespace {

QStringList rowsOf(const QAbstractItemView* v)
{
    QStringList out;
    for (int r = 0; r < v->model()->rowCount(); ++r) out << v->model()->index(r, 0).data().toString();
    return out;
}

void clickRow(QAbstractItemView* v, int row)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, 0)).center());
}

} // namespace

TEST(MainScreen, PrintRunsTheChosenReportForTheShownClient)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    a->services->available << app::screens::frmMailLblClient;
    Screen s(**a);
    s->Activate();
    EXPECT_EQ(s->cmdPrint->toolTip(), "Print Client_Details.rpt");
    EXPECT_EQ(s->gridReports->rowCount(), 5);

    // The report file is missing from the program folder.
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "Error Printing Report.");
    QFile f(env.folder() + "/Client_Details.rpt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(a->services->reports.size(), 1u);
    EXPECT_EQ(a->services->reports[0].layoutPath, env.folder() + "/Client_Details.rpt");
    EXPECT_EQ(a->services->reports[0].selection, "{Clients.Index} = " + QString::number(ann));

    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    EXPECT_TRUE(s->gridReports->isVisible());
    clickRow(s->gridReports, 3);
    EXPECT_FALSE(s->gridReports->isVisible());
    EXPECT_EQ(s->cmdPrint->toolTip(), "Print Mailing Label");
    QTest::keyClick(s.w.get(), Qt::Key_T, Qt::AltModifier);
    EXPECT_EQ(a->services->dialogs.size(), 1u);
    EXPECT_EQ(a->services->dialogs.at(0).first, app::screens::frmMailLblClient);
    EXPECT_EQ(a->state.gMailLabelSelection, "{Clients.Index} = " + QString::number(ann));
}

// The report list: the built-in reports, then the user's own from the
// clients' report folder; a stored choice no longer listed gives way to the
// first; the list opens just above its arrow button and closes when the tab
// changes or an edit starts.
TEST(MainScreen, ReportListTakesTheUsersReportsAndKeepsTheChoice)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann");
    const QString folder = env.folder() + "/Data Reports/Clients";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* name : {"Mine.rpt", "notes.txt", "skip.TXT", "letter.doc", "Client_Details.rpt"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    a->settings->write("Reports", "Dictalyne", "DataReportsClients", "Gone.rpt");
    a->services->available << app::screens::frmMailLblClient;
    Screen s(**a);
    s->Activate();
    EXPECT_EQ(a->settings->read("Reports", "Dictalyne", "DataReportsClients"), "Client_Details.rpt");
    EXPECT_EQ(s->cmdPrint->toolTip(), "Print Client_Details.rpt");
    const QStringList rows = rowsOf(s->gridReports);
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows.mid(0, 5), QStringList({"Client_Details.rpt", "Client_Summary.rpt", "Client_Agreement.rpt",
                                           "Mailing Label", "AccountHistory.rpt"}));
    EXPECT_TRUE(rows.contains("Mine.rpt"));
    EXPECT_TRUE(rows.contains("notes.txt"));
    EXPECT_EQ(rows.count("Client_Details.rpt"), 2);   // a file named as a built-in report is listed again

    // It opens upward from the arrow, at the print button's left edge.
    EXPECT_FALSE(s->gridReports->isVisible());
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    ASSERT_TRUE(s->gridReports->isVisible());
    EXPECT_EQ(s->gridReports->parentWidget(), s->cmdPrintPopup->parentWidget());
    EXPECT_EQ(s->gridReports->x(), s->cmdPrint->x());
    EXPECT_NEAR(s->gridReports->geometry().bottom() + 1, s->cmdPrintPopup->y() - ui::tw(100), 1);
    EXPECT_EQ(s->gridReports->width(), ui::tw(2895));
    EXPECT_EQ(s->gridReports->currentIndex().row(), 0);
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    EXPECT_FALSE(s->gridReports->isVisible());

    // The user's report is chosen, stored, and printed from the folder.
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    clickRow(s->gridReports, int(rows.indexOf("Mine.rpt")));
    EXPECT_FALSE(s->gridReports->isVisible());
    EXPECT_EQ(a->settings->read("Reports", "Dictalyne", "DataReportsClients"), "Mine.rpt");
    EXPECT_EQ(s->cmdPrint->toolTip(), "Print Mine.rpt");
    QTest::mouseClick(s->cmdPrint, Qt::LeftButton);
    ASSERT_EQ(a->services->reports.size(), 1u);
    EXPECT_EQ(a->services->reports[0].layoutPath, folder + "/Mine.rpt");
    EXPECT_EQ(a->services->reports[0].selection, "{Clients.Index} = " + QString::number(ann));
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    EXPECT_EQ(s->gridReports->currentIndex().row(), rows.indexOf("Mine.rpt"));

    // Another tab, or the start of an edit, closes it.
    s->SSTab1->setCurrentIndex(3);
    EXPECT_FALSE(s->gridReports->isVisible());
    s->SSTab1->setCurrentIndex(2);
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    ASSERT_TRUE(s->gridReports->isVisible());
    QTest::keyClicks(s->txtCity, "Ely");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    EXPECT_FALSE(s->gridReports->isVisible());
}

// The order in which Tab reaches `among`, starting at the first of them.
QList<QWidget*> travelOrder(const QList<QWidget*>& among)
{
    QList<QWidget*> seen;
    QWidget* w = among.front();
    do {
        if (among.contains(w) && !seen.contains(w)) seen << w;
        w = w->nextInFocusChain();
    } while (w != among.front());
    return seen;
}

// The order of keyboard travel on both record tabs.
TEST(MainScreen, TabOrderOfBothTabs)
{
    TestEnv env;
    auto a = env.workstation();
    Screen s(**a);
    const QList<QWidget*> clients = {
        s->cboClientName, s->txtStreet,     s->txtCity,      s->txtState,         s->txtZip,        s->txtPhone,
        s->txtFax,        s->txtemail,      s->txtGrossCost, s->txtHourlyCost,    s->txtChar,       s->txtCharacterCost,
        s->cmdFindPrev,   s->cmdFindNext,   s->cmdAdd,       s->cmdSave,          s->cmdDelete,     s->cmdCancel,
        s->cmdPrint,      s->cmdGrid,       s->cmdHelp,      s->cmdLookup,        s->optGross,      s->optCharacters,
        s->optHourly,     s->chkBlankLines, s->chkCountSpaces, s->txtBalance,     s->cmdPayment,    s->cmdViewPayments,
        s->cmdAddSettings};
    EXPECT_EQ(travelOrder(clients), clients);
    const QList<QWidget*> mine = {s->tabMySettings->txtMyName,    s->tabMySettings->txtMyStreet,   s->tabMySettings->txtMyCity,     s->tabMySettings->txtMyState,
                                  s->tabMySettings->txtMyPostal,  s->tabMySettings->txtMyPhone,    s->tabMySettings->txtMyFax,      s->tabMySettings->txtMyemail,
                                  s->tabMySettings->txtWeb,       s->tabMySettings->txtTax,        s->tabMySettings->chkNetworking, s->tabMySettings->cboInv1,
                                  s->tabMySettings->cboInv2,      s->tabMySettings->cboInv3,       s->tabMySettings->cmdSelectLogo, s->tabMySettings->cmdClearLogo,
                                  s->tabMySettings->cmdApply,     s->tabMySettings->cmdCancelMy};
    EXPECT_EQ(travelOrder(mine), mine);
    for (QWidget* c : mine) EXPECT_TRUE(s->tabMySettings->isAncestorOf(c)) << c->objectName().toStdString();
}

TEST(MainScreen, PaymentButtonsWaitForThePaymentScreensAndRefuseALockedClient)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    const qint64 ann = addClient(**a, "Ann", "", 1000000);
    {
        Screen s(**a);
        EXPECT_FALSE(s->cmdPayment->isEnabled());
        EXPECT_FALSE(s->cmdViewPayments->isEnabled());
    }
    app::PaymentFor seen;
    frmMainScreen* screen = nullptr;
    a->services->available << app::screens::frmPopupPayment << app::screens::GridPayment;
    a->services->onDialog = [&](const QString&, const app::GoTo& request) {
        const auto& r = std::get<app::PaymentFor>(request);
        seen = r;
        // The pop-up books $30 against the stored balance.
        applyPaymentToBalance(*a->state.gDatabase, a->state.identity, r.clientIndex, *data::Currency::parse("30"));
        // ... and writes the new figures into the tab's boxes.
        screen->txtBalance->setText("$70.00");
        screen->txtPaymentAmount->setText("$30.00");
        return 0;
    };
    Screen s(**a);
    screen = s.w.get();
    EXPECT_TRUE(s->cmdPayment->isEnabled());
    QTest::mouseClick(s->cmdPayment, Qt::LeftButton);
    EXPECT_EQ(seen.clientIndex, ann);
    EXPECT_EQ(seen.clientName, "Ann");
    EXPECT_EQ(seen.balanceText, "$100.00");
    EXPECT_TRUE(a->state.goToClient);
    EXPECT_EQ(s->txtBalance->text(), "$70.00");
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_TRUE(column(**a, ann, "Select").isNull());

    a->state.gDatabase->execute("UPDATE Clients SET [Select] = 'x2222'");
    seen = {};
    QTest::mouseClick(s->cmdPayment, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "Record is currently ticked in a list on another workstation.");
    EXPECT_EQ(seen.clientIndex, 0);
}

TEST(MainScreen, ViewPaymentsBringsTheUserBackToTheSameClient)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    const qint64 bob = addClient(**a, "Bob");
    a->services->available << app::screens::GridPayment;
    Screen s(**a);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Bob");
    QTest::mouseClick(s->cmdViewPayments, Qt::LeftButton);
    ASSERT_EQ(a->services->screens.size(), 1u);
    EXPECT_EQ(std::get<app::ClientPayments>(a->services->screens[0].second).clientName, "Bob");
    ASSERT_TRUE(a->state.goToClient);
    EXPECT_EQ(a->state.goToClient->clientIndex, bob);
    s->Activate();   // back on the Main Screen
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_FALSE(a->state.goToClient);
}

TEST(MainScreen, MyInformationApplyChecksTheTaxRateFirst)
{
    TestEnv env;
    auto a = env.workstation();
    Screen s(**a);
    s->SSTab1->setCurrentIndex(3);
    EXPECT_EQ(s->tabMySettings->cboInv1->currentText(), "Client Name");
    EXPECT_EQ(s->tabMySettings->cboInv2->currentText(), "Phone");
    EXPECT_EQ(s->tabMySettings->cboInv3->currentText(), "Minimum of 5 Digits");
    EXPECT_EQ(a->state.gInvoiceNumberFormat, "Minimum of 5 Digits");
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());

    QTest::keyClicks(s->tabMySettings->txtMyName, "Ann's Typing");
    EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());
    // A letter after a digit: the message quotes both and the box shows 0.
    retype(s->tabMySettings->txtTax, "5x");
    EXPECT_EQ(a->prompt->lastText(), "The value of '5x' is not a valid numerical value.");
    EXPECT_EQ(s->tabMySettings->txtTax->text(), "0");

    // An empty rate is refused at Apply and nothing is stored.
    s->tabMySettings->txtTax->clear();
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    EXPECT_EQ(a->prompt->lastText(), "A number must be entered into the Tax Rate Text Box.");
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT count(*) FROM Options").toInt(), 0);
    EXPECT_FALSE(a->settings->exists("Options", "Dictalyne", "TaxRate"));
    EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());

    QTest::keyClicks(s->tabMySettings->txtTax, "7.5");
    s->tabMySettings->cboInv1->setCurrentIndex(0);
    QTest::mouseClick(s->tabMySettings->chkNetworking, Qt::LeftButton);
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT Name FROM Options").toString(), "Ann's Typing");
    EXPECT_EQ(a->settings->read("Options", "Dictalyne", "TaxRate"), "7.5");
    EXPECT_EQ(a->state.gTaxRate, "7.5");
    EXPECT_EQ(a->settings->read("Options", "Dictalyne", "Networking"), "Disable");
    EXPECT_EQ(a->state.gNetworking, "Disable");
    EXPECT_EQ(a->settings->read("Reports", "Dictalyne", "DefInvField1", "x"), "");
    EXPECT_EQ(a->state.gInvoiceNumberPart1, "");

    // Cancel shows the stored details again.
    QTest::keyClicks(s->tabMySettings->txtMyCity, "Leeds");
    QTest::mouseClick(s->tabMySettings->cmdCancelMy, Qt::LeftButton);
    EXPECT_EQ(s->tabMySettings->txtMyCity->text(), "");
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());

    // As stored now: details another workstation applied since the tab read them.
    QTest::keyClicks(s->tabMySettings->txtMyCity, "Leeds");
    env.workstation("BETA", "2222")->state.gDatabase->execute("UPDATE Options SET City = 'York', Name = 'Bea Typing'");
    QTest::mouseClick(s->tabMySettings->cmdCancelMy, Qt::LeftButton);
    EXPECT_EQ(s->tabMySettings->txtMyCity->text(), "York");
    EXPECT_EQ(s->tabMySettings->txtMyName->text(), "Bea Typing");
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());
}

// Business details that cannot be written are reported, and nothing of My
// Settings is stored: the typed values stay for another Apply.
TEST(MainScreen, MySettingsThatCannotBeWrittenAreReportedAndNothingIsStored)
{
    TestEnv env;
    auto a = env.workstation();
    Screen s(**a);
    s->SSTab1->setCurrentIndex(3);
    MySettingsTab& my = *s->tabMySettings;
    QTest::keyClicks(my.txtMyName, "Ann's Typing");
    retype(my.txtTax, "7.5");
    a->state.gDatabase->execute("DROP TABLE Options");
    QTest::mouseClick(my.cmdApply, Qt::LeftButton);
    EXPECT_TRUE(a->prompt->lastText().startsWith("An Error has been encountered.")) << a->prompt->lastText().toStdString();
    EXPECT_TRUE(my.cmdApply->isEnabled());
    EXPECT_EQ(my.txtMyName->text(), "Ann's Typing");
    EXPECT_FALSE(a->settings->exists("Options", "Dictalyne", "TaxRate"));
    EXPECT_NE(a->state.gTaxRate, "7.5");
}

// The My Settings boxes: Enter moves on and changes nothing; typing, or the
// Delete key, makes Apply and Cancel available. The tax rate and the
// characters per line are checked as their boxes are left.
TEST(MainScreen, MySettingsKeysAndLeavingRules)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann");
    Screen s(**a);
    s->SSTab1->setCurrentIndex(3);
    for (QLineEdit* box : {s->tabMySettings->txtMyName, s->tabMySettings->txtWeb, s->tabMySettings->txtTax}) {
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        QTest::keyClick(box, Qt::Key_Tab);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled()) << box->objectName().toStdString();
    }
    EXPECT_EQ(s->tabMySettings->txtMyName->text(), "");
    QTest::keyClick(s->tabMySettings->txtMyState, Qt::Key_Delete);
    EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());
    EXPECT_TRUE(s->tabMySettings->cmdCancelMy->isEnabled());
    QTest::mouseClick(s->tabMySettings->cmdCancelMy, Qt::LeftButton);
    EXPECT_FALSE(s->tabMySettings->cmdApply->isEnabled());
    QTest::keyClick(s->tabMySettings->txtMyFax, Qt::Key_5);
    EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());

    s->tabMySettings->txtTax->clear();
    leave(s->tabMySettings->txtTax);
    EXPECT_EQ(a->prompt->lastText(), "A number must be entered into the Tax Rate Text Box.");

    s->SSTab1->setCurrentIndex(2);
    QTest::keyClicks(s->txtChar, "6x");
    leave(s->txtChar);
    EXPECT_EQ(a->prompt->lastText(), "The value of '6x' is not a valid number.");
}

// The tax rate typed in each region's form is stored as exactly that number
// and shown again in the region's form.
TEST(MainScreen, TaxRateInEveryRegion)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        {
            Screen s(**a);
            s->SSTab1->setCurrentIndex(3);
            retype(s->tabMySettings->txtTax, typedAmount("100.0001", region.locale));
            EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
            QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
            EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->lastText().toStdString();
            EXPECT_EQ(a->settings->read("Options", "Dictalyne", "TaxRate"), "100.0001");
            EXPECT_EQ(a->state.gTaxRate, "100.0001");
        }
        Screen again(**a);
        again->SSTab1->setCurrentIndex(3);
        EXPECT_EQ(again->tabMySettings->txtTax->text(), typedAmount("100.0001", region.locale));
    });
}

TEST(MainScreen, LogoIsFittedAndCopiedIntoTheLogoFolderOnApply)
{
    TestEnv env;
    auto a = env.workstation();
    const QString picture = env.folder() + "/wide.png";
    QImage img(200, 133, QImage::Format_RGB32);   // 3000 x 1995 twips
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(picture));
    Screen s(**a);
    a->prompt->files.push_back(picture);
    QTest::mouseClick(s->tabMySettings->cmdSelectLogo, Qt::LeftButton);
    EXPECT_EQ(s->tabMySettings->lblFileName->text(), "wide.png");
    EXPECT_EQ(s->tabMySettings->logoBoxTwips(), QSize(1440, 945));
    EXPECT_TRUE(s->tabMySettings->cmdApply->isEnabled());
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(env.folder() + "/Logo/wide.png"));
    EXPECT_EQ(a->settings->read("WindowSizing", "Dictalyne", "Logo"), "wide.png");

    QTest::mouseClick(s->tabMySettings->cmdClearLogo, Qt::LeftButton);
    QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
    EXPECT_EQ(a->settings->read("WindowSizing", "Dictalyne", "Logo", "x"), "");
    EXPECT_TRUE(QFile::exists(env.folder() + "/Logo/wide.png"));
}

// A logo that cannot be copied on Apply (its file gone since it was chosen)
// leaves the Logo folder's logo as it was, and the user is told; the other
// settings are applied all the same. The setting never names a file the
// folder does not hold: a new name stays on the old logo.
TEST(MainScreen, ALogoThatCannotBeCopiedKeepsTheOneInTheLogoFolder)
{
    struct Case {
        const char* name;
        const char* before;    // the Logo setting before; nullptr: none
        const char* chosen;    // the chosen file's name
        const char* setting;   // the Logo setting afterwards
    };
    const Case cases[] = {
        {"the name of the logo in the folder", nullptr, "old.png", "old.png"},
        {"a new name", "old.png", "fresh.png", "old.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnv env;
        auto a = env.workstation();
        ASSERT_TRUE(QDir().mkpath(env.folder() + "/Logo"));
        QImage old(60, 60, QImage::Format_RGB32);
        old.fill(Qt::green);
        ASSERT_TRUE(old.save(env.folder() + "/Logo/old.png"));
        if (c.before) a->settings->write("WindowSizing", "Dictalyne", "Logo", c.before);
        ASSERT_TRUE(QDir().mkpath(env.folder() + "/chosen"));
        const QString picture = env.folder() + "/chosen/" + c.chosen;
        QImage img(80, 40, QImage::Format_RGB32);
        img.fill(Qt::blue);
        ASSERT_TRUE(img.save(picture));
        Screen s(**a);
        s->SSTab1->setCurrentIndex(3);
        a->prompt->files.push_back(picture);
        QTest::mouseClick(s->tabMySettings->cmdSelectLogo, Qt::LeftButton);
        ASSERT_TRUE(s->tabMySettings->cmdApply->isEnabled());
        s->tabMySettings->chkNetworking->setChecked(true);
        ASSERT_TRUE(QFile::remove(picture));
        a->prompt->clear();
        QTest::mouseClick(s->tabMySettings->cmdApply, Qt::LeftButton);
        EXPECT_EQ(QImage(env.folder() + "/Logo/old.png").size(), QSize(60, 60));
        EXPECT_TRUE(a->prompt->lastText().contains(c.chosen)) << a->prompt->texts().join("|").toStdString();
        EXPECT_EQ(a->prompt->lastTitle(), "Dictalyne Error Message");
        EXPECT_EQ(a->settings->read("Options", "Dictalyne", "Networking"), "Disable");
        EXPECT_EQ(a->settings->read("WindowSizing", "Dictalyne", "Logo"), c.setting);
        if (QString(c.chosen) != "old.png") EXPECT_FALSE(QFileInfo::exists(env.folder() + "/Logo/" + c.chosen));
    }
}

TEST(MainScreen, ChoosingAClientFromTheNameListShowsItWithoutStartingALookup)
{
    TestEnv env;
    auto a = env.workstation();
    addClient(**a, "Ann", "Leeds");
    const qint64 bob = addClient(**a, "Bob", "Bath");
    a->state.gDatabase->execute("UPDATE Clients SET FontBold = 1, FontValue = 3 WHERE [Index] = ?", {bob});
    Screen s(**a);
    ASSERT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_FALSE(a->state.gClientCountSettings.FontBold);

    // The list's pick sets the box's text, then says which row was chosen.
    const int row = s->cboClientName->findText("Bob");
    s->cboClientName->setCurrentIndex(row);
    emit s->cboClientName->activated(row);
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(s->txtCity->text(), "Bath");
    EXPECT_TRUE(s->lblStatus()->isHidden());
    EXPECT_TRUE(column(**a, bob, "Select").isNull());
    // The count settings follow the client shown.
    EXPECT_TRUE(a->state.gClientCountSettings.FontBold);
    EXPECT_EQ(a->state.gClientCountSettings.FontValue, 3);
}

// Coming back to the screen refills the name list with what the file holds now
// (a client another workstation added too), keeping the name shown and
// choosing no entry; leaving the box then re-picks the same client: no
// message, no lookup, no lock.
TEST(MainScreen, LeavingTheNameListAfterARefillChangesNothing)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    addClient(**a, "Ann", "Leeds");
    addClient(**a, "Bob", "Bath");
    Screen s(**a);
    ASSERT_EQ(s->cboClientName->currentText(), "Ann");
    addClient(**b, "Cy", "York");
    s->Activate();
    QStringList names;
    for (int i = 0; i < s->cboClientName->count(); ++i) names << s->cboClientName->itemText(i);
    EXPECT_EQ(names, QStringList({"Ann", "Bob", "Cy"}));
    EXPECT_EQ(s->cboClientName->currentIndex(), -1);
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");

    a->prompt->clear();
    s->cboClientName->setFocus();
    leave(s->cboClientName);
    EXPECT_TRUE(a->prompt->shown.empty()) << a->prompt->texts().join("|").toStdString();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_TRUE(s->lblStatus()->isHidden());
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_EQ(a->state.gDatabase->scalar("SELECT COUNT(*) FROM Clients WHERE [Select] IS NOT NULL").toInt(), 0);
}

TEST(MainScreen, TheLastPaymentIsShownAndNeverWrittenByTheClientsSave)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    a->state.gDatabase->execute(
        "UPDATE Clients SET [Last Payment Date] = '2024-03-15', [Last Payment Amount] = 500000 WHERE [Index] = ?", {ann});
    Screen s(**a);
    EXPECT_EQ(s->txtPaymentDate->text(), ui::dateText(QDate(2024, 3, 15)));
    EXPECT_EQ(s->txtPaymentAmount->text(), ui::moneyText(*data::Currency::parse("50")));
    EXPECT_TRUE(s->txtPaymentAmount->isReadOnly());

    QTest::keyClicks(s->txtCity, "-on-Sea");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    // A payment booked elsewhere while the client is being edited.
    b->state.gDatabase->execute(
        "UPDATE Clients SET [Last Payment Date] = '2024-04-01', [Last Payment Amount] = 700000 WHERE [Index] = ?", {ann});
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "City").toString(), "Leeds-on-Sea");
    EXPECT_EQ(column(**a, ann, "Last Payment Amount").toLongLong(), 700000);
    EXPECT_EQ(column(**a, ann, "Last Payment Date").toString(), "2024-04-01");
    EXPECT_EQ(s->txtPaymentAmount->text(), ui::moneyText(*data::Currency::parse("70")));

    // A new client starts with none.
    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(s->txtPaymentDate->text(), "");
    EXPECT_EQ(s->txtPaymentAmount->text(), "");
}

TEST(MainScreen, CountSettingsAreSavedWithTheClientAndANewClientStartsFromTheDefaults)
{
    TestEnv env;
    auto a = env.workstation();
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    Screen s(**a);
    QTest::keyClicks(s->txtCity, "X");
    // The counting settings dialog changes them while the client is edited.
    a->state.gClientCountSettings.FontItalic = true;
    a->state.gClientCountSettings.FontValue = 4;
    a->state.gClientCountSettings.FootNote = true;
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    EXPECT_EQ(column(**a, ann, "FontItalic").toInt(), 1);
    EXPECT_EQ(column(**a, ann, "FontValue").toInt(), 4);
    EXPECT_EQ(column(**a, ann, "FootNote").toInt(), 1);
    EXPECT_EQ(column(**a, ann, "FontBold").toInt(), 0);

    QTest::mouseClick(s->chkBlankLines, Qt::LeftButton);
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
    EXPECT_EQ(a->state.gClientCountSettings, app::ClientCountSettings{});
    EXPECT_TRUE(s->optGross->isChecked());
    EXPECT_FALSE(s->chkBlankLines->isChecked());
    EXPECT_EQ(s->txtBalance->text(), "");
    EXPECT_EQ(s->txtCity->text(), "");
}

// Which buttons show and answer in each situation, with and without the
// neighbours the buttons open.
// A characters per line typed with a fraction is saved as the nearest whole
// number, a half going to the even neighbour.
TEST(MainScreen, CharactersPerLineRoundHalfToEven)
{
    const struct { const char* typed; qint64 stored; } cases[] = {{"66.5", 66}, {"67.5", 68}, {"65.6", 66}};
    for (const auto& c : cases) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        Screen s(**a);
        QTest::keyClicks(s->txtChar, c.typed);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(column(**a, ann, "CharactersPerLine").toLongLong(), c.stored) << c.typed;
    }
}

// Under the character method, a characters per line that would be saved as 0
// (0.4, 0.5) is refused as 0 is: such a client's documents would bill nothing.
TEST(MainScreen, CharactersPerLineSavedAsZeroIsRefused)
{
    for (const char* typed : {"0", "0.4", "0.5"}) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        Screen s(**a);
        QTest::mouseClick(s->optCharacters, Qt::LeftButton);
        QTest::keyClicks(s->txtChar, typed);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(a->prompt->lastText(), "Characters per Line cannot be blank or a value of 0. Enter the required "
                                         "information or press Cancel") << typed;
        EXPECT_EQ(s->mode, app::Mode::Edit) << typed;
        EXPECT_TRUE(column(**a, ann, "CharactersPerLine").isNull()) << typed;
    }
}

TEST(MainScreen, ButtonsFollowTheSituation)
{
    enum Situation { Empty, Rows, Adding, Editing, LookingUp };
    // Shown, then enabled, per situation; "-" hidden, "o" shown and disabled, "E" shown and enabled.
    const struct { const char* button; const char* withNeighbours; const char* withoutNeighbours; } cases[] = {
        //                     Empty Rows Add Edit Look
        {"cmdFindPrev",       "oEooo", "oEooo"},
        {"cmdFindNext",       "oEooo", "oEooo"},
        {"cmdAdd",            "EE---", "EE---"},
        {"cmdSave",           "--EEE", "--EEE"},
        {"cmdDelete",         "oE---", "oE---"},
        {"cmdCancel",         "--EEE", "--EEE"},
        {"cmdLookup",         "----E", "----E"},
        {"cmdPrint",          "oEooo", "oEooo"},
        {"cmdGrid",           "EEooo", "ooooo"},
        {"cmdHelp",           "EEEEE", "EEEEE"},
        {"cmdPayment",        "oEooo", "ooooo"},
        {"cmdViewPayments",   "oEooo", "ooooo"},
        {"cmdAddSettings",    "oEEEE", "ooooo"},
    };
    for (bool neighbours : {true, false}) {
        TestEnv env;
        auto a = env.workstation();
        if (neighbours)
            a->services->available << app::screens::GridClients << app::screens::frmPopupPayment
                                   << app::screens::GridPayment << app::screens::frmSettings;
        Screen s(**a);
        auto check = [&](int situation) {
            for (const auto& c : cases) {
                const char want = (neighbours ? c.withNeighbours : c.withoutNeighbours)[situation];
                auto* b = s->findChild<QPushButton*>(c.button);
                ASSERT_TRUE(b) << c.button;
                EXPECT_EQ(b->isHidden(), want == '-') << c.button << " in situation " << situation << " " << neighbours;
                if (want != '-')
                    EXPECT_EQ(b->isEnabled(), want == 'E') << c.button << " in situation " << situation << " " << neighbours;
            }
        };
        check(Empty);
        QTest::mouseClick(s->cmdAdd, Qt::LeftButton);
        check(Adding);
        typeName(*s, "Ann");
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        ASSERT_EQ(s->mode, app::Mode::Browse);
        check(Rows);
        QTest::keyClicks(s->txtCity, "Ely");
        check(Editing);
        QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
        typeName(*s, "x");
        ASSERT_EQ(s->mode, app::Mode::Lookup);
        check(LookingUp);
    }
}

// Taking the database back (after a backup, compaction or restore) shows the
// client shown when it was let go, with its holder, or the first when that
// client is not in the file now; a file with no clients shows the empty tab
// with the lock label hidden, as coming to the front does.
TEST(MainScreen, TakingTheDatabaseBackShowsTheClientKeptOrTheFirst)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    const qint64 ann = addClient(**a, "Ann", "Leeds");
    addClient(**a, "Bob", "Bath");
    addClient(**a, "Cy", "York");
    Screen s(**a);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->cboClientName->currentText(), "Bob");
    const auto takeBack = [&](const std::function<void()>& meanwhile) {
        s->UnloadMyDB();
        meanwhile();
        s->LoadMyDB();
        EXPECT_EQ(s->mode, app::Mode::Browse);
    };

    takeBack([] {});
    EXPECT_EQ(s->cboClientName->currentText(), "Bob");
    EXPECT_EQ(s->txtCity->text(), "Bath");
    EXPECT_TRUE(s->lblStatus()->isHidden());

    // Bob deleted and Ann being edited elsewhere meanwhile.
    takeBack([&] {
        b->state.gDatabase->execute("DELETE FROM Clients WHERE [Client Name] = 'Bob'");
        ASSERT_TRUE(b->state.locks().takeLock("Clients", ann));
    });
    EXPECT_EQ(s->cboClientName->currentText(), "Ann");
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_FALSE(s->lblStatus()->isHidden());
    EXPECT_TRUE(s->lblStatus()->text().contains("BETA"));
    EXPECT_EQ(s->cboClientName->count(), 2);

    // No client left: nothing of the last file's client stays on the tab.
    takeBack([&] { b->state.gDatabase->execute("DELETE FROM Clients"); });
    EXPECT_EQ(s->cboClientName->currentText(), "");
    EXPECT_EQ(s->txtCity->text(), "");
    EXPECT_EQ(s->txtBalance->text(), "");
    EXPECT_TRUE(s->lblStatus()->isHidden());
    EXPECT_EQ(s->cboClientName->count(), 0);
    EXPECT_FALSE(s->cmdDelete->isEnabled());
}

// The rate boxes show every decimal a rate keeps ("$0.0125", "$1.25") and take
// a rate typed so back as it stands; a fifth decimal is refused, never cut
// away, so what is stored is what the invoice run bills, in every region.
TEST(MainScreen, RatesKeepEveryDecimalTheyHold)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        a->state.gDatabase->execute("UPDATE Clients SET [Character Cost] = 125, [Gross Cost] = 12500");
        const auto kept = [](const char* plain) { return data::Currency::parse(plain)->formatAsKept(); };
        Screen s(**a);
        EXPECT_EQ(s->txtCharacterCost->text(), kept("0.0125"));
        EXPECT_EQ(s->txtGrossCost->text(), kept("1.25"));
        EXPECT_EQ(s->txtHourlyCost->text(), "");

        // The stored rate typed back as it is shown is the same rate.
        s->txtCharacterCost->selectAll();
        QTest::keyClick(s->txtCharacterCost, Qt::Key_Delete);
        s->txtCharacterCost->insert(kept("0.0125"));   // its symbol is no key of the test keyboard
        EXPECT_EQ(s->mode, app::Mode::Edit);
        leave(s->txtCharacterCost);
        EXPECT_EQ(s->txtCharacterCost->text(), kept("0.0125"));

        retype(s->txtHourlyCost, typedAmount("12.3456", region.locale));
        leave(s->txtHourlyCost);
        EXPECT_EQ(s->txtHourlyCost->text(), kept("12.3456"));
        retype(s->txtGrossCost, typedAmount("0.12345", region.locale));
        leave(s->txtGrossCost);
        EXPECT_EQ(a->prompt->lastText(), "The value of '" + typedAmount("0.12345", region.locale)
                                             + "' has more than four decimals. Enter at most four decimals.");
        EXPECT_EQ(s->txtGrossCost->text(), typedAmount("0.12345", region.locale));
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(column(**a, ann, "Gross Cost").toLongLong(), 12500);

        retype(s->txtGrossCost, typedAmount("0.0150", region.locale));
        leave(s->txtGrossCost);
        EXPECT_EQ(s->txtGrossCost->text(), kept("0.015"));
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(column(**a, ann, "Gross Cost").toLongLong(), 150);
        EXPECT_EQ(column(**a, ann, "Hourly Cost").toLongLong(), 123456);
        EXPECT_EQ(column(**a, ann, "Character Cost").toLongLong(), 125);
        EXPECT_EQ(s->txtGrossCost->text(), kept("0.015"));
        EXPECT_EQ(s->txtHourlyCost->text(), kept("12.3456"));
        EXPECT_EQ(s->txtCharacterCost->text(), kept("0.0125"));
    });
}

// A rate typed with the other regions' decimal sign ("0.125" in Germany,
// "0,125" in the United States) is refused and the stored rate stays, never
// read as a grouped 125 and billed a thousand times over.
TEST(MainScreen, ARateTypedWithTheOtherDecimalSignIsRefusedNeverReadAsThousands)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        a->state.gDatabase->execute("UPDATE Clients SET [Gross Cost] = 1250");
        Screen s(**a);
        const QString other = region.locale.decimalPoint() == "," ? "0.125" : "0,125";
        for (QLineEdit* box : {s->txtGrossCost, s->txtCharacterCost, s->txtHourlyCost}) {
            retype(box, other);
            leave(box);
            EXPECT_EQ(a->prompt->lastText(), "The value of '" + other + "' is not a valid currency format.")
                << box->objectName().toStdString();
            EXPECT_EQ(box->text(), other);
            retype(box, typedAmount("0.125", region.locale));
            leave(box);
            EXPECT_EQ(box->text(), data::Currency::parse("0.125")->formatAsKept());
        }
        retype(s->txtGrossCost, other);
        leave(s->txtGrossCost);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(s->mode, app::Mode::Edit);
        EXPECT_EQ(column(**a, ann, "Gross Cost").toLongLong(), 1250);
    });
}

// Nothing bars a negative rate (an hourly correction bills a negative price),
// and it shows in the region's negative form as every money box writes a
// negative amount ("($0.0125)" in the United States, "-0,0125 €" in Germany),
// every decimal kept; typed back as shown, it is the same rate.
TEST(MainScreen, ANegativeRateShowsInTheRegionsNegativeForm)
{
    using namespace testing_support;
    inEveryRegion([&](const Region& region) {
        TestEnv env;
        auto a = env.workstation();
        const qint64 ann = addClient(**a, "Ann");
        Screen s(**a);
        // The region's negative form, as the money boxes write -25.50.
        const QString positive = data::Currency::parse("25.5")->format(), negative = data::Currency::parse("-25.5")->format();
        const QString kept = data::Currency::parse("0.0125")->formatAsKept();
        const QString shown = QString(negative).replace(positive, kept);
        EXPECT_NE(shown, negative);
        EXPECT_EQ(shown.startsWith('('), QString(region.name) == "United States") << shown.toStdString();

        retype(s->txtHourlyCost, typedAmount("-0.0125", region.locale));
        leave(s->txtHourlyCost);
        EXPECT_EQ(s->txtHourlyCost->text(), shown);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(s->mode, app::Mode::Browse);
        EXPECT_EQ(column(**a, ann, "Hourly Cost").toLongLong(), -125);
        EXPECT_EQ(s->txtHourlyCost->text(), shown);

        // Typed back as it is shown, it changes nothing.
        s->txtHourlyCost->selectAll();
        QTest::keyClick(s->txtHourlyCost, Qt::Key_Delete);
        s->txtHourlyCost->insert(shown);
        leave(s->txtHourlyCost);
        EXPECT_EQ(s->txtHourlyCost->text(), shown);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        EXPECT_EQ(column(**a, ann, "Hourly Cost").toLongLong(), -125);
    });
}

// Both workstations on Client Settings: the first adds and saves a client;
// the second finds it by Lookup, though it read its clients before the add.
TEST(MainScreen, LookupFindsAClientAnotherWorkstationAddedMeanwhile)
{
    TestEnv env;
    auto a = env.workstation("ALPHA", "1111");
    auto b = env.workstation("BETA", "2222");
    addClient(**a, "Alpha Law", "Ayr");
    addClient(**a, "Beta Law", "Bute");
    Screen first(**a);
    Screen second(**b);

    QTest::mouseClick(first->cmdAdd, Qt::LeftButton);
    typeName(*first, "Gamma Temp");
    QTest::keyClicks(first->txtCity, "Goole");
    QTest::mouseClick(first->cmdSave, Qt::LeftButton);
    ASSERT_EQ(first->mode, app::Mode::Browse) << a->prompt->lastText().toStdString();

    setName(*second, "Gamma Temp");
    ASSERT_EQ(second->mode, app::Mode::Lookup);
    QTest::mouseClick(second->cmdLookup, Qt::LeftButton);
    EXPECT_TRUE(b->prompt->texts().filter("Unable to find").isEmpty()) << b->prompt->lastText().toStdString();
    EXPECT_EQ(second->mode, app::Mode::Browse);
    EXPECT_EQ(second->cboClientName->currentText(), "Gamma Temp");
    EXPECT_EQ(second->txtCity->text(), "Goole");
    EXPECT_GE(second->cboClientName->findText("Gamma Temp"), 0);
    // The clients read again: Next and Previous step through all three.
    QTest::mouseClick(second->cmdFindPrev, Qt::LeftButton);
    EXPECT_EQ(second->cboClientName->currentText(), "Beta Law");

    // A name nobody has is still not found.
    setName(*second, "Delta");
    b->prompt->answers.push_back(ui::Answer::Cancel);
    QTest::mouseClick(second->cmdLookup, Qt::LeftButton);
    EXPECT_EQ(b->prompt->lastText(), "Unable to find the selected Client Name.");
    EXPECT_EQ(second->cboClientName->currentText(), "Beta Law");
}

// The tab is opened on a file without clients; another workstation adds one.
// However the user comes to look again (the five-second refresh, Cancel of an
// add begun, a switch of tabs, the name list), the tab finds it.
TEST(MainScreen, AnEmptyTabFindsAClientAnotherWorkstationAdded)
{
    const struct {
        const char* way;
        std::function<void(frmMainScreen&)> look;
    } ways[] = {
        {"refresh", [](frmMainScreen& s) { s.TimerTick(); }},
        {"Cancel",
         [](frmMainScreen& s) {
             QTest::mouseClick(s.cmdAdd, Qt::LeftButton);
             QTest::mouseClick(s.cmdCancel, Qt::LeftButton);
         }},
        {"tabs",
         [](frmMainScreen& s) {
             s.SSTab1->setCurrentIndex(3);
             s.SSTab1->setCurrentIndex(2);
         }},
        {"name list", [](frmMainScreen& s) { QTest::keyClick(s.cboClientName, Qt::Key_F4); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        TestEnv env;
        auto a = env.workstation("ALPHA", "1111");
        auto b = env.workstation("BETA", "2222");
        Screen sb(**b);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        ASSERT_EQ(sb->cboClientName->currentText(), "");
        ASSERT_EQ(sb->cboClientName->count(), 0);
        sb->cboClientName->setFocus();
        addClient(**a, "Ann", "Leeds");

        w.look(*sb);
        QCoreApplication::processEvents();
        sb->cboClientName->hidePopup();
        EXPECT_EQ(sb->mode, app::Mode::Browse);
        EXPECT_EQ(sb->cboClientName->currentText(), "Ann");
        EXPECT_EQ(sb->txtCity->text(), "Leeds");
        EXPECT_GE(sb->cboClientName->findText("Ann"), 0);
        EXPECT_FALSE(sb->cmdDelete->isHidden() || !sb->cmdDelete->isEnabled());
        // The client can be looked at as any other: typing its name finds it, starting no add.
        setName(*sb, "Ann");
        EXPECT_NE(sb->mode, app::Mode::Add);
        EXPECT_TRUE(b->prompt->texts().isEmpty()) << b->prompt->lastText().toStdString();
    }
}

// Both workstations changed the same My Information box: the later Apply
// asks which to keep, naming the other's value; No shows and keeps the
// stored value, Yes writes the typing. Asked once, before anything is written.
TEST(MainScreen, MySettingsApplyAsksAboutABoxBothWorkstationsChanged)
{
    for (const ui::Answer answer : {ui::Answer::No, ui::Answer::Yes}) {
        const bool keep = answer == ui::Answer::Yes;
        SCOPED_TRACE(keep ? "kept" : "shown as stored");
        TwoSettingsTabs tabs("Old Name");
        auto& a = tabs.a;
        MySettingsTab& first = tabs.first();
        MySettingsTab& second = tabs.second();
        retype(second.txtMyName, "Beta Name");
        QTest::mouseClick(second.cmdApply, Qt::LeftButton);

        retype(first.txtMyName, "Alpha Name");
        retype(first.txtMyStreet, "1 Low St");
        a->prompt->clear();
        a->prompt->answers = {answer};
        QTest::mouseClick(first.cmdApply, Qt::LeftButton);
        // Both values quoted, as every screen's question about a box both changed quotes them.
        EXPECT_EQ(a->prompt->texts(), QStringList{"Another workstation has changed Name since this tab showed it.\n\n"
                                                  "There: \"Beta Name\"\nYours: \"Alpha Name\"\n\nKeep your change?  "
                                                  "Yes keeps what you typed; No shows the stored value."});
        EXPECT_FALSE(first.cmdApply->isEnabled());
        const QString name = keep ? "Alpha Name" : "Beta Name";
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT Name FROM Options").toString(), name);
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT Street FROM Options").toString(), "1 Low St");
        EXPECT_EQ(first.txtMyName->text(), name);
    }
}

// Two workstations apply My Information one after the other: the later Apply
// writes only the boxes its user changed, never the old (or empty) text of
// the boxes it was filled with over what the other stored meanwhile; its
// boxes then show the row as it stands, and the user is told which changed.
TEST(MainScreen, MySettingsApplyKeepsDetailsAnotherWorkstationStoredMeanwhile)
{
    struct Case {
        const char* what;
        const char* before;   // the Options row when both screens were filled ("" : none)
    };
    for (const Case& c : {Case{"an empty Options table", ""}, Case{"a stored row", "Old Name"}}) {
        SCOPED_TRACE(c.what);
        TwoSettingsTabs tabs(c.before);
        auto& a = tabs.a;
        MySettingsTab& first = tabs.first();
        MySettingsTab& second = tabs.second();

        retype(second.txtMyName, "Beta Typing");
        retype(second.txtMyStreet, "2 High St");
        retype(second.txtMyCity, "Leeds");
        QTest::mouseClick(second.cmdApply, Qt::LeftButton);
        ASSERT_FALSE(second.cmdApply->isEnabled());

        // The first workstation still shows what it was filled with, and changes only the Name.
        EXPECT_EQ(first.txtMyCity->text(), "");
        retype(first.txtMyName, "Alpha Typing");
        a->prompt->clear();
        // Both changed the Name: the user is asked, and keeps theirs.
        a->prompt->answers = {ui::Answer::Yes};
        QTest::mouseClick(first.cmdApply, Qt::LeftButton);
        EXPECT_FALSE(first.cmdApply->isEnabled());
        const data::Row row =
            a->state.gDatabase->rows("SELECT Name, Street, City, State FROM Options").front();
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT COUNT(*) FROM Options").toInt(), 1);
        EXPECT_EQ(row[0].toString(), "Alpha Typing");
        EXPECT_EQ(row[1].toString(), "2 High St");
        EXPECT_EQ(row[2].toString(), "Leeds");
        EXPECT_TRUE(row[3].isNull());
        EXPECT_EQ(first.txtMyStreet->text(), "2 High St");
        EXPECT_EQ(first.txtMyCity->text(), "Leeds");
        EXPECT_EQ(first.txtMyName->text(), "Alpha Typing");
        EXPECT_EQ(a->prompt->texts(),
                  (QStringList{"Another workstation has changed Name since this tab showed it.\n\nThere: \"Beta "
                               "Typing\"\nYours: \"Alpha Typing\"\n\nKeep your change?  Yes keeps what you typed; No "
                               "shows the stored value.",
                               "Another workstation has changed My Information since this tab showed it. Your changes "
                               "are applied, and these boxes now show what it stored: Street, City."}));

        // A second Apply from there writes nothing of the other's back as it was.
        retype(first.txtMyState, "Yorks");
        a->prompt->clear();
        QTest::mouseClick(first.cmdApply, Qt::LeftButton);
        EXPECT_EQ(a->prompt->texts(), QStringList());
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT City FROM Options").toString(), "Leeds");
        EXPECT_EQ(a->state.gDatabase->scalar("SELECT State FROM Options").toString(), "Yorks");
    }
}
