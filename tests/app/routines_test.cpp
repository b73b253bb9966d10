#include "AppFixture.h"

#include "app/MainMDI.h"
#include "app/SharedRoutines.h"
#include "app/UpgradeDatabase.h"
#include "app/frmProgress.h"
#include "app/frmUpdating.h"
#include "ui/DisplayText.h"
#include "app/ItemTotalsUpgrade.h"

#include <QProgressBar>
#include <QTimer>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTest>
#include "ui/Twips.h"
#include <gtest/gtest.h>

using apptest::Frame;

TEST(CheckDateEntry, MarksHoldOnlyForTextThatIsNeitherEmptyNorADate)
{
    Frame f;   // month-first (en_US) regional settings; a day and month alone are in the current year
    struct Case { const char* text; bool hold; };
    for (const Case c : {Case{"12/25/2004", false}, Case{"1/2/04", false}, Case{"2004-12-25", false},
                         Case{"Saturday, December 25, 2004", false}, Case{"10:30 AM", false}, Case{"14:05", false},
                         Case{"12/25/2004 9:15 AM", false}, Case{"13/45/2004", true}, Case{"31/12/2004", true},
                         Case{"hello", true}, Case{"12/25", false}}) {
        f.state.gDateCheck = "";
        f.state.gDateEntry = c.text;
        app::CheckDateEntry(f.state);
        EXPECT_EQ(f.state.gDateCheck, c.hold ? "Hold" : "") << c.text;
    }
    // An empty text never changes the flag, not even a Hold left over.
    f.state.gDateCheck = "Hold";
    f.state.gDateEntry = "";
    app::CheckDateEntry(f.state);
    EXPECT_EQ(f.state.gDateCheck, "Hold");
    f.state.gDateCheck = "";
    app::CheckDateEntry(f.state);
    EXPECT_EQ(f.state.gDateCheck, "");
}

TEST(CheckDateEntry, FollowsTheRegionalDateOrder)
{
    Frame f;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    f.state.gDateEntry = "31/12/2004";
    app::CheckDateEntry(f.state);
    EXPECT_EQ(f.state.gDateCheck, "");
    f.state.gDateEntry = "12/31/2004";
    app::CheckDateEntry(f.state);
    EXPECT_EQ(f.state.gDateCheck, "Hold");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Every typed date box runs this check when it is left: a date typed alone
// is shown whole in the region's short form, so what is saved and written
// from the box (a payment's note on its invoice) names the whole date. A
// box that already shows its date so is not written again.
TEST(CheckDateEntry, ADateTypedAloneIsShownWholeOnceLeft)
{
    Frame f;
    const QString year = QString::number(QDate::currentDate().year());
    struct Case {
        QLocale region;
        const char* typed;
        QString shown;
    };
    const QLocale de(QLocale::German, QLocale::Germany), us(QLocale::English, QLocale::UnitedStates),
        uk(QLocale::English, QLocale::UnitedKingdom);
    const Case cases[] = {
        {de, "10.12.", "10.12." + year},
        {de, "10.12", "10.12." + year},
        {de, "1.5.24", "01.05.2024"},
        {de, "2026-12-10", "10.12.2026"},
        {us, "12/10", "12/10/" + year},
        {us, "1/2/04", "1/2/2004"},
        {us, "Saturday, December 25, 2004", "12/25/2004"},
        {uk, "10/12", "10/12/" + year},
        {us, "12/25/2004", "12/25/2004"},
        {us, "10:30 AM", "10:30 AM"},                     // a time alone is no date to show
        {us, "12/25/2004 9:15 AM", "12/25/2004 9:15 AM"},   // a date with its time stays whole as typed
        {us, "3/1/2024 10:30:00 AM", "3/1/2024 10:30:00 AM"},
        {de, "01.03.2024 10:30:00", "01.03.2024 10:30:00"},
        {us, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.name().toStdString() + " " + c.typed);
        QLocale::setDefault(c.region);
        QLineEdit box;
        box.setText(c.typed);
        QSignalSpy changed(&box, &QLineEdit::textChanged);
        EXPECT_FALSE(app::refuseDateEntry(f.state, &box));
        EXPECT_EQ(box.text(), c.shown);
        EXPECT_EQ(changed.count(), c.shown == c.typed ? 0 : 1);
        EXPECT_EQ(ui::wholeDateText(c.typed), c.shown);
    }
    QLocale::setDefault(us);
}

TEST(ShowStatusMessage, WritesTheFirstPanel)
{
    Frame f;
    app::ShowStatusMessage(f.state, "nothing happens without a main window");
    app::MainMDI mdi(f.state);
    app::ShowStatusMessage(f.state, "Opening Calendar Screen");
    EXPECT_EQ(mdi.statusPanel(1), "Opening Calendar Screen");
    app::ShowStatusMessage(f.state, "");
    EXPECT_EQ(mdi.statusPanel(1), "");
}

// The longest texts the box shows, for a report of a hundred thousand
// records, show whole: "Preparing Record 15488 of 100000 Reco" lost its end.
TEST(PrintProgress, TheLongestProgressTextsShowWhole)
{
    Frame f;
    app::frmProgress box(f.state);
    box.showCentred();
    QLabel* label = box.lblProgress;
    // A mailing's Cancel under way says more than two lines' worth: the box
    // grows to show it whole.
    for (const QString text : {"Preparing Record 15488 of 100000 Records.", "Exporting Page 18888 of 18888 Pages.",
                               "Printing Page 18888 of 18888 Pages.", "Reading Record 100000.",
                               "Cancelled: the invoice's message is with the mail program already and goes whole; a "
                               "message cannot be stopped halfway.",
                               "Cancelled: e-mailing stops after the message being sent (Client 15488 of 100000 "
                               "Clients).",
                               "Printing Page 1 of 3 Pages."}) {
        box.showText(text);
        const QRect room = label->contentsRect();
        const QFontMetrics fm(label->font());
        // Laid out in the label's width, every word is within the label.
        const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), 10000),
                                             int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0), text);
        EXPECT_LE(needed.width(), room.width()) << text.toStdString();
        EXPECT_LE(needed.height(), room.height()) << text.toStdString();
        EXPECT_LE(label->geometry().bottom(), box.cmdCancel->geometry().top()) << text.toStdString();
        EXPECT_LE(box.cmdCancel->geometry().bottom(), box.contentsRect().bottom()) << text.toStdString();
        EXPECT_GE(box.height(), ui::tw(1530)) << text.toStdString();
    }
}

TEST(PrintProgress, CancelRaisesTheFlagWhichTheNextPageConsumes)
{
    Frame f;
    app::frmProgress box(f.state);
    EXPECT_EQ(box.windowTitle(), "Print Screen");
    EXPECT_EQ(box.lblProgress->text(), "Label1");
    box.showCentred();

    EXPECT_FALSE(box.showPage(1, 3));
    EXPECT_EQ(box.lblProgress->text(), "Printing Page 1 of 3 Pages.");
    QTest::mouseClick(box.cmdCancel, Qt::LeftButton);
    QTest::mouseClick(box.cmdCancel, Qt::LeftButton);   // twice is once
    EXPECT_TRUE(f.state.gPrintCancel);
    EXPECT_TRUE(box.isVisible());                        // Cancel does not close the box
    EXPECT_TRUE(box.showPage(2, 3));
    EXPECT_FALSE(f.state.gPrintCancel);
    EXPECT_EQ(box.lblProgress->text(), "Printing Page 2 of 3 Pages.");

    // Closing through the title bar does not cancel.
    box.close();
    EXPECT_FALSE(f.state.gPrintCancel);
}

TEST(UpdatingBox, DotsGrowToTwentyAndStartAgain)
{
    app::frmUpdating box;
    EXPECT_EQ(box.lblStatus->text(), "Updating Records");
    EXPECT_EQ(box.Timer1->interval(), 500);
    box.Timer1_Timer();
    EXPECT_EQ(box.lblStatus->text(), "Updating Records.");
    for (int i = 1; i < 20; ++i) box.Timer1_Timer();
    EXPECT_EQ(box.lblStatus->text(), "Updating Records" + QString(20, '.'));
    box.Timer1_Timer();
    EXPECT_EQ(box.lblStatus->text(), "Updating Records.");
}

TEST(UpgradeDatabase, BuildsOnlyTheMissingTablesAndPointsTheHandleAtTheFile)
{
    Frame f;
    {
        auto db = data::Database::open(f.env.dbPath());
        db->execute("INSERT INTO Accounts ([Designation]) VALUES ('Checking')");
        db->execute("DROP TABLE ExpendituresArchive");
    }
    app::UpgradeResult r = app::UpgradeDatabase(f.state);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.built, QStringList({"ExpendituresArchive"}));
    ASSERT_TRUE(f.state.gDatabase);
    EXPECT_TRUE(f.state.gDatabase->tableExists("ExpendituresArchive"));
    EXPECT_EQ(f.state.gDatabase->scalar("SELECT count(*) FROM Accounts").toInt(), 1);

    // Nothing missing: nothing built.
    r = app::UpgradeDatabase(f.state);
    EXPECT_TRUE(r.built.isEmpty());
}

// A file an earlier version wrote has its items restated at the first start
// under the updating box, which shows from the start of the work and how far
// it has come as it goes; the next start finds nothing to do and shows no box.
TEST(UpgradeDatabase, AnOlderFilesItemsAreRestatedUnderTheUpdatingBoxShowingHowFar)
{
    Frame f;
    constexpr int kItems = 12000;
    {
        auto db = data::Database::open(f.env.dbPath());
        data::Database::Transaction tx(*db);
        data::Statement& add = db->prepared("INSERT INTO InvoiceItems ([Invoice Index], [Item ID], [Unit Price], [Tx%], "
                                            "[Total Cost]) VALUES (?, '1', ?, 8.25, ?)");
        for (int i = 0; i < kItems; ++i) {
            // $12.50 at 8.25%: $13.5312 as an earlier version kept it, $13.53 now.
            add.bind({i / 3 + 1, qlonglong(125000), qlonglong(135312)});
            while (add.step()) {}
        }
        tx.commit();
        db->execute("PRAGMA user_version = 0");
    }
    // What the box shows each time the work lets the screen paint.
    struct Seen {
        bool boxShown;
        bool barShown;
        int percent;
    };
    std::vector<Seen> seen;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<app::frmUpdating*>(w))
                seen.push_back({box->isVisible(), box->ProgressBar1->isVisible(), box->ProgressBar1->value()});
    });
    look.start();
    ASSERT_TRUE(app::UpgradeDatabase(f.state).opened);
    ASSERT_FALSE(seen.empty()) << "the box never painted";
    EXPECT_TRUE(seen.front().boxShown);
    EXPECT_FALSE(seen.front().barShown) << "the box shows before the first item is read";
    int last = -1;
    bool between = false;
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.boxShown);
        if (!s.barShown) continue;
        EXPECT_GE(s.percent, last);
        last = s.percent;
        between = between || (s.percent > 0 && s.percent < 100);
    }
    EXPECT_TRUE(between) << "no progress was shown part way";
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<app::frmUpdating*>(w), nullptr);
    data::Database& db = *f.state.gDatabase;
    EXPECT_EQ(db.scalar("SELECT count(*) FROM InvoiceItems WHERE [Total Cost] = 135300").toInt(), kItems);
    EXPECT_EQ(db.scalar("PRAGMA user_version").toInt(), app::kLineTotalsVersion);

    // The next start: nothing to restate, no box.
    seen.clear();
    ASSERT_TRUE(app::UpgradeDatabase(f.state).opened);
    EXPECT_TRUE(seen.empty());
}

TEST(UpgradeDatabase, AFileThatCannotBeOpenedKeepsThePreviousHandle)
{
    Frame f;
    auto before = data::Database::open(f.env.dbPath());
    f.state.gDatabase = before;
    f.state.programFolder = f.env.folder() + "/no/such/folder";
    app::UpgradeResult r = app::UpgradeDatabase(f.state);
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(f.state.gDatabase, before);
}

namespace {

int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished();
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// Left and top edge (points) of the first word on the first page.
QPointF firstWord(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    p.waitForFinished();
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"");
    const auto m = re.match(out);
    if (!m.hasMatch()) return {-1, -1};
    return {m.captured(1).toDouble(), m.captured(2).toDouble()};
}

} // namespace

TEST(PrintRichText, PrintsPageByPageInsideTheMargins)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QString html;
    for (int i = 1; i <= 150; ++i) html += QString("<p>Appointment line %1 of the calendar printout.</p>").arg(i);
    doc.setHtml(html);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    printer.setOutputFileName(dir.filePath("calendar.pdf"));
    const int pages = app::PrintRichText(doc, printer, 1440, 1440, 1440, 1440);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(pdfPages(dir.filePath("calendar.pdf")), pages);
    // One inch (72 points) from the paper's left and top edges.
    const QPointF at = firstWord(dir.filePath("calendar.pdf"));
    EXPECT_NEAR(at.x(), 72.0, 1.5);
    EXPECT_NEAR(at.y(), 72.0, 4.0);

    // Wider margins, more pages.
    QPrinter narrow(QPrinter::HighResolution);
    narrow.setOutputFormat(QPrinter::PdfFormat);
    narrow.setPageSize(QPageSize(QPageSize::Letter));
    narrow.setOutputFileName(dir.filePath("narrow.pdf"));
    EXPECT_GT(app::PrintRichText(doc, narrow, 2880, 4320, 2880, 4320), pages);
}

TEST(PrintRichText, AnEmptyDocumentPrintsOneBlankPage)
{
    QTemporaryDir dir;
    QTextDocument doc;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("empty.pdf"));
    EXPECT_EQ(app::PrintRichText(doc, printer, 1440, 1440, 1440, 1440), 1);
    EXPECT_EQ(pdfPages(dir.filePath("empty.pdf")), 1);
}
