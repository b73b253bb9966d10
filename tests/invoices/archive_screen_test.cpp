// The archived-invoice screen in the main window, driven as a user would:
// what sets it apart from the invoice entry screen, saving and deleting
// without moving money, the find by number, its items, and two
// workstations on one archived invoice.
#include "InvoiceFixture.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "invoices/frmInvoice.h"
#include "platform/help/Help.h"
#include "program/ScreenCatalogue.h"
#include "support/PickerBar.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"

#include <array>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace invoices;
using namespace invoice_test;
using testing_support::TestEnv;

namespace {

// Puts a row straight into InvoicesArchive, without going through any screen. The tax is always
// zero and [Client Index] is not given, so the row names its client by name alone. The id returned
// is what the tests compare with shownIndex() and use as [Index] in their queries.
qint64 insertArchived(data::Database& db, const QString& number, const QString& client, const char* prev,
                      const char* sub, const char* pay)
{
    // The balance is worked from the other amounts so that the stored row agrees with itself. For
    // A-1 this is 40 + 100 - 10 = 130.
    const Currency current = cur(prev) + cur(sub) - cur(pay);
    db.execute("INSERT INTO InvoicesArchive ([Invoice Number], [Invoice Date], [Client Name], City, [My City], "
               "[Previous Balance], SubTotal, Tax, Payment, [Current Balance]) "
               "VALUES (?, '2023-05-01', ?, 'Springfield', 'Shelbyville', ?, ?, ?, ?, ?)",
               {number, client, m(prev), m(sub), m("0"), m(pay), QVariant::fromValue(current)});
    return db.lastInsertId();
}

// Runs the event loop three times, because handling one event can post others, such as a deferred
// close or a change of focus, that a single pass might leave waiting.
void settle()
{
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Places as the screen has them, in pixels, and as they were designed, in twips.
QString placed(const QWidget* w)
{
    // The geometry is relative to the parent widget, so the text compares places inside one
    // container and does not depend on where the window stands on the desktop.
    const QRect r = w->geometry();
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}
// Turns places given as left, top, width and height in twips into the same text that placed()
// gives, joined by single spaces. A probe that reads several widgets must list them in the same
// order as here, since the two strings are compared whole.
QString designed(std::initializer_list<std::array<int, 4>> places)
{
    QStringList out;
    for (const auto& p : places) {
        // The conversion goes through the program's own twipRect, so that rounding to pixels is
        // the same on both sides of the comparison.
        const QRect r = ui::twipRect(p[0], p[1], p[2], p[3]);
        out << QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out.join(" ");
}

// One workstation's main window with the whole program's screens.
struct Station {
    // Declared before the window because the window is built on this workstation's state. Members
    // are destroyed in reverse order, so the state outlives the window even if the destructor
    // below changes.
    std::unique_ptr<TestEnv::Workstation> ws;
    std::unique_ptr<app::MainMDI> mdi;

    // Builds the window on the workstation's state and registers the screens before showing it,
    // since open() later reaches them through the menu. The name and id tell workstations apart:
    // the name is what a lock message shows, and the id ends the tag on the undo copies.
    Station(TestEnv& env, const QString& name, const QString& id) : ws(env.workstation(name, id))
    {
        mdi = std::make_unique<app::MainMDI>(ws->state);
        app::registerProgramScreens(*mdi);
        mdi->show();
        // The Alt keys are shortcuts: they reach only the active window.
        mdi->activateWindow();
        // Waits until the window system reports the window as active. Without this the first Alt
        // key or focus change of a test could go nowhere.
        EXPECT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
    }
    // Closes the screens first, while the main window and the workstation's state still exist, and
    // only then lets the window go. Closing screens may still use both.
    ~Station()
    {
        mdi->mdiArea()->closeAllSubWindows();
        mdi.reset();
    }
    // Opens a screen through its menu entry, as a user would, and gives back the form. The result
    // is null when the screen is not there or is of another type, so callers assert on it before
    // use. Any name other than the entry screen's leads to the archive's menu entry.
    frmInvoice* open(const QString& screen)
    {
        QAction* a = mdi->action(screen == app::screens::frmInvoice ? "mnuInvoices" : "mnuInvoiceArchive");
        EXPECT_TRUE(a && a->isEnabled()) << screen.toStdString();
        // A failed EXPECT does not stop the function, so a missing action has to be checked again
        // before it is triggered.
        if (a) a->trigger();
        settle();
        // Activated again because another station's window, or a window opened by the test, may
        // have taken the activation since the constructor ran.
        mdi->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(mdi.get()));
        return qobject_cast<frmInvoice*>(mdi->screen(screen));
    }
    // Closes the form and lets the pending events run, so that its subwindow has been dealt with
    // before a test opens the next screen.
    void close(frmInvoice* s)
    {
        s->close();
        settle();
    }
    ui::ScriptedPrompt& prompt() { return *ws->prompt; }
    data::Database& db() { return *ws->state.gDatabase; }
};

// The common starting point: one workstation, two clients, one invoice on the entry side and three
// in the archive. The order of the members matters, since alpha is built from env and db is a
// reference into alpha's state.
struct ArchiveScreen : testing::Test {
    TestEnv env;
    // The id given here comes back in the item editor's test, where the undo copies are tagged
    // 'InvoiceItemsArchive:1111'.
    Station alpha{env, "ALPHA", "1111"};
    data::Database& db = alpha.db();
    qint64 current = 0, a1 = 0, a2 = 0, a3 = 0;
    QStringList opened;

    void SetUp() override
    {
        addClient(db, "Acme", m("250"));
        addClient(db, "Birch", m("75"));
        // Acme's balance of 250 is this one open invoice. The archived invoices below add nothing
        // to it, so any test that finds a client balance changed has found the archive moving
        // money.
        current = insertInvoice(db, "00001", "Acme", m("0"), m("250"), m("0"), m("0"), m("250"));
        insertItem(db, current, "C1", "250", "0");
        // The items of A-1 come to 60 + 40 = 100, which is its subtotal. When a screen works the
        // totals out again from the items it therefore gets the amounts already stored, until a
        // test changes one.
        a1 = insertArchived(db, "A-1", "Acme", "40", "100", "10");
        insertArchivedItem(db, a1, "1", "60");
        insertArchivedItem(db, a1, "2", "40");
        a2 = insertArchived(db, "A-2", "Birch", "0", "20", "0");
        insertArchivedItem(db, a2, "3", "20");
        // A-3 has no items at all and is the last of the three, which the tests on finding and
        // going to an invoice rely on.
        a3 = insertArchived(db, "A-3", "Acme", "0", "5", "0");
        // Catches what would be handed to the desktop to open and reports success, so that a help
        // page is recorded by its path and no browser starts.
        platform::desktop::setOpener([this](const QUrl& u) {
            opened << u.toLocalFile();
            return true;
        });
        // The program's help pages in the program folder.
        QDir().mkpath(env.folder() + "/help");
        // Copies the real help pages into the test's own folder, so the help probe reads the
        // headings that users see.
        for (const QFileInfo& f : QDir(QString(DICTALYNE_SOURCE_DIR) + "/help").entryInfoList(QDir::Files))
            QFile::copy(f.absoluteFilePath(), env.folder() + "/help/" + f.fileName());
    }
    // The opener set above holds a pointer to this fixture, so it has to be taken away before the
    // fixture is destroyed.
    void TearDown() override { platform::desktop::setOpener({}); }

    // Every table but the archived invoices, their items and the undo copies, as text.
    QString outsideTheArchive(data::Database& d)
    {
        // Two of these texts are compared to show that nothing outside the archive changed. Client
        // rows are part of it, so a change of balance shows as well. InvoiceItemsTemp is left out
        // because starting an edit fills it.
        QString out;
        for (const QString& t : d.tableNames())
            if (t != "InvoicesArchive" && t != "InvoiceItemsArchive" && t != "InvoiceItemsTemp")
                for (const auto& row : d.rows("SELECT * FROM [" + t + "] ORDER BY 1")) {
                    // NULL is written out as a word, so that a cell going from NULL to an empty
                    // string, or back, still counts as a change.
                    QStringList cells;
                    for (const QVariant& v : row) cells << (v.isNull() ? "NULL" : v.toString());
                    out += t + ": " + cells.join("|") + "\n";
                }
        return out;
    }
    // Gives one archived row as text, lock column included, for comparing before and after. The
    // row must exist: front() on an empty result is undefined.
    QString archivedRow(qint64 index)
    {
        QStringList cells;
        const auto rows = db.rows("SELECT * FROM InvoicesArchive WHERE [Index] = ?", {index});
        for (const QVariant& v : rows.front())
            cells << (v.isNull() ? "NULL" : v.toString());
        return cells.join("|");
    }
    // A hidden label can still hold old text, so it is read as empty. An empty result therefore
    // means that the user sees no lock notice.
    static QString lockLabel(frmInvoice& s) { return s.lblStatus()->isVisible() ? s.lblStatus()->text() : QString(); }
    void shoot(QWidget& w, const QString& name) { testing_support::keepPicture(w, name + ".png"); }
};

} // namespace

// Runs one table of probes on both screens, the entry screen first. The probes share the running
// form and the database and go in the order listed, so each must leave the form browsing; some,
// such as the saved payment, change the data that later ones see.
TEST_F(ArchiveScreen, DiffersFromTheEntryScreenOnlyWhereItsConfigurationSays)
{
    // What each probe reads off the running screen.
    struct Probe {
        const char* what;
        // Reads one trait as text. It may press keys, save or open windows on the way, and has to
        // undo any mode it enters.
        std::function<QString(frmInvoice&)> read;
        // The text expected on the entry screen and on the archive screen. Equal values are listed
        // on purpose where the two screens must agree.
        QString entry, archive;
    };
    const std::vector<Probe> probes = {
        {"caption", [](frmInvoice& s) { return s.windowTitle(); }, "Invoice", "Invoices (Archived Records)"},
        {"buttons shown",
         [](frmInvoice& s) {
             // Takes only visible buttons that sit directly on the form at the height of the
             // button row, so buttons inside frames do not count. The names are sorted because the
             // order in which children are found says nothing about the layout.
             QStringList shown;
             for (QPushButton* b : s.findChildren<QPushButton*>())
                 if (b->parentWidget() == &s && b->isVisible() && b->y() == ui::tw(6240)) shown << b->objectName();
             shown.sort();
             return shown.join(" ");
         },
         "cmdAdd cmdArchive cmdClose cmdDelete cmdFindNext cmdFindPrev cmdGrid cmdHelp cmdPrint cmdPrintPopup cmdSend",
         "cmdClose cmdDelete cmdFindNext cmdFindPrev cmdGrid cmdHelp cmdPrint cmdPrintPopup"},
        {"Save and Delete stand at",
         [](frmInvoice& s) {
             // Answers with the design position the widget stands at, in twips, or "elsewhere".
             // Passing both candidates lets a button standing in the other screen's place show up
             // by its number in the failure message.
             auto at = [](QWidget* w, int a, int b) {
                 return w->x() == ui::tw(a) ? QString::number(a) : w->x() == ui::tw(b) ? QString::number(b) : "elsewhere";
             };
             return at(s.cmdSave, 2280, 1680) + " " + at(s.cmdDelete, 3240, 2880);
         },
         "2280 3240", "1680 2880"},
        {"number label",
         [](frmInvoice& s) {
             // Looks among the labels that share the number box's parent, because labels elsewhere
             // on the form may also start with "Invoice".
             for (const QLabel* l : s.txtInvoice->parentWidget()->findChildren<QLabel*>())
                 if (l->text().startsWith("Invoice")) return l->text();
             return QString();
         },
         "Invoice No:", "Invoice No:"},
        {"number box", [](frmInvoice& s) { return QString(s.txtInvoice->isReadOnly() ? "locked" : "typed"); },
         "typed", "locked"},
        {"Alt+A",
         [](frmInvoice& s) {
             // The key is sent from an ordinary text box, so the probe also shows that the
             // shortcut works while the user is typing.
             s.txtCity->setFocus();
             QTest::keyClick(s.txtCity, Qt::Key_A, Qt::AltModifier);
             const QString mode = s.mode == app::Mode::Add ? "adds" : "nothing";
             // An add that was started is cancelled at once, or the probes after this one would
             // meet a form in Add mode.
             if (s.mode != app::Mode::Browse) s.cmdCancel_Click();
             return mode;
         },
         "adds", "nothing"},
        {"report list",
         [](frmInvoice& s) {
             // The rows are read in order, and the tip of the print button goes with them: it has
             // to name the report in the first row.
             QStringList rows;
             for (int r = 0; r < s.gridReports->rowCount(); ++r) rows << s.gridReports->item(r, 0)->text();
             return rows.join(",") + " tip " + s.cmdPrint->toolTip();
         },
         "Invoices.dsr,InvoicesSummary.rpt tip Print Invoices.dsr",
         "InvoicesArchive.dsr,InvoicesArchiveSummary.rpt tip Print InvoicesArchive.dsr"},
        {"help",
         [this](frmInvoice& s) {
             // Emptied first, so that a page found afterwards was opened by this key press and not
             // by an earlier one.
             opened.clear();
             s.txtCity->setFocus();
             QTest::keyClick(s.txtCity, Qt::Key_H, Qt::AltModifier);
             // Leaves with an empty text when no page was opened, since last() may not be called
             // on an empty list.
             if (opened.isEmpty()) return QString();
             QFile page(opened.last());
             page.open(QIODevice::ReadOnly);
             const QString html = QString::fromUtf8(page.readAll());
             // Cuts the heading out of the page. The 4 is the length of the opening tag: in
             // "<h1>Invoices</h1>" the tag is at 0 and the closing one at 12, so 12 - 0 - 4 = 8
             // characters are taken from place 4.
             const int at = html.indexOf("<h1>");
             return QFileInfo(opened.last()).fileName() + " " + html.mid(at + 4, html.indexOf("</h1>") - at - 4);
         },
         "1030.html Invoices", "1040.html Archived invoices"},
        {"print",
         [](frmInvoice& s) {
             // The preview is a top-level window of its own, so it is looked for among the
             // application's windows by the start of its name. Each one found is closed, so that
             // it is not counted again when the second screen is probed.
             QTest::mouseClick(s.cmdPrint, Qt::LeftButton);
             settle();
             QStringList previews;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (w->objectName().startsWith("frmInvRpt") && w->isVisible()) {
                     previews << w->objectName();
                     w->close();
                 }
             return previews.join(",");
         },
         "frmInvRpt1", "frmInvRpt2"},
        {"a saved payment of 30 moves the client's balance by",
         [this](frmInvoice& s) {
             // A client without a balance counts as zero. The snapshot on the next line has to be
             // taken before the payment is typed, since the save is what may change other tables.
             const Currency before = clientBalance(db, "Acme").value_or(Currency{});
             const QString payments = outsideTheArchive(db);
             s.txtPayment->setFocus();
             s.txtPayment->selectAll();
             // On the entry screen the payment goes from 0 to 30, which lowers Acme's balance by
             // 30. On the archive screen it goes from 10 to 30 and the client must not notice.
             QTest::keyClicks(s.txtPayment, "30");
             s.cmdSave_Click();
             const Currency moved = clientBalance(db, "Acme").value_or(Currency{}) - before;
             // "alone" means that no row outside the archive's tables differs; "with other rows"
             // means that at least one does, be it an invoice, a payment or a client.
             return moved.toPlainString() + (outsideTheArchive(db) == payments ? " alone" : " with other rows");
         },
         "-30.00 with other rows", "0.00 alone"},
        {"+, - and the item grid",
         [](frmInvoice& s) {
             // The three places are given in one text, in the order the expected places are
             // listed: insert, delete, grid.
             return placed(s.cmdInsert) + " " + placed(s.cmdDeleteItem) + " " + placed(s.MSFlexGrid1);
         },
         designed({{0, 90, 255, 1965}, {0, 2055, 255, 1900}, {255, 90, 8660, 3855}}),
         designed({{20, 120, 255, 1965}, {20, 2080, 255, 1900}, {240, 90, 8660, 3855}})},
        {"totals frame", [](frmInvoice& s) { return placed(s.findChild<QWidget*>("fmTotals")); },
         designed({{5640, 9280, 3375, 1815}}), designed({{5640, 9280, 3375, 1815}})},
        {"the lock label and its shadow",
         [](frmInvoice& s) {
             return placed(s.findChild<QLabel*>("lblStatus")) + " " + placed(s.findChild<QLabel*>("lblStatusBkgd"));
         },
         designed({{6960, 150, 1815, 405}, {7005, 270, 1815, 375}}),
         designed({{6915, 150, 1815, 405}, {6960, 270, 1815, 375}})},
        {"the form and how far it scrolls at the stored size",
         [](frmInvoice& s) {
             // The subwindow is larger than the form by its frame. Its size less the form's size
             // is that frame, and adding the wanted size makes the form itself 9675 by 7400 twips.
             s.parentWidget()->resize(s.parentWidget()->size() - s.size() + QSize(ui::tw(9675), ui::tw(7400)));
             settle();
             auto* area = s.findChild<QScrollArea*>("picScreen");
             const int max = area->verticalScrollBar()->maximum();
             // The furthest scroll that would just bring the form's lower edge into view, which is
             // its height less the height of the visible part.
             const int toEnd = s.findChild<QWidget*>("Picture2")->height() - area->viewport()->height();
             // The fixed range is tested first, then the natural one, and any other maximum is
             // printed as a bare number, so a failure says which kind of range the screen got.
             return QString("%1 high, scrolls %2")
                 .arg(s.findChild<QWidget*>("Picture2")->height())
                 .arg(max == ui::tw(5500) ? QString("0-5500") : max == toEnd ? QString("to its end") : QString::number(max));
         },
         QString("%1 high, scrolls 0-5500").arg(ui::tw(15000)),
         QString("%1 high, scrolls 0-5500").arg(ui::tw(15000))},
        {"Tab from each field goes to",
         [](frmInvoice& s) {
             // Earlier probes opened and closed other windows. Focus moves reported below are only
             // true ones while this window is active.
             s.window()->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(s.window()));
             QStringList next;
             for (QWidget* f : std::initializer_list<QWidget*>{
                      s.txtInvoice, s.txtDate, s.txtMyName, s.txtMyStreet, s.txtMyCity, s.txtMyState, s.txtMyPostalCode,
                      s.txtMyPhone, s.txtMyFax, s.txtMyemail, s.txtMyWeb, s.txtClient, s.txtStreet, s.txtCity,
                      s.txtState, s.txtZip, s.txtPhone, s.txtFax, s.txtemail, s.txtPrevBalance}) {
                 // Every field is given the focus by itself before Tab is pressed, so one wrong
                 // step does not shift all the answers after it. The text therefore lists where
                 // each single field leads, in the order of the list above.
                 f->setFocus();
                 QTest::keyClick(f, Qt::Key_Tab);
                 // No focus at all is written as "nothing", which keeps the places in the list
                 // lined up with the fields.
                 next << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing"));
             }
             return next.join(" ");
         },
         "txtDate txtMyName txtMyStreet txtMyCity txtMyState txtMyPostalCode txtMyPhone txtMyFax txtMyemail txtMyWeb "
         "txtClient txtStreet txtCity txtState txtZip txtPhone txtFax txtemail txtComments txtPayment",
         "txtDate txtMyName txtMyStreet txtMyCity txtMyState txtMyPostalCode txtMyPhone txtMyFax txtMyemail txtMyWeb "
         "txtClient txtStreet txtCity txtState txtZip txtPhone txtFax txtemail txtComments txtPayment"},
        {"delete question",
         [this](frmInvoice& s) {
             // The answer is No, so the invoice stays and only the wording of the question is
             // looked at.
             alpha.prompt().answers.push_back(ui::Answer::No);
             alpha.prompt().clear();
             QTest::mouseClick(s.cmdDelete, Qt::LeftButton);
             // value(0) gives an empty text when no question was asked, where at(0) would be out
             // of range.
             return alpha.prompt().texts().value(0);
         },
         "Are you sure you want to delete this record and associated payments?",
         "Are you sure you want to delete this record?"},
    };
    // The screens are opened one after the other, not side by side, so each set of probes has the
    // window's focus and shortcuts to itself.
    for (const QString screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        frmInvoice* s = alpha.open(screen);
        ASSERT_TRUE(s) << screen.toStdString();
        // The payment probe measures Acme's balance, so the invoice the screen opens on has to be
        // one of Acme's.
        ASSERT_EQ(s->txtClient->text(), "Acme");
        const bool archive = screen == app::screens::frmInvoiceArchive;
        if (archive) shoot(*s->window(), "archived-invoice-screen");
        for (const Probe& p : probes) {
            // Both sides are made into standard strings so that a failure prints them as readable
            // text. The messages shown so far are added, because an unexpected one often explains
            // the wrong answer.
            EXPECT_EQ(p.read(*s).toStdString(), (archive ? p.archive : p.entry).toStdString())
                << screen.toStdString() << ": " << p.what << " / " << alpha.prompt().texts().join(" | ").toStdString();
            // Checked after each probe, so that a form left editing is reported against the probe
            // that left it so and not against the next one.
            EXPECT_EQ(s->mode, app::Mode::Browse) << p.what;
        }
        alpha.close(s);
    }
}

// Changes three things that would move money on the entry screen, the client, the payment and an
// item's price, then saves and compares all the other tables with how they were before.
TEST_F(ArchiveScreen, SavingAnEditedArchivedInvoiceChangesNoBalanceInvoiceOrPayment)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->shownIndex(), a1);
    const QString before = outsideTheArchive(db);
    // A new client picked (its balance stays out of the invoice), a payment, a price.
    QTest::mouseClick(s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(s->gridDropDown2->isVisible());
    // Stays at -1 when the list has no Birch, which the assertion after the loop turns into a
    // failure before the row is used.
    int birch = -1;
    for (int r = 0; r < s->gridDropDown2->rowCount(); ++r)
        if (s->gridDropDown2->item(r, 1) && s->gridDropDown2->item(r, 1)->text().trimmed() == "Birch") birch = r;
    ASSERT_GE(birch, 0);
    s->gridDropDown2_Click(birch);
    ASSERT_EQ(s->mode, app::Mode::Edit);
    // Birch's own balance is 75. The invoice must still show its stored 40, or the archived sums
    // would change by the pick alone.
    EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur("40")));
    s->txtPayment->setFocus();
    s->txtPayment->selectAll();
    QTest::keyClicks(s->txtPayment, "15");
    // The first item goes from 60 to 70 and the second stays at 40, so the subtotal checked below
    // is 110.
    setCell(s->MSFlexGrid1, 0, 8, "70");
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << alpha.prompt().texts().join(" | ").toStdString();
    EXPECT_EQ(outsideTheArchive(db), before);
    const auto row = db.rows("SELECT [Client Name], Payment, SubTotal, [Current Balance], [Select] FROM InvoicesArchive "
                             "WHERE [Index] = ?",
                             {a1});
    EXPECT_EQ(row.front()[0].toString(), "Birch");
    EXPECT_EQ(storedMoney(row.front()[1]), cur("15"));
    EXPECT_EQ(storedMoney(row.front()[2]), cur("110"));
    // The new balance is 40 + 110 - 15 = 135, worked from the previous balance kept, the new
    // subtotal and the new payment.
    EXPECT_EQ(storedMoney(row.front()[3]), cur("135"));
    // The save also has to give the lock back: an empty [Select] means that no workstation holds
    // the invoice.
    EXPECT_TRUE(row.front()[4].isNull());
    // The undo copy made when the edit began is of no use after a save and must be gone.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt(), 0);
}

// A client's name typed by hand over an archived invoice's client fills the
// block from that client as the box is left, as its pick does, and picked
// from the list after that it stays so (the archive keeps its own Previous
// Balance); nothing outside the archive changes.
TEST_F(ArchiveScreen, ANameTypedByHandOrPickedFillsTheBlockFromThatClient)
{
    const qint64 birch = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Birch'").toLongLong();
    // Gives Birch details that differ from the archived invoice's own city. It is done before the
    // snapshot of the other tables is taken, so that the test's own change to Clients is not
    // mistaken for the screen's.
    db.execute("UPDATE Clients SET Street = '7 Elm Row', City = 'Leeds', [e-mail] = 'accounts@birch.example' "
               "WHERE [Index] = ?",
               {birch});
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->shownIndex(), a1);
    const QString before = outsideTheArchive(db);
    s->txtClient->setFocus();
    s->txtClient->selectAll();
    QTest::keyClicks(s->txtClient, "Birch");
    // Tab takes the focus out of the box, and it is leaving the box, not the last letter typed,
    // that fills the block from the client.
    QTest::keyClick(s->txtClient, Qt::Key_Tab);
    settle();
    ASSERT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur("40")));
    QTest::mouseClick(s->cmdOpenGrid2, Qt::LeftButton);
    ASSERT_TRUE(s->gridDropDown2->isVisible());
    // The list opens with its current row on the client already named in the box, so Return picks
    // Birch without any arrow keys.
    ASSERT_EQ(s->gridDropDown2->item(s->gridDropDown2->currentRow(), 1)->text(), "Birch");
    QTest::keyClick(s->gridDropDown2, Qt::Key_Return);
    settle();
    EXPECT_FALSE(s->gridDropDown2->isVisible());
    // Picking the client that is already there must fill the same block again and neither empty it
    // nor bring back the invoice's first address.
    EXPECT_EQ(s->txtStreet->text(), "7 Elm Row");
    EXPECT_EQ(s->txtCity->text(), "Leeds");
    EXPECT_EQ(s->txtemail->text(), "accounts@birch.example");
    EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur("40")));
    s->cmdSave_Click();
    ASSERT_EQ(s->mode, app::Mode::Browse) << alpha.prompt().texts().join(" | ").toStdString();
    // The save keeps the link to the client as well as the name. The row had been inserted without
    // one, so the index can only have come from the typing or the pick.
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM InvoicesArchive WHERE [Index] = ?", {a1}).toLongLong(), birch);
    EXPECT_EQ(db.scalar("SELECT City FROM InvoicesArchive WHERE [Index] = ?", {a1}).toString(), "Leeds");
    EXPECT_EQ(outsideTheArchive(db), before);
}

// Emptied money boxes show zero once the totals are worked out, and zero is
// what the row keeps: never an empty amount beside a balance worked from zero.
TEST_F(ArchiveScreen, EmptiedMoneyBoxesAreSavedAsTheZeroTheyShow)
{
    // The body runs once for each regional setting, as amounts are shown and read differently in
    // each. A failed ASSERT inside leaves only this round of the lambda and does not end the test.
    testing_support::inEveryRegion([&](const testing_support::Region&) {
        // Puts the amounts back at the start of each round, since the round before saved them as
        // zero. The balance agrees with the rest: 40.0125 + 100 - 10 = 130.0125. The four decimals
        // make an amount that the shown text may round.
        db.execute("UPDATE InvoicesArchive SET [Previous Balance] = ?, Payment = ?, [Current Balance] = ? "
                   "WHERE [Index] = ?",
                   {m("40.0125"), m("10"), m("130.0125"), a1});
        frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->shownIndex(), a1);
        for (QLineEdit* box : {s->txtPrevBalance, s->txtPayment}) {
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
        }
        // Moves the focus out of the last amount box, so that its emptied text has been taken in
        // before Save is pressed.
        s->txtCity->setFocus();
        ASSERT_EQ(s->mode, app::Mode::Edit);
        QTest::mouseClick(s->cmdSave, Qt::LeftButton);
        ASSERT_EQ(s->mode, app::Mode::Browse) << alpha.prompt().texts().join(" | ").toStdString();
        const auto row = db.rows("SELECT [Previous Balance], Payment, SubTotal, [Current Balance] FROM InvoicesArchive "
                                 "WHERE [Index] = ?",
                                 {a1});
        // Checked apart from the value, because a NULL could be read as zero and would then pass
        // the comparison that follows.
        EXPECT_FALSE(row.front()[0].isNull());
        EXPECT_EQ(storedMoney(row.front()[0]), cur("0"));
        EXPECT_EQ(storedMoney(row.front()[1]), cur("0"));
        // With nothing carried over, nothing paid and no tax, the balance has to equal the
        // subtotal.
        EXPECT_EQ(storedMoney(row.front()[3]), storedMoney(row.front()[2]));
        EXPECT_EQ(s->txtPrevBalance->text(), ui::moneyText(cur("0")));
        EXPECT_EQ(s->txtPayment->text(), ui::moneyText(cur("0")));
        alpha.close(s);
    });
}

// An invoice that names no client index is never saved with the client of
// the invoice shown before it: it takes the index of the client its name
// names, as a pick gives it.
TEST_F(ArchiveScreen, AnInvoiceWithoutAClientIndexIsNotSavedWithThePreviousOnes)
{
    const qint64 acme = db.scalar("SELECT [Index] FROM Clients WHERE [Client Name] = 'Acme'").toLongLong();
    // Only A-1 gets a client index. A-2 keeps none, so an index left in the form from showing A-1
    // is what a wrong save would write into it.
    db.execute("UPDATE InvoicesArchive SET [Client Index] = ? WHERE [Index] = ?", {acme, a1});
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->shownIndex(), a1);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->shownIndex(), a2);
    // Any small edit will do. The client is not touched, so the index saved has to be worked out
    // from the name already on the invoice.
    s->txtCity->setFocus();
    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    QTest::mouseClick(s->cmdSave, Qt::LeftButton);
    ASSERT_EQ(s->mode, app::Mode::Browse) << alpha.prompt().texts().join(" | ").toStdString();
    const qint64 named = db.scalar("SELECT c.[Index] FROM Clients c JOIN InvoicesArchive i ON i.[Client Name] = "
                                   "c.[Client Name] WHERE i.[Index] = ?",
                                   {a2})
                             .toLongLong();
    // The test would prove nothing if both invoices belonged to the same client, so the two
    // indexes must differ.
    ASSERT_NE(named, acme);
    EXPECT_EQ(db.scalar("SELECT [Client Index] FROM InvoicesArchive WHERE [Index] = ?", {a2}).toLongLong(), named);
    // The items carry a client index too, and none of A-2's may have been given Acme's.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ? AND [Client Index] = ?",
                        {a2, acme})
                  .toInt(),
              0);
}

TEST_F(ArchiveScreen, AFailedFindLeavesSaveDeleteAndPrintOnTheInvoiceShown)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    // Two steps on from A-1 lead past A-2 to A-3. The invoice shown is then neither the first nor
    // the one asked for below, so falling back to either would be noticed.
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
    ASSERT_EQ(s->shownIndex(), a3);
    // Another workstation has the table away while the pick looks the number up.
    auto beta = env.workstation("BETA", "2222");
    beta->state.gDatabase->execute("ALTER TABLE InvoicesArchive RENAME TO ArchiveAway");
    s->txtInvoice->setText("A-2");
    alpha.prompt().clear();
    // Called directly, since setText puts the number in the box without the pick that would
    // normally start the look-up. With the table renamed, the query has nothing to read.
    s->LoadInvoiceBox();
    EXPECT_EQ(alpha.prompt().lastText(), "Unable to find the selected Invoice Number.");
    beta->state.gDatabase->execute("ALTER TABLE ArchiveAway RENAME TO InvoicesArchive");

    // Taken after the table has its name back, so the comparison covers the whole database as the
    // form will next meet it.
    const QString before = dump(db);
    s->cmdSave_Click();   // nothing is being edited: nothing is written
    EXPECT_EQ(dump(db), before);

    // An edit now locks and saves the invoice on screen and no other.
    const QString first = archivedRow(a1), second = archivedRow(a2);
    s->txtCity->setFocus();
    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    // [Select] holds the name of the workstation that is editing. Finding it on A-3 shows that the
    // lock followed the invoice on screen and not the number typed.
    EXPECT_EQ(db.scalar("SELECT [Select] FROM InvoicesArchive WHERE [Index] = ?", {a3}).toString(), "ALPHA");
    s->cmdSave_Click();
    // The two other rows are compared whole, lock column included, so even a lock set and left on
    // the wrong invoice would be found.
    EXPECT_EQ(archivedRow(a1), first);
    EXPECT_EQ(archivedRow(a2), second);
    EXPECT_EQ(db.scalar("SELECT City FROM InvoicesArchive WHERE [Index] = ?", {a3}).toString().toStdString(), "Springfieldx")
        << alpha.prompt().texts().join(" | ").toStdString();
    alpha.prompt().answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(s->cmdDelete, Qt::LeftButton);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive WHERE [Index] = ?", {a3}).toInt(), 0);
    // Three archived invoices less the one deleted leave two, which shows that the delete reached
    // no other row.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 2);
}

TEST_F(ArchiveScreen, TheItemEditorWorksOnTheArchivedItemsAndItsOwnUndoCopy)
{
    // The entry screen's invoice and the archived one share an Index: their undo copies must not meet.
    ASSERT_EQ(current, a1);
    // The entry screen is put into an edit first, so that its undo copy of invoice 1 exists when
    // the archive screen makes one for its own invoice with the same number.
    frmInvoice* entry = alpha.open(app::screens::frmInvoice);
    ASSERT_TRUE(entry);
    entry->txtCity->setFocus();
    QTest::keyClicks(entry->txtCity, "e");
    ASSERT_EQ(entry->mode, app::Mode::Edit);
    const int entryCopy = db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp").toInt();
    ASSERT_EQ(entryCopy, 1);

    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);   // leaving the entry screen cancels its edit
    ASSERT_TRUE(s);
    ASSERT_EQ(s->shownIndex(), a1);
    QTest::mouseClick(s->cmdInsert, Qt::LeftButton);
    ASSERT_EQ(s->mode, app::Mode::Edit);
    // The new item is written to the table as soon as the button is pressed, not at the save: two
    // items and the new one make three.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}).toInt(), 3);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItems").toInt(), 1);
    // The undo copy holds the two items as they were before the insertion. Its tag is the table's
    // name and the workstation's id, which keeps it apart from the entry screen's copy.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp WHERE [Select] = 'InvoiceItemsArchive:1111'").toInt(), 2);
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 3);
    s->MSFlexGrid1->selectRow(0);
    QTest::mouseClick(s->cmdDeleteItem, Qt::LeftButton);
    // Deleting also takes effect in the table at once, so three items become two. Item "1" is now
    // gone and the new one remains, which only the undo copy can put right.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}).toInt(), 2);
    s->cmdCancel_Click();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    // The inner query sorts the items so that they are joined in the order of their index. Both
    // the deleted item has to be back and the inserted one gone.
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT([Item ID]) FROM (SELECT [Item ID] FROM InvoiceItemsArchive "
                        "WHERE [Invoice Index] = ? ORDER BY [Index])",
                        {a1})
                  .toString(),
              "1,2");
    // The copy is cleared once it has been used, and only the one with the archive's tag.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp WHERE [Select] = 'InvoiceItemsArchive:1111'").toInt(), 0);
    // The entry screen's copy of its own invoice 1 is untouched, and so are its items.
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsTemp WHERE [Select] = 'InvoiceItems:1111'").toInt(), entryCopy);
    EXPECT_EQ(db.scalar("SELECT GROUP_CONCAT([Item ID]) FROM InvoiceItems").toString(), "C1");
}

TEST_F(ArchiveScreen, TwoWorkstationsOnOneArchivedInvoice)
{
    // A second window with its own workstation state over the same test data. It is declared after
    // the fixture's members and so goes away before them.
    Station beta(env, "BETA", "2222");
    frmInvoice* a = alpha.open(app::screens::frmInvoiceArchive);
    frmInvoice* b = beta.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->shownIndex(), a1);
    ASSERT_EQ(b->shownIndex(), a1);

    a->txtMyCity->setFocus();
    QTest::keyClicks(a->txtMyCity, "s");
    ASSERT_EQ(a->mode, app::Mode::Edit);
    EXPECT_EQ(lockLabel(*a), "Edit Record");
    // The tick is called by hand, which spares the test from waiting for the timer and fixes the
    // moment at which Beta reads the row again.
    b->TimerTick();
    EXPECT_EQ(lockLabel(*b), "Locked By:\r\nALPHA");

    // Beta's first keystroke meets the lock: the message names Alpha and the box shows the stored value again.
    b->txtMyCity->setFocus();
    QTest::keyClicks(b->txtMyCity, "q");
    EXPECT_EQ(beta.prompt().lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(b->mode, app::Mode::Browse);
    EXPECT_EQ(b->txtMyCity->text(), "Shelbyville");
    beta.prompt().clear();
    // Adding an item starts an edit as well, so it has to meet the same lock. The count of two
    // below shows that it was refused before a row was written.
    QTest::mouseClick(b->cmdInsert, Qt::LeftButton);
    EXPECT_EQ(beta.prompt().lastText(), "Record is currently locked by Computer: ALPHA.");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}).toInt(), 2);

    a->cmdSave_Click();
    ASSERT_EQ(a->mode, app::Mode::Browse);
    // After the save the lock is free, and the same tick that clears Beta's label also brings in
    // the text that Alpha saved.
    b->TimerTick();
    EXPECT_EQ(b->txtMyCity->text(), "Shelbyvilles");
    EXPECT_EQ(lockLabel(*b), "");

    // Beta deletes it while Alpha browses: Alpha's next tick says so and shows the next one.
    beta.prompt().answers.push_back(ui::Answer::Yes);
    QTest::mouseClick(b->cmdDelete, Qt::LeftButton);
    ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive WHERE [Index] = ?", {a1}).toInt(), 0);
    // With A-1 gone, the deleting screen moves on to the next invoice itself.
    EXPECT_EQ(b->shownIndex(), a2);
    alpha.prompt().clear();
    // Up to this tick Alpha still shows the deleted invoice. The tick finds the row missing, says
    // so and moves on to A-2.
    a->TimerTick();
    EXPECT_EQ(alpha.prompt().lastText(), "Record has been deleted or archived by another user.");
    EXPECT_EQ(a->shownIndex(), a2);
    // Deleting an archived invoice that had a payment of 10 gives nothing back to the client: the
    // balance is still the 250 of the open invoice.
    EXPECT_EQ(clientBalance(db, "Acme"), cur("250"));
}

TEST_F(ArchiveScreen, AnEmptyArchiveIsDisabledAndTypingStartsNothing)
{
    db.execute("DELETE FROM InvoiceItemsArchive");
    db.execute("DELETE FROM InvoicesArchive");
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->txtClient->isEnabled());
    EXPECT_FALSE(s->txtMyCity->isEnabled());
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    // The list and the close button have to stay usable, or the user could not leave the empty
    // screen or look elsewhere.
    EXPECT_TRUE(s->cmdGrid->isEnabled());
    EXPECT_TRUE(s->cmdClose->isVisible());
    // Called directly because disabled boxes take no typing. It must refuse by itself, since with
    // no invoice shown there is no row to lock.
    s->SetAddEditMode();
    EXPECT_EQ(s->mode, app::Mode::Browse);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoicesArchive").toInt(), 0);
    shoot(*s->window(), "archived-invoice-screen-empty");

    // An archived invoice that turns up is shown at the next activation, in fields that take typing again.
    insertArchived(db, "A-9", "Acme", "0", "1", "0");
    // Stands for the user coming back to the screen. The activation has to read the table again
    // and not rely on having found it empty.
    s->Activate();
    EXPECT_EQ(s->txtInvoice->text(), "A-9");
    EXPECT_TRUE(s->txtClient->isEnabled());
}

TEST_F(ArchiveScreen, TheClientCopyNamesTheArchiveToTheBillingPopUp)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    s->txtClient->setFocus();
    s->txtClient->selectAll();
    // No client has this name yet, so the copy below has to create a new client from the block on
    // the invoice.
    QTest::keyClicks(s->txtClient, "Cedar");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    alpha.prompt().clear();
    // The billing pop-up is modal: it is closed as soon as it shows.
    QTimer::singleShot(100, [] {
        // The timer fires inside the pop-up's own event loop. The test for null covers the case
        // where no modal window has come up by then.
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // This click returns only after the pop-up has closed, which is why the timer above has to be
    // running first.
    QTest::mouseClick(s->cmdClients, Qt::LeftButton);
    EXPECT_EQ(alpha.prompt().lastText(), "Record Successfully Copied");
    EXPECT_EQ(alpha.ws->state.gAddBillingCaller, "InvoiceArchive");
    // The new client takes its address from the invoice, so its city is the one the archived row
    // was given.
    EXPECT_EQ(db.scalar("SELECT City FROM Clients WHERE [Client Name] = 'Cedar'").toString(), "Springfield");
    EXPECT_EQ(s->mode, app::Mode::Edit);   // the pending edit survives the copy
    // Drops the edit, so that the screen is not closed with unsaved changes when the fixture is
    // taken down.
    s->cmdCancel_Click();
}


TEST_F(ArchiveScreen, AGoToFromTheArchivedListReachesTheArchiveScreenOnly)
{
    frmInvoice* entry = alpha.open(app::screens::frmInvoice);
    ASSERT_TRUE(entry);
    ASSERT_EQ(entry->shownIndex(), current);
    // Opens the archive screen with a request for one invoice. It is A-3 and not the first, so
    // simply opening in the usual place would not pass.
    auto* s = qobject_cast<frmInvoice*>(alpha.mdi->openScreen(app::screens::frmInvoiceArchive, app::GoToInvoice{a3, false}));
    ASSERT_TRUE(s);
    settle();
    EXPECT_EQ(s->shownIndex(), a3);
    // Both pending requests have to be used up. One left behind would be obeyed by whichever
    // screen is activated next.
    EXPECT_FALSE(alpha.ws->state.goToInvoice);
    EXPECT_FALSE(alpha.ws->state.goToArchivedInvoice);
    // Back on the entry screen: its own invoice, untouched by the archive's request.
    alpha.mdi->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(entry->parentWidget()));
    settle();
    EXPECT_EQ(entry->shownIndex(), current);
    EXPECT_TRUE(alpha.prompt().texts().isEmpty()) << alpha.prompt().texts().join(" | ").toStdString();
}

TEST_F(ArchiveScreen, ANumberPickedDuringAnEditIsRefusedAtTheSaveAsTheTableRefusesIt)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    s->txtCity->setFocus();
    QTest::keyClicks(s->txtCity, "y");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    QTest::mouseClick(s->cmdOpenGrid, Qt::LeftButton);
    int row = -1;
    for (int r = 0; r < s->gridDropDown->rowCount(); ++r)
        if (s->gridDropDown->item(r, 1) && s->gridDropDown->item(r, 1)->text().trimmed() == "A-2") row = r;
    // Makes sure that A-2 was found in the list, since the row is used as an argument next.
    ASSERT_GE(row, 0);
    s->gridDropDown_Click(row);
    EXPECT_EQ(s->txtInvoice->text(), "A-2");
    EXPECT_EQ(s->shownIndex(), a1);   // an edit is not left for another invoice
    // Taken while the edit and its lock are already in the database, so the comparison shows that
    // the refused save wrote nothing, not even to release the lock.
    const QString before = dump(db);
    alpha.prompt().clear();
    s->cmdSave_Click();
    EXPECT_EQ(alpha.prompt().lastText(), "The Invoice Number you have entered already exists in the Current database. "
                                         "Please enter a unique Invoice Number.");
    EXPECT_EQ(alpha.prompt().lastTitle(), "Dictalyne");
    // The refusal leaves the edit open, so the user can correct the number without typing the rest
    // again.
    EXPECT_EQ(s->mode, app::Mode::Edit);
    EXPECT_EQ(dump(db), before);
    // Only the cancel ends the edit: the invoice's own number comes back into the box and the lock
    // is released.
    s->cmdCancel_Click();
    EXPECT_EQ(s->txtInvoice->text(), "A-1");
    EXPECT_TRUE(db.scalar("SELECT [Select] FROM InvoicesArchive WHERE [Index] = ?", {a1}).isNull());
}

TEST_F(ArchiveScreen, ANewItemRowRefusedByTheTableIsOneMessageAndNoRow)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    // Makes the database itself refuse each new item with an error, so the screen meets a failed
    // insert at the moment the button is pressed.
    db.execute("CREATE TRIGGER refuse_items BEFORE INSERT ON InvoiceItemsArchive BEGIN SELECT RAISE(ABORT, 'refused'); END");
    alpha.prompt().clear();
    QTest::mouseClick(s->cmdInsert, Qt::LeftButton);
    // The whole list of messages is compared, so a second message for the same failure would be
    // found.
    EXPECT_EQ(alpha.prompt().texts(), QStringList{"An error has been encountered. Please try again."});
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}).toInt(), 2);
    EXPECT_EQ(s->MSFlexGrid1->model()->rowCount(), 2);
    db.execute("DROP TRIGGER refuse_items");
    // The insertion had already begun an edit when it failed. Cancelling must leave the two items
    // as they were, neither lost nor doubled from the undo copy.
    s->cmdCancel_Click();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM InvoiceItemsArchive WHERE [Invoice Index] = ?", {a1}).toInt(), 2);
}

TEST_F(ArchiveScreen, TheTimedReReadDisablesTheScreenOnceTheLastArchivedInvoiceIsGone)
{
    // Leaves A-1 as the only invoice, so that once it is deleted there is no next one to show.
    db.execute("DELETE FROM InvoicesArchive WHERE [Index] <> ?", {a1});
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->txtCity->isEnabled());
    auto beta = env.workstation("BETA", "2222");
    // Deleted through the other workstation's connection, so nothing in Alpha's form has been told
    // of it before the tick.
    beta->state.gDatabase->execute("DELETE FROM InvoicesArchive");
    s->TimerTick();
    EXPECT_EQ(alpha.prompt().lastText(), "Record has been deleted or archived by another user.");
    EXPECT_EQ(s->txtInvoice->text(), "");
    EXPECT_FALSE(s->cmdDelete->isEnabled());
    // The first tick reports the loss and clears the form. The boxes are checked after a second
    // one, which finds the archive still empty and must leave them disabled.
    s->TimerTick();
    EXPECT_FALSE(s->txtCity->isEnabled());
    EXPECT_TRUE(s->cmdGrid->isEnabled());
    EXPECT_EQ(s->mode, app::Mode::Browse);
}

// An amount box starts the edit when what it holds differs from the amount
// kept: emptying it is a change only where an amount is kept, and any amount
// typed is one where none is.
TEST_F(ArchiveScreen, AnAmountBoxEditsWhereItDiffersFromTheAmountKept)
{
    // One way of changing an amount box, with whether it should begin an edit.
    struct Case {
        const char* kept;   // nullptr: no amount kept
        const char* typed;  // "": the box emptied; "\b": its last character rubbed out
        bool edits;
    };
    // In turn: no amount and still none, no edit; no amount and a zero typed, an edit, as zero is
    // not the same as nothing; a zero emptied, an edit; and "12.50" cut to "12.5", no edit, as the
    // amount is equal though the text is not.
    const Case cases[] = {{nullptr, "", false}, {nullptr, "0", true}, {"0", "", true}, {"12.5", "\b", false}};
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    for (const char* column : {"Previous Balance", "Payment"}) {
        QLineEdit* box = QString(column) == "Payment" ? s->txtPayment : s->txtPrevBalance;
        for (const Case& c : cases) {
            // The column's name is put into the text because SQL parameters can stand for values
            // only. It comes from the fixed list above. A null pointer is written as NULL, not as
            // zero.
            db.execute(QString("UPDATE InvoicesArchive SET [%1] = ? WHERE [Index] = ?").arg(column),
                       {c.kept ? m(c.kept) : QVariant(), a1});
            // The invoice shown afresh, as a user comes back to it.
            QTest::mouseClick(s->cmdFindNext, Qt::LeftButton);
            QTest::mouseClick(s->cmdFindPrev, Qt::LeftButton);
            ASSERT_EQ(s->shownIndex(), a1);
            ASSERT_EQ(s->mode, app::Mode::Browse);
            box->setFocus();
            box->selectAll();
            // The End key first drops the selection made above. Otherwise Backspace would remove
            // the whole amount and not its last character.
            if (QString(c.typed) == "\b") {
                // "$12.50" less its last zero is the same amount.
                QTest::keyClick(box, Qt::Key_End);
                QTest::keyClick(box, Qt::Key_Backspace);
            } else if (*c.typed) {
                QTest::keyClicks(box, c.typed);
            } else {
                QTest::keyClick(box, Qt::Key_Delete);
            }
            EXPECT_EQ(s->mode == app::Mode::Edit, c.edits)
                << column << " kept " << (c.kept ? c.kept : "nothing") << ", typed '" << c.typed << "', shows "
                << box->text().toStdString();
            // An edit that was begun is cancelled, so that the lock is free and the next case can
            // write its amount and move between the invoices.
            if (s->mode != app::Mode::Browse) QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
            settle();
        }
    }
}

// After the amounts Tab and Enter go on to the report list and the row of
// buttons below them, not back up to the buttons at the top of the form.
TEST_F(ArchiveScreen, FromThePaymentTabAndEnterGoOnToTheButtonRow)
{
    frmInvoice* s = alpha.open(app::screens::frmInvoiceArchive);
    ASSERT_TRUE(s);
    alpha.mdi->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alpha.mdi.get()));
    // Presses one key in the payment box and names the widget that then has the focus. It sets the
    // focus itself each time, so the checks do not depend on where the last one ended.
    const auto nextAfterPayment = [&](Qt::Key key) {
        s->txtPayment->setFocus();
        QTest::keyClick(s->txtPayment, key);
        settle();
        return (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString("nothing")).toStdString();
    };
    EXPECT_EQ(nextAfterPayment(Qt::Key_Tab), "cmdFindPrev");
    EXPECT_EQ(nextAfterPayment(Qt::Key_Return), "cmdFindPrev");
    // The report list, while it is open, comes first.
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    // The list has to be seen open before the key is tried, since a closed list is passed over, as
    // the two checks above show.
    ASSERT_TRUE(s->gridReports->isVisible());
    EXPECT_EQ(nextAfterPayment(Qt::Key_Tab), "gridReports");
    QTest::mouseClick(s->cmdPrintPopup, Qt::LeftButton);
    // While editing, the first button there is to press is Save.
    s->txtCity->setFocus();
    QTest::keyClicks(s->txtCity, "x");
    ASSERT_EQ(s->mode, app::Mode::Edit);
    // The find buttons come first while browsing. During an edit the same key has to lead to Save,
    // so the next button is chosen by the mode at the moment the key is pressed.
    EXPECT_EQ(nextAfterPayment(Qt::Key_Return), "cmdSave");
    QTest::mouseClick(s->cmdCancel, Qt::LeftButton);
}

// On both invoice screens the form's scroll bar stands at the scroll box's
// right, 255 twips wide and on top, where the mouse finds it; it moves the
// form 1000 twips at a time, by a click beside its slider and by its arrows.
TEST_F(ArchiveScreen, TheFormsScrollBarStandsInItsPlaceAndScrollsAThousandTwipsAClick)
{
    for (const QString screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(screen.toStdString());
        frmInvoice* s = alpha.open(screen);
        ASSERT_TRUE(s);
        auto* area = s->findChild<QScrollArea*>("picScreen");
        QScrollBar* bar = s->findChild<QScrollBar*>("VScroll3");
        ASSERT_TRUE(bar);
        // The bar must be a child of the scroll area, because its place is checked below in the
        // area's own coordinates.
        EXPECT_EQ(bar->parentWidget(), area);
        EXPECT_EQ(bar->geometry(), ui::twipRect(9240, 0, 255, 5960));
        ASSERT_TRUE(bar->isVisible());
        EXPECT_TRUE(testing_support::barOnTop(bar));
        // The steps below are counted from zero, so a bar that starts elsewhere would make every
        // later figure wrong.
        ASSERT_EQ(bar->value(), 0);
        const QWidget* form = s->findChild<QWidget*>("Picture2");
        // The height at which the form's top edge stands in the area while the bar is at zero. The
        // form moves up as the bar's value grows, so later places are this figure less the value.
        const int top = form->mapTo(area, QPoint()).y();
        EXPECT_EQ(testing_support::clickLowerTrack(bar), ui::tw(1000));
        EXPECT_EQ(form->mapTo(area, QPoint()).y(), top - ui::tw(1000));
        // The arrow at the bottom.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() / 2));
        // The click was aimed half the bar's width above its lower end, the middle of a square
        // arrow button. The arrow moves as far as the track does, so two steps make 2000 twips,
        // counted as twice the rounded pixels of one.
        EXPECT_EQ(bar->value(), 2 * ui::tw(1000));
        EXPECT_EQ(form->mapTo(area, QPoint()).y(), top - 2 * ui::tw(1000));
        // The wheel over the form moves the bar with it.
        const QPointF over(20, 20);
        // A turn of -120 is one notch of an ordinary mouse wheel towards the user, which scrolls
        // down. The event goes to the viewport, as it would with the pointer over the form.
        QWheelEvent wheel(over, area->viewport()->mapToGlobal(over), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
        EXPECT_GT(bar->value(), 2 * ui::tw(1000));
        // How far one notch goes is left open. What counts is that bar and form have moved by the
        // same amount and have not drifted apart.
        EXPECT_EQ(form->mapTo(area, QPoint()).y(), top - bar->value());
        alpha.close(s);
    }
}

// Each drop-down list of both invoice screens, long enough for its bar:
// however it pages (Page Down, a click in the bar's track), the bar stays on
// top of the list's right edge, and a click there pages on again.
TEST_F(ArchiveScreen, EachPickersBarStaysOnTopAfterPaging)
{
    for (int i = 0; i < 50; ++i) {
        // Padded to two digits so that the names sort in the order they were made: 7 gives "07",
        // and with it "Client 07", "1007" and "B-07".
        const QString n = QString("%1").arg(i, 2, 10, QChar('0'));
        addClient(db, "Client " + n, m("0"));
        insertInvoice(db, "10" + n, "Acme", m("0"), m("1"), m("0"), m("0"), m("1"));
        insertArchived(db, "B-" + n, "Acme", "0", "1", "0");
    }
    // A way of moving the list by one page. Each takes both the list and its bar and uses the one
    // it needs.
    struct Way {
        const char* how;
        std::function<void(QTableWidget*, QScrollBar*)> page;
    };
    const Way ways[] = {
        {"Page Down", [](QTableWidget* grid, QScrollBar*) { QTest::keyClick(grid, Qt::Key_PageDown); }},
        {"a click in the track", [](QTableWidget*, QScrollBar* bar) { testing_support::clickLowerTrack(bar); }},
    };
    for (const QString screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        frmInvoice* s = alpha.open(screen);
        ASSERT_TRUE(s);
        // The two drop-down lists of the form, each with the button that opens and closes it and
        // the name of its scroll bar.
        const struct {
            const char* list;
            QPushButton* button;
            QTableWidget* grid;
            const char* bar;
        } lists[] = {{"numbers", s->cmdOpenGrid, s->gridDropDown, "VScroll1"},
                     {"clients", s->cmdOpenGrid2, s->gridDropDown2, "VScroll2"}};
        for (const auto& l : lists) {
            for (const Way& w : ways) {
                SCOPED_TRACE(screen.toStdString() + " " + l.list + " " + w.how);
                auto* bar = s->findChild<QScrollBar*>(l.bar);
                ASSERT_TRUE(bar);
                QTest::mouseClick(l.button, Qt::LeftButton);
                settle();
                ASSERT_TRUE(l.grid->isVisible());
                ASSERT_TRUE(bar->isVisible());
                // Starts from the top, so that the positive value checked after paging can only
                // come from the paging itself.
                bar->setValue(0);
                w.page(l.grid, bar);
                settle();
                const int paged = bar->value();
                ASSERT_GT(paged, 0);
                EXPECT_TRUE(testing_support::barOnTop(bar));
                // A second click has to move the bar further. If the list had been raised over its
                // bar by the first page, the click would not reach it.
                EXPECT_GT(testing_support::clickLowerTrack(bar), paged);
                EXPECT_TRUE(l.grid->isVisible());
                EXPECT_TRUE(bar->isVisible());
                EXPECT_EQ(QApplication::focusWidget(), l.grid);   // the keys still page the list
                // The button works both ways, so it is pressed only while the list is open.
                // Pressing it on a closed list would open it and upset the next round.
                if (l.grid->isVisible()) QTest::mouseClick(l.button, Qt::LeftButton);
                settle();
            }
        }
        alpha.close(s);
    }
}

// The item grid's Unit Price and Tx% stand at the right, as amounts do, in
// every row: the one being typed into, the others, and once the invoice is
// shown again after its save; on both invoice screens.
TEST_F(ArchiveScreen, ItemPricesAndPercentsStandAtTheRightInEveryRow)
{
    // Gives the entry invoice a second item, so both screens show two rows and there is a row that
    // is not being typed into.
    insertItem(db, current, "C2", "10", "5");
    for (const QString screen : {app::screens::frmInvoice, app::screens::frmInvoiceArchive}) {
        SCOPED_TRACE(screen.toStdString());
        frmInvoice* s = alpha.open(screen);
        ASSERT_TRUE(s);
        QTableView* grid = s->MSFlexGrid1;
        ASSERT_EQ(grid->model()->rowCount(), 2);
        // Checks both columns in all the rows of the grid. The text passed in says at which
        // moment, so a failure can be told from the same check made earlier.
        const auto alignments = [grid](const char* when) {
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                for (int column : {kUnitPriceColumn, kTaxColumn}) {
                    const int a = grid->model()->index(row, column).data(Qt::TextAlignmentRole).toInt();
                    // Only the horizontal part is compared, since the value may hold a vertical
                    // alignment too.
                    EXPECT_EQ(a & Qt::AlignHorizontal_Mask, Qt::AlignRight)
                        << when << ": row " << row << ", column " << column;
                }
        };
        alignments("shown");
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, kUnitPriceColumn));
        // Making the cell current is enough to open its editor. It is a widget of its own, so its
        // alignment has to be checked apart from the cells'.
        QLineEdit* editor = shownEditor(grid);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QTest::keyClicks(editor, "12.5");
        // Return hands the typed price to the grid, which begins the edit. The rows are checked in
        // that state before the save shows them afresh.
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        ASSERT_EQ(s->mode, app::Mode::Edit);
        alignments("typed into the first row");
        s->cmdSave_Click();
        settle();
        EXPECT_EQ(s->mode, app::Mode::Browse) << alpha.prompt().texts().join(" | ").toStdString();
        alignments("shown again after the save");
        alpha.close(s);
    }
}
