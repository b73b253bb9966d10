// What the user sees of the account status pop-up, the summary printout and
// the activity rows: amounts written as everywhere else in every region, the
// "Problem?" panel drawn over the figures without letting them through, the
// printout inside the margins the report layouts keep, rows as tall as their
// text.
#include "AccountScreenFixture.h"
#include "app/ScreenNames.h"
#include "support/Pictures.h"
#include "support/Regions.h"
#include "ui/DisplayText.h"
#include "ui/MoneyBox.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

using namespace account_test;
using namespace testing_support;

namespace {

// Every word of a PDF's first page with its box, in points from the paper's top left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};
std::vector<Word> pdfWords(const QString& pdf, double* pageWidth, double* pageHeight)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression page(R"re(<page width="([\d.]+)" height="([\d.]+)")re");
    const auto pm = page.match(html);
    *pageWidth = pm.captured(1).toDouble();
    *pageHeight = pm.captured(2).toDouble();
    std::vector<Word> out;
    const QRegularExpression word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble()});
    }
    return out;
}

} // namespace

// Amounts below zero are written with a minus sign in every region, never in
// parentheses, whatever form the region's other screens use.
TEST_F(AccountScreen, StatusPopUpWritesAmountsWithAMinusSign)
{
    addAccount(file(), "Acct", "Checking", cur("-500"));
    addRow(file(), "Acct", cur("40"), "Fee");
    addRow(file(), "Acct", cur("-100"), "Deposit");
    inEveryRegion([&](const Region&) {
        frmPopupAccount p(file(), "Acct", ui::moneyText(cur("-500")));
        EXPECT_EQ(p.lblBalance->text(), ui::moneyTextWithMinus(cur("-500")));
        EXPECT_EQ(p.lblActivity->text(), ui::moneyTextWithMinus(cur("-60")));
        EXPECT_EQ(p.lblDifference->text(), ui::moneyTextWithMinus(cur("-560")));
        EXPECT_FALSE(p.lblDifference->text().contains('('));
    });
    RegionScope us(moneyRegions().front().locale);
    frmPopupAccount p(file(), "Acct", ui::moneyText(cur("-500")));
    EXPECT_EQ(p.lblBalance->text(), "-$500.00");
    EXPECT_EQ(p.lblDifference->text(), "-$560.00");
}

// A figure too wide for its place is never cut: it shows whole (in a smaller
// type when it must) or as "###" with the whole amount in its tooltip. Cut at
// its left, the largest balance read as a far smaller one.
TEST_F(AccountScreen, StatusPopUpNeverCutsAnAmount)
{
    addAccount(file(), "Acct", "Checking", cur("1000"));
    addRow(file(), "Acct", cur("12.3456"), "Fee");
    for (const char* balance : {"922337203685000.1234", "-922337203685000.1234", "12345678901.12", "10.5"}) {
        SCOPED_TRACE(balance);
        inEveryRegion([&](const Region&) {
            frmPopupAccount p(file(), "Acct", ui::moneyText(cur(balance)));
            p.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
            for (QLabel* l : {p.lblwithdrawals, p.lblDeposits, p.lblBalance, p.lblActivity, p.lblDifference}) {
                SCOPED_TRACE(l->objectName().toStdString());
                ASSERT_FALSE(l->text().isEmpty());
                if (l->text() == "###") {
                    EXPECT_FALSE(l->toolTip().isEmpty());
                    continue;
                }
                EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width())
                    << l->text().toStdString();
            }
            EXPECT_EQ(p.lblBalance->text() == "###" ? p.lblBalance->toolTip() : p.lblBalance->text(),
                      ui::moneyTextWithMinus(cur(balance).rounded(2)));
        });
    }
}

// The accounts screen's Balance box shows an amount whole, in a smaller type
// when it must, or, too wide even then, as "###" with the whole amount in its
// tooltip; the box still holds the amount whole for whatever reads it.
TEST_F(AccountScreen, BalanceBoxNeverCutsAnAmount)
{
    for (const char* balance : {"922337203685000.1234", "-922337203685000.1234", "10.5"}) {
        SCOPED_TRACE(balance);
        const bool tooWide = QString(balance).size() > 10;
        inEveryRegion([&](const Region&) {
            file().execute("DELETE FROM Accounts");
            addAccount(file(), "Acct", "Checking", cur(balance));
            frmAccounts* s = open();
            ASSERT_NE(s, nullptr);
            QCoreApplication::processEvents();
            QLineEdit* box = s->txtBalance;
            const QString full = ui::moneyText(cur(balance));
            EXPECT_EQ(box->text(), full);
            EXPECT_EQ(ui::amountIn(box, ui::AmountTyped::ToTheCent), cur(balance));
            const QString shown = ui::shownText(box);
            if (tooWide) {
                EXPECT_TRUE(!shown.isEmpty() && QString("###").startsWith(shown)) << shown.toStdString();
                EXPECT_EQ(box->toolTip(), full);
                testing_support::keepPicture(*box, "accounts-balance-too-wide.png");
            } else {
                EXPECT_EQ(shown, full);
                EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(shown), box->contentsRect().width());
                EXPECT_TRUE(box->toolTip().isEmpty());
            }
            // Typed over, the box shows what is typed and the tooltip goes.
            box->setText(ui::moneyText(cur("7")));
            EXPECT_EQ(ui::shownText(box), ui::moneyText(cur("7")));
            EXPECT_TRUE(box->toolTip().isEmpty());
            box->setText(full);
            EXPECT_TRUE(prompt.shown.empty()) << prompt.lastText().toStdString();
            // The typing started an edit: given up, the screen closes unasked.
            if (s->mode != app::Mode::Browse) s->cmdCancel_Click();
            mdi.screens().close(app::screens::frmAccounts);
            QTest::qWait(20);
            ASSERT_EQ(mdi.findChild<frmAccounts*>(), nullptr);
        });
    }
}

// The panel covers the figures: what shows with it open does not depend on them.
TEST_F(AccountScreen, ProblemPanelHidesTheFiguresUnderIt)
{
    addAccount(file(), "Acct", "Checking", cur("1000"));
    addRow(file(), "Acct", cur("40"), "Fee");
    frmPopupAccount p(file(), "Acct", ui::moneyText(cur("1000")));
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.findChild<QPushButton*>("cmdProblem")->click();
    ASSERT_TRUE(p.fmProblem->isVisible());
    const QImage withFigures = p.grab().toImage();
    for (QLabel* l : {p.Label1, p.Label2, p.Label3, p.Label4, p.Label5, p.lblwithdrawals, p.lblDeposits, p.lblBalance,
                      p.lblActivity, p.lblDifference})
        l->setText(QString());
    EXPECT_TRUE(p.grab().toImage() == withFigures);
}

// Every point of the panel shows whole: its wrapped lines fit the label in
// the label's own font, and no label runs past the panel's edges.
TEST_F(AccountScreen, ProblemPanelShowsEveryPointWhole)
{
    addAccount(file(), "Acct", "Checking", cur("1000"));
    frmPopupAccount p(file(), "Acct", ui::moneyText(cur("1000")));
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.findChild<QPushButton*>("cmdProblem")->click();
    ASSERT_TRUE(p.fmProblem->isVisible());
    int points = 0;
    for (QLabel* l : p.fmProblem->findChildren<QLabel*>()) {
        if (l->text().isEmpty()) continue;
        ++points;
        SCOPED_TRACE(l->text().toStdString());
        const QRect room = l->contentsRect();
        const QRect needed = QFontMetrics(l->font()).boundingRect(QRect(0, 0, room.width(), 10000),
                                                                  int(l->alignment()) | Qt::TextWordWrap, l->text());
        EXPECT_LE(needed.height(), room.height());
        EXPECT_LE(needed.width(), room.width());
        EXPECT_TRUE(p.fmProblem->contentsRect().contains(l->geometry()));
    }
    EXPECT_EQ(points, 4);
    // The open panel covers the figures under it whole: no end of one shows
    // beside it (of a caption, what it draws: its text stands at its right).
    for (QWidget* w : p.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w == p.fmProblem || !w->isVisible() || !w->geometry().intersects(p.fmProblem->geometry())) continue;
        QRect drawn = w->geometry();
        if (auto* l = qobject_cast<QLabel*>(w); l && l->frameWidth() == 0)
            drawn = QFontMetrics(l->font())
                        .boundingRect(l->contentsRect(), int(l->alignment()), l->text())
                        .translated(l->pos());
        EXPECT_TRUE(p.fmProblem->geometry().contains(drawn))
            << w->metaObject()->className() << " " << w->objectName().toStdString() << " at " << drawn.left() << ".."
            << drawn.right();
    }
}

// The printout keeps the report layouts' margins on every side, in both orientations.
TEST_F(AccountScreen, SummaryPrintoutKeepsTheLayoutMargins)
{
    accounts::SummaryInput in;
    in.header = accounts::summaryHeader("Checking", QString(), "Checking", cur("1000"), std::nullopt, "");
    in.captions = {"Date", "Description", "Cost", "ToNumber", "Select", "Index"};
    in.widths = {1200, 14000, 1200, 0, 0, 0};   // wider than the paper: squeezed
    for (int i = 1; i <= 60; ++i)
        in.rows.push_back({"5/1/2024", QString("Row %1").arg(i), "12.50", " ", " ", QString::number(i)});
    QTemporaryDir dir;
    for (const auto& l : {accounts::SummaryLayout::portrait(), accounts::SummaryLayout::landscape()}) {
        SCOPED_TRACE(l.isLandscape ? "landscape" : "portrait");
        const QString file = dir.filePath("summary.pdf");
        {
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(QPageSize::Letter));
            ASSERT_EQ(accounts::printSummary(in, pdf, l), 2);
        }
        double w = 0, h = 0;
        const auto words = pdfWords(file, &w, &h);
        ASSERT_FALSE(words.empty());
        const double margin = 1080 / 20.0 - 0.5;   // points
        for (const Word& word : words) {
            EXPECT_GE(word.xMin, margin) << word.text.toStdString();
            EXPECT_GE(word.yMin, margin) << word.text.toStdString();
            EXPECT_LE(word.xMax, w - margin) << word.text.toStdString();
            EXPECT_LE(word.yMax, h - margin) << word.text.toStdString();
        }
        EXPECT_EQ(words.front().text, "Account");
    }
}

// Each activity row is at least as tall as a line of its text.
TEST_F(AccountScreen, ActivityRowsFitTheirText)
{
    addAccount(file(), "Acct", "Checking", cur("1000"));
    for (int i = 0; i < 14; ++i) addRow(file(), "Acct", cur("1"), QString("Row %1").arg(i));
    auto* s = open();
    ASSERT_NE(s, nullptr);
    QTableWidget* grid = s->activity()->MSFlexGrid1;
    const int line = QFontMetrics(grid->font()).height();
    ASSERT_GT(grid->rowCount(), 10);
    for (int r = 0; r < grid->rowCount(); ++r) EXPECT_GE(grid->rowHeight(r), line) << r;
    EXPECT_GE(grid->horizontalHeader()->height(), QFontMetrics(grid->horizontalHeader()->font()).height());
    // Eleven rows are in view under the header, as before.
    const int inView = (grid->viewport()->height()) / grid->rowHeight(1);
    EXPECT_GE(inView, 11);
}
