// Pictures of every screen of the program inside its main window, for
// looking at them by eye at the common screen sizes. Written when
// DICTALYNE_SCREEN_OUT names a folder; run on the offscreen platform with a
// screen of the size wanted, e.g.
//   QT_QPA_PLATFORM=offscreen:configfile=screen-1024.json
// where the file holds {"screens":[{"name":"s","x":0,"y":0,"width":1024,"height":768}]}.
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "program/ScreenCatalogue.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Fills a fresh test database with made-up office, client and invoice rows, then opens the
// program's screens one after another in a real main window and saves a picture of the whole
// window for each. The data goes in through the workstation's database pointer before the window
// exists, and that pointer is emptied before the window loads. Event processing runs after each
// change of view, so that a grab shows the finished layout.
void settle()
{
    // Handling one event can post others, such as a repaint after a resize, so a single pass could
    // leave work waiting.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

void fillSampleData(data::Database& db)
{
    db.execute("INSERT INTO Options (Name, Street, City, State, [Postal Code], Phone, [e-mail], [Web Site]) VALUES "
               "('Clearline Transcription', '40 Harbor View Road', 'Portland', 'ME', '04101', '(207) 555-0147', "
               "'office@clearline.example', 'www.clearline.example')");
    // Thirty rows overfill a list page of fourteen. Balances need qint64: the second, 2469135600,
    // is already past a 32-bit int.
    for (int i = 0; i < 30; ++i)
        db.execute("INSERT INTO Clients ([Client Name], Street, City, State, [Postal Code], Phone, Balance, "
                   "[Last Payment Date], [Last Payment Amount], [Gross Cost], [Character Cost], [Hourly Cost], "
                   "[Billing Method], [Blank Lines], [Blank Spaces], CharactersPerLine) VALUES "
                   "(?, '1200 Congress Street, Suite 4', 'Portland', 'ME', '04102', '(207) 555-0110', ?, '2026-11-30', "
                   "?, 1500, 1200, 325000, 'Gross', 1, 0, 65)",
                   {QString("Client %1 Medical Group").arg(i, 2, 10, QChar('0')), qint64(1234567800) * (i + 1),
                    qint64(5000000)});
    for (int n = 1; n <= 3; ++n) {
        // The amounts agree: 123456780000 less the payment of 5000000 plus the subtotal of
        // 10000000 gives 123461780000. The numbers run from 2026-0001 to 2026-0003.
        db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
                   "City, State, [Postal Code], [Previous Balance], Payment, SubTotal, Tax, [Current Balance], "
                   "Comment, [My Name], [My Street], [My City], [My State], [My Postal Code]) VALUES "
                   "(?, '2026-12-01', 1, 'Client 00 Medical Group', '1200 Congress Street, Suite 4', 'Portland', "
                   "'ME', '04102', 123456780000, 5000000, 10000000, 0, 123461780000, 'Dictation of November', "
                   "'Clearline Transcription', '40 Harbor View Road', 'Portland', 'ME', '04101')",
                   {QString("2026-%1").arg(n, 4, 10, QChar('0'))});
        // Read before the items go in, because each item insert changes the last id.
        const qint64 inv = db.lastInsertId();
        for (int i = 0; i < 8; ++i)
            db.execute("INSERT INTO InvoiceItems ([Invoice Index], [Client Index], [Client Name], [Item ID], "
                       "[Item Description], [Unit Price], [Tx%], [Total Cost], Date) VALUES "
                       "(?, 1, 'Client 00 Medical Group', ?, 'Consultation notes, Dr. Hale (2,400 lines)', 3600000, "
                       "0, 3600000, '2026-11-28')",
                       {inv, QString("DOC-%1").arg(100 + i)});
    }
}

} // namespace

TEST(ScreenPictures, EveryScreenInTheMainWindow)
{
    const QString out = qEnvironmentVariable("DICTALYNE_SCREEN_OUT");
    if (out.isEmpty()) GTEST_SKIP() << "set DICTALYNE_SCREEN_OUT to a folder to write the pictures";
    QDir().mkpath(out);
    testing_support::TestEnv env;
    auto ws = env.workstation();
    fillSampleData(*ws->state.gDatabase);
    // From here gDatabase is null and must not be dereferenced until something sets it again, so
    // sample rows have to be written above this line.
    ws->state.gDatabase.reset();
    app::MainMDI mdi(ws->state);
    app::registerProgramScreens(mdi);
    ASSERT_TRUE(mdi.Load());
    mdi.showMaximized();
    // Sets the size outright as well, so the window fills the available area even where maximising
    // has not resized it.
    mdi.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    settle();
    const QSize size = QGuiApplication::primaryScreen()->size();
    // With out as pics and a 1024 by 768 screen this gives pics/1024x768-, so runs at several
    // sizes can share one folder.
    const QString prefix = QString("%1/%2x%3-").arg(out).arg(size.width()).arg(size.height());

    const QStringList names = {app::screens::frmMainScreen, app::screens::frmInvoice, app::screens::frmInvoiceArchive,
                               app::screens::GridClients, app::screens::GridInvoice, app::screens::GridPayment,
                               app::screens::GridPaymentArch, app::screens::GridExpenditures,
                               app::screens::GridExpendituresArch, app::screens::frmExpenditures,
                               app::screens::frmAccounts, app::screens::frmCalendar, app::screens::frmRoutines,
                               app::screens::GridRoutines};
    for (const QString& name : names) {
        // A name that is not registered, or a screen that does not open, is passed over without
        // failing the test.
        if (!mdi.screens().isRegistered(name)) continue;
        QWidget* w = mdi.openScreen(name);
        if (!w) continue;
        settle();
        if (name == app::screens::frmMainScreen) {
            auto* tabs = w->findChild<QTabWidget*>("SSTab1");
            // Testing tabs in the condition ends the loop at once when the tab widget is not
            // found.
            for (int t = 0; tabs && t < tabs->count(); ++t) {
                tabs->setCurrentIndex(t);
                settle();
                mdi.grab().save(prefix + name + QString("-tab%1.png").arg(t));
            }
            continue;
        }
        // Screens opened earlier stay open until the loop is over, so they may show behind this
        // one.
        mdi.grab().save(prefix + name + ".png");
        if (auto* area = w->findChild<QScrollArea*>("picScreen")) {
            // The lower part of a scrolled screen too.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            settle();
            mdi.grab().save(prefix + name + "-lower.png");
            // Back to the top, so that the maximised picture does not start at the foot.
            area->verticalScrollBar()->setValue(0);
        }
        // Maximised, a scroll box or a list takes the window's room.
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        if (sub && (w->findChild<QScrollArea*>("picScreen") || qobject_cast<grids::ListBrowser*>(w))) {
            sub->showMaximized();
            settle();
            mdi.grab().save(prefix + name + "-maximised.png");
            // By default Qt's MDI area maximises the next window activated after a maximised one,
            // which would spoil the following screen's normal picture.
            sub->showNormal();
            settle();
        }
    }
    mdi.mdiArea()->closeAllSubWindows();
    settle();
}
