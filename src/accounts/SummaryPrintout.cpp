#include "accounts/SummaryPrintout.h"

#include "grids/ListView.h"
#include "platform/reports/Layout.h"
#include "ui/DisplayText.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QTransform>
#include <algorithm>
#include <numeric>

namespace accounts {

QStringList summaryHeader(const QString& designation, const QString& filterText, const QString& type,
                          const std::optional<data::Currency>& balance, const std::optional<data::Currency>& creditLine,
                          const QString& expiration)
{
    return {"Account Summary Report",
            "Account Designation: " + designation,
            "Filtered for: " + filterText,
            "Account Type: " + type,
            "Balance: " + (balance ? balance->format() : QString()),
            "Credit Line: " + (creditLine ? creditLine->format() : QString()),
            "Expiration Date: " + expiration};
}

QString summaryFilterText(const QStringList& conditions)
{
    // A blank before the first, as the header line has always shown it.
    return conditions.isEmpty() ? QString() : " " + conditions.join(" And ");
}

SummaryInput summaryInput(const SummaryAccount& account, const grids::ListView& activity)
{
    const grids::ListEngine& list = activity.engine();
    // Only what narrows the list beyond the account's own rows is a filter.
    // Each condition is printed whole, as the user put it: stripping brackets,
    // quotes, parentheses and the designation out of the query text would
    // print a wrong value wherever a value holds one of them (a description
    // "Toner (HP)", or one that contains the account's name).
    QStringList filter;
    for (qsizetype i = list.baseWhere().conditions.size(); i < list.where().conditions.size(); ++i)
        filter << list.where().conditions[i].display;
    SummaryInput in;
    in.header = summaryHeader(account.designation, summaryFilterText(filter), account.type, account.balance,
                              account.creditLine, account.expiration);
    const QStringList headers = activity.headerTexts();
    const QList<int> widths = activity.columnWidths();
    for (int c = 1; c < headers.size(); ++c) {
        in.captions << headers[c];
        in.widths.push_back(widths.value(c));
    }
    for (int p = 0; p < list.count(); ++p) in.rows.push_back(list.rowCells(p).mid(1));
    return in;
}

namespace {

int columnOf(const QStringList& captions, const QString& name) { return int(captions.indexOf(name)); }

// One grid of `rows` activity rows (plus the caption row) into the rectangle,
// squeezed sideways to the printed width.
void drawGrid(QPainter& p, const SummaryInput& in, const SummaryLayout& l, const SummaryPage& page)
{
    const int total = std::accumulate(in.widths.begin(), in.widths.end(), 0);
    if (total <= 0 || page.gridRows <= 0) return;
    const double sx = double(summaryPrintedWidth(total, l)) / total;
    const double rowH = double(page.gridHeightTwips) / page.gridRows;
    const int cost = columnOf(in.captions, "Cost");
    p.save();
    QFont f("Liberation Sans");
    f.setPixelSize(int(8.25 * 20));   // points to twips
    p.setFont(f);
    for (int r = 0; r < page.gridRows; ++r) {
        const double y = page.gridTopTwips + r * rowH;
        double x = 50;
        if (r == 0) p.fillRect(QRectF(x, y, total * sx, rowH), QColor(224, 224, 224));
        for (int c = 0; c < int(in.widths.size()); ++c) {
            const double w = in.widths[c] * sx;
            if (w <= 0) continue;
            QString text;
            Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
            if (r == 0) text = in.captions.value(c);
            else {
                const int row = page.firstRow - 1 + r - 1;
                text = row < int(in.rows.size()) ? in.rows[row].value(c) : QString();
                if (c == cost && !text.trimmed().isEmpty()) {
                    // Only the cost column is shown as money.
                    if (const auto m = ui::readMoney(text)) text = m->format();
                    align = Qt::AlignRight | Qt::AlignVCenter;
                }
            }
            const QRectF cell(x, y, w, rowH);
            p.setPen(QColor(192, 192, 192));
            p.drawRect(cell);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(30, 0, -30, 0), align, text);
            x += w;
        }
    }
    p.restore();
}

} // namespace

void drawSummaryPage(QPainter& p, const SummaryInput& in, const SummaryLayout& l, int page)
{
    const auto pages = summaryPages(int(in.rows.size()), l);
    if (page < 0 || page >= int(pages.size())) return;
    if (page == 0) {
        p.save();
        QFont f("Liberation Sans");
        f.setPixelSize(int(9.75 * 20));
        f.setBold(true);
        p.setFont(f);
        for (int i = 0; i < in.header.size(); ++i)
            p.drawText(QRectF(50, kSummaryHeaderTopTwips + i * kSummaryRowTwips, l.maxWidthTwips, kSummaryRowTwips),
                       Qt::AlignLeft | Qt::AlignVCenter, in.header[i]);
        p.restore();
    }
    drawGrid(p, in, l, pages[page]);
}

namespace {

// The pages keep the margins of the report layouts, measured from the
// paper's edges (a printer's own border is inside them); the printout's
// twips are shrunk, never grown, to fit inside them.
QTransform onPaper(const QPagedPaintDevice& device, const SummaryLayout& l)
{
    const reports::Layout margins;
    const QSizeF paper = device.pageLayout().fullRectPoints().size() * 20.0;   // twips
    // The header lines may run as wide as the widest grid.
    const double wide = 50 + l.maxWidthTwips;
    const double high = std::max(kSummaryHeaderTopTwips + kSummaryHeaderHeightTwips + (l.firstPageRows + 2) * kSummaryRowTwips,
                                 kSummaryHeaderTopTwips + l.fullPageTwips);
    const double fit = std::min({1.0, (paper.width() - margins.marginLeft - margins.marginRight) / wide,
                                 (paper.height() - margins.marginTop - margins.marginBottom) / high});
    QTransform t;
    t.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    t.translate(margins.marginLeft, margins.marginTop);
    t.scale(fit, fit);
    return t;
}

} // namespace

int printSummary(const SummaryInput& in, QPagedPaintDevice& device, const SummaryLayout& l,
                 const std::function<bool(int, int)>& progress)
{
    const auto pages = summaryPages(int(in.rows.size()), l);
    device.setPageOrientation(l.isLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p;
    if (!p.begin(&device)) return 0;
    const QTransform place = onPaper(device, l);
    const int count = in.rows.empty() ? 1 : summaryPageCount(int(in.rows.size()), l);
    for (int i = 0; i < int(pages.size()); ++i) {
        for (int row = pages[i].firstRow; progress && row <= pages[i].lastRow; ++row) {
            if (progress(i + 1, count)) continue;
            if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->abort();
            p.end();
            return -1;
        }
        if (i > 0) device.newPage();
        p.setTransform(place);
        drawSummaryPage(p, in, l, i);
    }
    p.end();
    return int(pages.size());
}

} // namespace accounts
