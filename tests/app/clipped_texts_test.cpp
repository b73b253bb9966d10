// Texts that must show whole on the screens of the real main window: each
// caption fits its control in the control's own font.
#include "app/DatabaseFolder.h"
#include "app/MainMDI.h"
#include "app/ScreenNames.h"
#include "grids/ListBrowser.h"
#include "ui/DisplayText.h"
#include "ui/Twips.h"
#include "program/ScreenCatalogue.h"
#include "platform/help/Help.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QStyle>
#include <QScrollBar>
#include <QTableWidget>
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QTableView>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using testing_support::TestEnv;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Every line of the label's text fits inside the label, in its own font.
::testing::AssertionResult fitsWhole(const QLabel* l)
{
    const QFontMetrics fm(l->font());
    const QRect room = l->contentsRect();
    const QStringList lines = QString(l->text()).remove('\r').split('\n');
    for (const QString& line : lines)
        if (fm.horizontalAdvance(line) > room.width())
            return ::testing::AssertionFailure() << '"' << line.toStdString() << "\" needs " << fm.horizontalAdvance(line)
                                                 << " px of " << room.width();
    if (fm.height() * lines.size() > room.height())
        return ::testing::AssertionFailure() << lines.size() << " lines need " << fm.height() * lines.size()
                                             << " px of " << room.height();
    return ::testing::AssertionSuccess();
}

// The room a label draws its one-line text in: inside its frame, margins
// and indent (a framed label with no indent of its own takes half an "x").
int drawnRoom(const QLabel* l)
{
    const int indent = l->indent() >= 0   ? l->indent()
                       : l->frameWidth() > 0 ? QFontMetrics(l->font()).horizontalAdvance(QChar('x')) / 2
                                             : 0;
    return l->contentsRect().width() - 2 * l->margin() - indent;
}

struct Desk {
    TestEnv env;
    std::unique_ptr<TestEnv::Workstation> ws = env.workstation();
    app::MainMDI mdi{ws->state};
    explicit Desk(QSize size = {1280, 1000})
    {
        app::registerProgramScreens(mdi);
        // A window is shown no larger than the screen (800 px on the
        // offscreen platform); it takes a larger size only once shown.
        mdi.show();
        settle();
        mdi.resize(size);
        settle();
    }
    ~Desk() { mdi.screens().closeAll(); }
    QWidget* open(const QString& name)
    {
        QWidget* w = mdi.openScreen(name);
        settle();
        return w;
    }
};

QLabel* banner(QWidget* screen) { return screen->findChild<QLabel*>("lblStatus"); }

// The box's whole text fits the room inside its frame and margins.
::testing::AssertionResult showsWhole(const QLineEdit* e)
{
    const int needs = e->fontMetrics().horizontalAdvance(e->text());
    if (needs <= e->width() - 8) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << e->objectName().toStdString() << " \"" << e->text().toStdString()
                                         << "\" needs " << needs << " px of " << e->width() - 8;
}

// The status bar's first panel shows `ending` at the end of its text, the
// text fits the panel, and the panel ends before the next one begins.
::testing::AssertionResult statusEndsWith(const app::MainMDI& mdi, const QString& ending)
{
    const auto* panel = mdi.findChild<QLabel*>("StatusBar1Panel1");
    const auto* next = mdi.findChild<QLabel*>("StatusBar1Panel2");
    if (!panel || !next) return ::testing::AssertionFailure() << "no status panels";
    const QString shown = panel->text();
    if (!shown.endsWith(ending))
        return ::testing::AssertionFailure() << '"' << shown.toStdString() << "\" does not end with \""
                                             << ending.toStdString() << '"';
    const int needs = QFontMetrics(panel->font()).horizontalAdvance(shown);
    if (needs > panel->contentsRect().width())
        return ::testing::AssertionFailure() << '"' << shown.toStdString() << "\" needs " << needs << " px of "
                                             << panel->contentsRect().width();
    if (panel->geometry().right() >= next->geometry().left())
        return ::testing::AssertionFailure() << "the first panel runs under the second";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ClippedTexts, TheModeBannersOfEveryRecordScreenShowWhole)
{
    Desk d;
    d.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Acme Ltd')");
    d.ws->state.gDatabase->execute("INSERT INTO Accounts (Designation) VALUES ('Checking')");
    // An account with activity, which its posting mode needs.
    d.ws->state.gDatabase->execute("INSERT INTO Expenditures (Date, Category, Description, Cost, Account) VALUES "
                                   "('2026-12-14', 'Supplies', 'Paper', 125000, 'Checking')");
    d.ws->prompt->answers.assign(20, ui::Answer::No);

    const auto click = [](const char* button) {
        return [button](QWidget* screen) {
            auto* b = screen->findChild<QPushButton*>(button);
            ASSERT_TRUE(b) << button;
            b->click();
        };
    };
    // On the Client Settings tab, typing into the client name looks the name up.
    const auto typeName = [](QWidget* screen) {
        auto* tabs = screen->findChild<QTabWidget*>("SSTab1");
        ASSERT_TRUE(tabs);
        const int clients = tabs->indexOf(screen->findChild<QWidget*>("tabClients"));
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(clients).center());
        settle();
        ASSERT_EQ(tabs->currentIndex(), clients);
        auto* name = screen->findChild<QComboBox*>("cboClientName");
        ASSERT_TRUE(name && name->lineEdit());
        name->lineEdit()->setFocus();
        name->lineEdit()->selectAll();
        QTest::keyClicks(name->lineEdit(), "Ac");
    };
    struct Case {
        QString screen;
        std::function<void(QWidget*)> act;
        const char* caption;
    };
    const Case cases[] = {
        {app::screens::frmInvoice, click("cmdAdd"), "Add Record"},
        {app::screens::frmExpenditures, click("cmdAdd"), "Add Record"},
        {app::screens::frmAccounts, click("cmdAdd"), "Add Record"},
        {app::screens::frmAccounts, click("cmdUpdate"), "Edit Activity"},
        {app::screens::frmRoutines, click("cmdAdd"), "Add Event"},
        {app::screens::frmMainScreen, typeName, "Edit/Lookup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.toStdString() + " " + c.caption);
        QWidget* w = d.open(c.screen);
        ASSERT_TRUE(w);
        c.act(w);
        settle();
        QLabel* l = banner(w);
        ASSERT_TRUE(l);
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->text(), c.caption);
        EXPECT_TRUE(fitsWhole(l));
        if (auto* cancel = w->findChild<QPushButton*>("cmdCancel"); cancel && cancel->isVisible()) cancel->click();
        settle();
    }
}

TEST(ClippedTexts, ListDateColumnsShowWholeDates)
{
    Desk d;
    auto& db = *d.ws->state.gDatabase;
    db.execute("INSERT INTO Expenditures (Date, Category, Description, Cost) VALUES ('2026-12-14', 'Supplies', "
               "'Paper', 125000)");
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], [Current Balance]) VALUES "
               "('00001', '2026-12-14', 'Acme Ltd', 1250000)");

    auto* list = qobject_cast<grids::ListBrowser*>(d.open(app::screens::GridExpenditures));
    ASSERT_TRUE(list);
    const int dateCol = int(list->headerTexts().indexOf("Date"));
    ASSERT_GT(dateCol, 0);
    QTableWidget* grid = list->MSFlexGrid1;
    const QString date = list->gridText(1, dateCol);
    ASSERT_FALSE(date.trimmed().isEmpty());
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    EXPECT_LE(QFontMetrics(grid->font()).horizontalAdvance(date) + margin, grid->columnWidth(dateCol))
        << date.toStdString();
}

// Every month calendar of the screens, the date pickers opened, shows each
// weekday's name whole over its column.
TEST(ClippedTexts, CalendarsShowWholeWeekdayNames)
{
    Desk d;
    for (const QString& screen : {app::screens::frmRoutines, app::screens::frmExpenditures, app::screens::frmInvoice,
                                  app::screens::frmCalendar}) {
        SCOPED_TRACE(screen.toStdString());
        QWidget* w = d.open(screen);
        ASSERT_TRUE(w);
        if (auto* open = w->findChild<QPushButton*>("cmdDateOpen")) {
            open->click();
            settle();
        }
        const QList<QCalendarWidget*> calendars = w->findChildren<QCalendarWidget*>();
        ASSERT_FALSE(calendars.isEmpty());
        for (QCalendarWidget* cal : calendars) {
            ASSERT_TRUE(cal->isVisible()) << cal->objectName().toStdString();
            auto* view = cal->findChild<QTableView*>("qt_calendar_calendarview");
            ASSERT_TRUE(view);
            QFont f = cal->font();
            if (cal->headerTextFormat().fontPointSize() > 0) f.setPointSizeF(cal->headerTextFormat().fontPointSize());
            const QFontMetrics fm(f);
            const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
            int names = 0;
            for (int c = 0; c < view->model()->columnCount(); ++c) {
                const QString name = view->model()->index(0, c).data().toString();
                if (name.isEmpty() || view->isColumnHidden(c)) continue;
                ++names;
                EXPECT_LE(fm.horizontalAdvance(name) + margin, view->columnWidth(c))
                    << cal->objectName().toStdString() << " \"" << name.toStdString() << '"';
            }
            EXPECT_EQ(names, 7) << cal->objectName().toStdString();
        }
        d.mdi.screens().close(screen);
        settle();
    }
}

// Every command button of the record screens shows its caption whole in its
// screen's font, the expenditure screen's Close and Cancel among them.
TEST(ClippedTexts, RecordScreenButtonsShowTheirCaptionsWhole)
{
    Desk d;
    for (const QString& screen : {app::screens::frmMainScreen, app::screens::frmInvoice, app::screens::frmExpenditures,
                                  app::screens::frmAccounts, app::screens::frmRoutines}) {
        SCOPED_TRACE(screen.toStdString());
        QWidget* w = d.open(screen);
        ASSERT_TRUE(w);
        for (QPushButton* b : w->findChildren<QPushButton*>()) {
            if (!b->objectName().startsWith("cmd") || b->text().size() < 2) continue;
            const QString caption = QString(b->text()).remove(QRegularExpression("&(?!&)"));
            const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
            EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(caption), b->width() - 2 * frame)
                << b->objectName().toStdString() << " \"" << caption.toStdString() << '"';
            // Whole in the screen's own font, not in one shrunk to fit.
            EXPECT_GE(b->font().pointSizeF(), w->font().pointSizeF())
                << b->objectName().toStdString() << " \"" << caption.toStdString() << '"';
        }
    }
}

// The invoices list keeps its designed grid in a maximised window: the
// columns past its right edge, Current Balance among them, are reached by
// scrolling sideways, and the last one then shows whole.
TEST(ClippedTexts, AMaximisedListWidensItsGridAndShowsItsLastColumn)
{
    Desk d;
    d.ws->state.gDatabase->execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Name], "
                                   "[Current Balance]) VALUES ('00001', '2026-12-14', 'Acme Ltd', 1250000)");
    auto* list = qobject_cast<grids::ListBrowser*>(d.open(app::screens::GridInvoice));
    ASSERT_TRUE(list);
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_TRUE(sub);
    const QRect designed = list->MSFlexGrid1->geometry();
    const int balance = int(list->headerTexts().indexOf("Current Balance"));
    ASSERT_GT(balance, 0);

    sub->showMaximized();
    settle();
    ASSERT_GT(list->width(), designed.width() + 100);
    QTableWidget* grid = list->MSFlexGrid1;
    // The grid widens by what the window grew; what still does not fit is scrolled to.
    EXPECT_EQ(grid->geometry(), designed.adjusted(0, 0, list->width() - list->minimumWidth(), 0));
    if (list->gridShowsHBar()) {
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        settle();
    }
    const int start = grid->columnViewportPosition(balance);
    EXPECT_GE(start, 0);
    EXPECT_LE(start + grid->columnWidth(balance), grid->viewport()->width());
}

// A screen of one fixed size shown maximised (a maximised list makes every
// screen opened after it maximised) stands at the top left of its frame.
TEST(ClippedTexts, AFixedScreenMaximisedStandsAtTheTopLeft)
{
    Desk d;
    QWidget* list = d.open(app::screens::GridInvoice);
    ASSERT_TRUE(list);
    qobject_cast<QMdiSubWindow*>(list->parentWidget())->showMaximized();
    settle();
    QWidget* routine = d.open(app::screens::frmRoutines);
    ASSERT_TRUE(routine);
    auto* sub = qobject_cast<QMdiSubWindow*>(routine->parentWidget());
    ASSERT_TRUE(sub);
    // A screen opens in its own state over a maximised one; the user maximises it.
    sub->showMaximized();
    settle();
    ASSERT_TRUE(sub->isMaximized());
    ASSERT_GT(sub->height(), routine->height() + 100);
    const QRect room = sub->contentsRect();
    EXPECT_LE(routine->y() - room.top(), 4) << "the screen starts " << routine->y() << " px down a frame "
                                            << sub->height() << " high";
    EXPECT_LE(routine->x() - room.left(), 4);
}

// On every list screen no control lies over another of the same frame and
// none runs out of the window: the legend's sentence ends before a screen's
// own button on its line, the caption's label keeps its colon, and the
// buttons keep clear of each other.
TEST(ClippedTexts, ListScreenControlsDoNotOverlap)
{
    Desk d;
    for (const QString& screen : {app::screens::GridClients, app::screens::GridInvoice, app::screens::GridInvoiceArch,
                                  app::screens::GridPayment, app::screens::GridPaymentArch,
                                  app::screens::GridExpenditures, app::screens::GridExpendituresArch,
                                  app::screens::GridRoutines}) {
        SCOPED_TRACE(screen.toStdString());
        QWidget* w = d.open(screen);
        ASSERT_TRUE(w);
        QList<QWidget*> controls;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w)) continue;
            if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLabel*>(c) || qobject_cast<QGroupBox*>(c) ||
                qobject_cast<QComboBox*>(c) || (qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c->parent())))
                controls << c;
        }
        // A label covers only where its text is drawn; any other control, its whole box.
        const auto covers = [](QWidget* c) {
            auto* l = qobject_cast<QLabel*>(c);
            if (!l || l->text().isEmpty()) return c->geometry();
            const int flags = int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
            const QRect text = QFontMetrics(l->font()).boundingRect(l->contentsRect(), flags, l->text());
            return text.translated(l->pos());
        };
        // Each lies whole inside the window, a label's text inside the label.
        for (QWidget* c : controls) {
            const QRect r = covers(c);
            const QRect inWindow(c->parentWidget()->mapTo(w, r.topLeft()), r.size());
            EXPECT_TRUE(w->rect().contains(inWindow)) << c->metaObject()->className() << " \""
                                                       << c->property("text").toString().toStdString() << "\" at "
                                                       << inWindow.x() << "," << inWindow.y() << " " << inWindow.width()
                                                       << "x" << inWindow.height();
            if (qobject_cast<QLabel*>(c))
                EXPECT_TRUE(c->geometry().contains(r)) << '"' << c->property("text").toString().toStdString() << '"';
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                QWidget* a = controls[i];
                QWidget* b = controls[j];
                if (a->parentWidget() != b->parentWidget()) continue;
                const QRect both = covers(a).intersected(covers(b));
                EXPECT_TRUE(both.isEmpty()) << a->metaObject()->className() << " \""
                                            << a->property("text").toString().toStdString() << "\" and "
                                            << b->metaObject()->className() << " \""
                                            << b->property("text").toString().toStdString() << "\" share "
                                            << both.width() << "x" << both.height() << " px";
            }
        d.mdi.screens().close(screen);
        settle();
    }
}

// A text longer than its box shows its start, on every tab of the Main Screen
// and on the invoice, expenditure and accounts screens, as the boxes are filled.
TEST(ClippedTexts, LongTextsShowTheirStart)
{
    Desk d;
    auto& db = *d.ws->state.gDatabase;
    const QString mail = "accounts.receivable.office@clearline-transcription.example";
    const QString street = "1200 Congress Street, Suite 400, Building C, Rear Entrance";
    db.execute("INSERT INTO Options (Name, Street, [e-mail], [Web Site]) VALUES (?, ?, ?, ?)",
               {"Clearline Transcription and Medical Records Services", street, mail, "www." + mail});
    db.execute("INSERT INTO Clients ([Client Name], Street, [e-mail]) VALUES ('Acme Ltd', ?, ?)", {street, mail});
    db.execute("INSERT INTO Invoices ([Invoice Number], [Invoice Date], [Client Index], [Client Name], Street, "
               "[e-mail], [My Name], [My Street], [My e-mail]) VALUES ('00001', '2026-12-14', 1, 'Acme Ltd', ?, ?, "
               "'Clearline', ?, ?)",
               {street, mail, street, mail});
    db.execute("INSERT INTO Accounts (Designation, [Institution Name], Street) VALUES ('Checking', ?, ?)",
               {"First Federal Savings and Loan of Southern Maine", street});
    db.execute("INSERT INTO Expenditures (Date, Category, Description, Cost, Account, [Paid To], Remarks) VALUES "
               "('2026-12-14', 'Supplies', 'Paper', 125000, 'Checking', ?, ?)",
               {"Portland Office Supply and Stationery Wholesale", street});

    const auto check = [](QWidget* screen) {
        for (QLineEdit* e : screen->findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(screen) || e->hasFocus()) continue;
            if (e->fontMetrics().horizontalAdvance(e->text()) <= e->width() - 8) continue;
            EXPECT_EQ(e->cursorPosition(), 0) << e->objectName().toStdString() << " \"" << e->text().toStdString()
                                              << "\" shows its end";
        }
    };
    QWidget* main = d.open(app::screens::frmMainScreen);
    ASSERT_TRUE(main);
    auto* tabs = main->findChild<QTabWidget*>("SSTab1");
    ASSERT_TRUE(tabs);
    for (int t = 0; t < tabs->count(); ++t) {
        SCOPED_TRACE(tabs->tabText(t).toStdString());
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(t).center());
        settle();
        check(main);
    }
    for (const QString& screen : {app::screens::frmInvoice, app::screens::frmExpenditures, app::screens::frmAccounts}) {
        SCOPED_TRACE(screen.toStdString());
        QWidget* w = d.open(screen);
        ASSERT_TRUE(w);
        check(w);
    }
}

// The accounts screen's Expiration Date shows a whole date in the region's
// form (British: "31/08/2028"), in the box's own font.
TEST(ClippedTexts, TheAccountsExpirationDateShowsWhole)
{
    const testing_support::RegionScope british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Desk d;
    d.ws->state.gDatabase->execute(
        "INSERT INTO Accounts (Designation, Type, [Expiration Date]) VALUES ('Visa', 'Credit', '31/08/2028')");
    QWidget* accounts = d.open(app::screens::frmAccounts);
    ASSERT_TRUE(accounts);
    auto* box = accounts->findChild<QLineEdit*>("txtExpiration");
    ASSERT_TRUE(box);
    ASSERT_EQ(box->text(), "31/08/2028");
    testing_support::keepPicture(*accounts, "accounts_expiration.png");
    EXPECT_TRUE(showsWhole(box));
    // It keeps clear of its caption and of the address frame beside it.
    auto* frame = accounts->findChild<QWidget*>("fraAddress");
    ASSERT_TRUE(frame);
    EXPECT_LT(box->geometry().right(), frame->geometry().left());
    for (QLabel* l : accounts->findChildren<QLabel*>())
        if (l->text() == "Expiration Date") {
            const QRect text = QFontMetrics(l->font()).boundingRect(l->contentsRect(), int(l->alignment()), l->text());
            EXPECT_LT(text.translated(l->pos()).right(), box->geometry().left());
        }
}

// The invoice screen maximised gives its height to the form: the totals
// show without scrolling, the command row keeps to the window's bottom, and
// back at its size the screen is as designed.
TEST(ClippedTexts, AMaximisedInvoiceScreenShowsItsTotalsWithoutScrolling)
{
    Desk d;
    QWidget* invoice = d.open(app::screens::frmInvoice);
    ASSERT_TRUE(invoice);
    auto* sub = qobject_cast<QMdiSubWindow*>(invoice->parentWidget());
    auto* area = invoice->findChild<QScrollArea*>("picScreen");
    auto* total = invoice->findChild<QWidget*>("lblCurrentBalance");
    auto* close = invoice->findChild<QPushButton*>("cmdClose");
    ASSERT_TRUE(sub && area && total && close);
    const QRect designedArea = area->geometry(), designedClose = close->geometry();
    const auto inView = [&] {
        const QRect r(total->mapTo(area->viewport(), QPoint(0, 0)), total->size());
        return area->viewport()->rect().contains(r);
    };
    ASSERT_FALSE(inView()) << "the designed screen scrolls to its totals";

    sub->showMaximized();
    settle();
    testing_support::keepPicture(*sub, "invoice_maximised.png");
    EXPECT_TRUE(inView());
    EXPECT_EQ(area->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(area->width(), designedArea.width());
    EXPECT_GT(close->y(), area->geometry().bottom());
    EXPECT_LE(close->geometry().bottom(), invoice->height());
    EXPECT_LE(area->height(), area->widget()->height() + 2 * area->frameWidth());

    sub->showNormal();
    settle();
    EXPECT_EQ(area->geometry(), designedArea);
    EXPECT_EQ(close->geometry(), designedClose);
}

// After a list's export, the status bar names the workbook: its file name
// whole beside the count of files, at 800 by 600 and at a larger size; the
// folder gives way in its middle.
TEST(ClippedTexts, TheStatusBarShowsTheExportedWorkbooksNameWhole)
{
    QTemporaryDir home;
    const QString user = home.path() + "/home of a user with a long name";
    QDir().mkpath(user);
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(user));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(user + "/.config"));
    platform::desktop::setOpener([](const QUrl&) { return true; });
    for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        Desk d(size);
        d.ws->state.gDatabase->execute("INSERT INTO Clients ([Client Name]) VALUES ('Acme Ltd')");
        auto* list = qobject_cast<grids::ListBrowser*>(d.open(app::screens::GridClients));
        ASSERT_TRUE(list);
        d.mdi.setStatusPanel(2, "0 Files");
        list->cmdXLS->click();
        settle();
        const QString whole = d.mdi.statusPanel(1);
        ASSERT_TRUE(whole.startsWith("Spreadsheet saved as ")) << whole.toStdString();
        testing_support::keepPicture(d.mdi, QString("status_export_%1.png").arg(size.width()));
        EXPECT_TRUE(statusEndsWith(d.mdi, QDir::separator() + QFileInfo(whole).fileName()));
    }
    platform::desktop::setOpener({});
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
}

// At the window's smallest size the status line keeps what it says whole:
// the database in use with its long path and its reason, and the export's
// workbook, each beside the count of files and today's date. The path gives
// way in its middle, its folder first, then (in a narrower window still) the
// file's name before the reason; no panel cuts another's text, and each
// panel's text fits the panel's width.
TEST(ClippedTexts, TheStatusLineShowsItsReasonWholeAtTheSmallestWindow)
{
    const QString reason = " (the program folder cannot be written)";
    const QString database = QDir::separator() + QString("Dictalyne.mdb");
    for (const int width : {800, 700}) {
        SCOPED_TRACE(width);
        Desk d(QSize(width, 600));
        ASSERT_EQ(d.mdi.size(), QSize(width, 600));
        const QString data = d.env.folder() + "/home of a user with a long name/.local/share/Dictalyne/Dictalyne data";
        const app::DatabaseFolder where = app::chooseDatabaseFolder(d.env.folder() + "/program", false, data);
        ASSERT_TRUE(where.inUse.endsWith(database + reason)) << where.inUse.toStdString();
        const QString exported = QDir::toNativeSeparators(
            d.env.folder() + "/home of a user with a long name/Documents/Dictalyne Exports/Clients 2026-12-17.xlsx");
        d.mdi.setStatusPanel(2, "0 Files");
        d.mdi.setStatusPanel(3, "Today's Date is: " + ui::dateText(QDate(2026, 12, 17)));
        const QLabel* panels[3] = {d.mdi.findChild<QLabel*>("StatusBar1Panel1"),
                                   d.mdi.findChild<QLabel*>("StatusBar1Panel2"),
                                   d.mdi.findChild<QLabel*>("StatusBar1Panel3")};
        struct Line {
            QString text, shortenable, ending;
        };
        const Line lines[] = {
            {where.inUse, where.inUsePath, width == 800 ? database + reason : reason},
            {"Spreadsheet saved as " + exported, exported, QDir::separator() + QFileInfo(exported).fileName()},
        };
        for (const Line& line : lines) {
            SCOPED_TRACE(line.text.toStdString());
            d.mdi.setStatusPanel(1, line.text, line.shortenable);
            settle();
            testing_support::keepPicture(d.mdi, QString("status_line_%1_%2.png").arg(width).arg(&line - lines));
            EXPECT_TRUE(statusEndsWith(d.mdi, line.ending));
            EXPECT_EQ(panels[0]->toolTip(), line.text);
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i + 1);
                ASSERT_TRUE(panels[i]);
                EXPECT_LE(QFontMetrics(panels[i]->font()).horizontalAdvance(panels[i]->text()), drawnRoom(panels[i]))
                    << panels[i]->text().toStdString();
                EXPECT_LE(panels[i]->geometry().right(), d.mdi.statusBar()->width());
                if (i > 0) {
                    EXPECT_EQ(panels[i]->text(), d.mdi.statusPanel(i + 1));
                    EXPECT_LT(panels[i - 1]->geometry().right(), panels[i]->geometry().left());
                }
            }
            EXPECT_EQ(d.mdi.size(), QSize(width, 600));
        }
    }
}
