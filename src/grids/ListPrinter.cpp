#include "grids/ListPrinter.h"

#include "data/DbError.h"
#include "platform/reports/ReportRender.h"
#include "ui/LineFit.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

namespace grids {

namespace {

constexpr int kRowTwips = 245;
const QColor kHeaderShade(224, 224, 224);
const QColor kRuleColour(192, 192, 192);

// A page's cells measured once each in the table's type: what each text
// takes, whether it prints as a figure, and from them what each column takes
// to show its texts whole, the cell's margins included.
struct PageMeasure {
    QList<QList<double>> text;     // [row][column]: the width of the cell's text; -1 where not measured
    QList<QList<bool>> figure;     // [row][column]: a record's cell that prints as a figure (never cut)
    QList<double> whole;           // the column's texts, the header's with them; 0 for the mark's sliver
    QList<double> figures;         // the column's figures alone: the records of a money or number column, and
                                   // any other record's text that reads as a figure
};

// `known`: the widths measured on the pages before, by text (the same type
// on the same device): a name, a date or an amount that comes again is
// measured once for the printout.
PageMeasure measurePage(QPainter& p, const QList<QStringList>& rows, const QList<double>& widths,
                        const QStringList& headers, const ListDefinition& def, const QFont& f,
                        QHash<QString, double>& known)
{
    constexpr double margins = 42;
    PageMeasure m;
    m.whole = QList<double>(widths.size(), 0.0);
    m.figures = QList<double>(widths.size(), 0.0);
    QList<bool> figureColumn(widths.size(), false);
    for (int c = 0; c < widths.size(); ++c) {
        const ColumnKind kind = def.kindOf(headers.value(c));
        figureColumn[c] = kind == ColumnKind::Money || kind == ColumnKind::Number;
    }
    // ui::textWidth's measure, its metrics made once for the page.
    const QFontMetricsF metrics(f, p.device());
    m.text.reserve(rows.size());
    m.figure.reserve(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        QList<double> text(widths.size(), -1.0);
        QList<bool> figure(widths.size(), false);
        for (int c = 0; c < widths.size(); ++c) {
            if (widths[c] <= 0) continue;
            const QString cell = rows[r].value(c);
            figure[c] = r > 0 && (figureColumn[c] || ui::isFigure(cell));
            // The mark's sliver takes no room of its own and has none to fit a text in.
            if (c == 0) continue;
            auto at = known.constFind(cell);
            if (at == known.cend()) {
                // Kept within bounds however many different texts a long list holds.
                if (known.size() >= 8192) known.clear();
                at = known.insert(cell, metrics.horizontalAdvance(cell));
            }
            text[c] = *at;
            m.whole[c] = std::max(m.whole[c], text[c] + margins);
            if (figure[c]) m.figures[c] = std::max(m.figures[c], text[c] + margins);
        }
        m.text << text;
        m.figure << figure;
    }
    return m;
}

// One printed page's table: the header row and its records, drawn into the
// target rectangle, the page's printable width at most. Paper
// has no tooltip, and a list's columns are set for the screen: where the page
// leaves `spare` width beside the table, the columns widen in proportion,
// keeping the list's look, until every text of the page shows whole. Where the
// page has not that much room, the columns cut short take what they lack in
// turn, the one lacking least first: those of figures first, so a figure
// prints whole at its size rather than smaller or as "###", then the others;
// what room is left still widens all of them in proportion.
void drawTable(QPainter& p, const QList<QStringList>& rows, const QList<int>& listWidths, const QStringList& headers,
               const ListDefinition& def, QRectF target, double spare, QHash<QString, double>& known)
{
    if (rows.isEmpty()) return;
    QFont f("Arial");
    f.setPixelSize(int(kRowTwips * 0.65));
    QList<double> widths(listWidths.begin(), listWidths.end());
    const PageMeasure measured = measurePage(p, rows, widths, headers, def, f, known);
    const QList<double>& need = measured.whole;
    const auto shownWidth = [&] {
        double w = 0;
        for (int c = 1; c < widths.size(); ++c) w += std::max(0.0, widths[c]);
        return w;
    };
    // A list wider than the page allows must shrink to it. Squeezing every
    // column alike would cut a long name while a short column keeps room it
    // never uses: each column is first set to its share of the page, then
    // those whose texts need less than that give up what they can spare, only
    // as much as the cut columns lack; the room so freed goes to the cut
    // columns below, as the page's spare room does. Only what still cannot
    // fit is cut.
    const double mark = widths.isEmpty() ? 0.0 : std::max(0.0, widths[0]);
    const double room = target.width() - mark;
    const bool shrunk = room > 0 && shownWidth() > room;
    if (shrunk) {
        const double squeeze = room / shownWidth();
        double surplus = 0, lack = 0;
        for (int c = 1; c < widths.size(); ++c) {
            if (widths[c] <= 0) continue;
            const double share = widths[c] * squeeze;
            if (need[c] < share) surplus += share - need[c];
            else lack += need[c] - share;
        }
        const double given = surplus > 0 ? std::min(1.0, lack / surplus) : 0.0;
        for (int c = 1; c < widths.size(); ++c) {
            if (widths[c] <= 0) continue;
            const double share = widths[c] * squeeze;
            widths[c] = need[c] < share ? share - (share - need[c]) * given : share;
        }
        target.setWidth(mark + shownWidth());
        spare = room - shownWidth();
    }
    double factor = 1;
    for (int c = 1; c < widths.size(); ++c)
        if (widths[c] > 0) factor = std::max(factor, need[c] / widths[c]);
    if (shrunk || shownWidth() * (factor - 1) > spare) {
        // Column c takes what it lacks for `wanted(c)`, as far as the room goes.
        // The column lacking least goes first (from the left among equals),
        // so one very long text cannot take the room that would show
        // several others whole.
        const auto takeInTurn = [&](const std::function<double(int)>& wanted) {
            QList<int> order;
            for (int c = 1; c < widths.size(); ++c)
                if (widths[c] > 0) order << c;
            QList<double> lacking(widths.size(), 0.0);
            for (int c : order) lacking[c] = wanted(c) - widths[c];
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return lacking[a] < lacking[b]; });
            for (int c : order) {
                if (spare <= 0) break;
                const double take = std::min(lacking[c], spare);
                if (take <= 0) continue;
                widths[c] += take;
                target.setWidth(target.width() + take);
                spare -= take;
            }
        };
        takeInTurn([&](int c) { return measured.figures[c]; });
        takeInTurn([&](int c) { return need[c]; });
        const double shown = shownWidth();
        factor = shown > 0 ? 1 + spare / shown : 1;
    }
    if (factor > 1) {
        const double added = shownWidth() * (factor - 1);
        for (int c = 1; c < widths.size(); ++c)
            if (widths[c] > 0) widths[c] *= factor;
        target.setWidth(target.width() + added);
    }
    double natural = 0;
    for (double w : widths) natural += w;
    if (natural <= 0) return;
    const double naturalHeight = double(rows.size()) * kRowTwips;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / natural, target.height() / naturalHeight);
    p.setFont(f);
    double x = 0;
    for (int c = 0; c < widths.size(); ++c) {
        const double w = widths[c];
        if (w <= 0) continue;
        const bool money = def.kindOf(headers.value(c)) == ColumnKind::Money;
        for (int r = 0; r < rows.size(); ++r) {
            const QRectF cell(x, r * kRowTwips, w, kRowTwips);
            // The header row is shaded light grey like the list's own header;
            // every cell is ruled in a mid grey, the text in regular type.
            p.setPen(kRuleColour);
            p.setBrush(r == 0 ? QBrush(kHeaderShade) : QBrush(Qt::NoBrush));
            p.drawRect(cell);
            p.setPen(Qt::black);
            QFont cf = f;
            // A cell's text is fitted, never cut: an amount whole in a smaller
            // type or "###", other text keeping its start and ending in an
            // ellipsis, as the list on the screen shows it.
            const QRectF inner = cell.adjusted(20, 0, -20, 0);
            const QString text = rows[r].value(c);
            const ui::FittedLine line = ui::fitLine(text, cf, inner.width(), measured.figure[r][c], p.device(),
                                                    Qt::ElideRight, measured.text[r][c]);
            p.setFont(line.font);
            const Qt::Alignment a = (money && r > 0) ? (Qt::AlignRight | Qt::AlignVCenter) : (Qt::AlignLeft | Qt::AlignVCenter);
            p.drawText(inner, a, line.text);
        }
        x += w;
    }
    p.restore();
}

} // namespace

PrintResult printList(ListEngine& engine, const ListPrintout& job, QPagedPaintDevice& device, app::ProgressBox* progress,
                      bool& cancelled, const std::function<void()>& pump)
{
    const long long n = engine.count();
    const PrintPlan plan = printPlan(n, job.landscape);
    device.setPageOrientation(job.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);

    QList<int> widths = job.widths;
    if (!widths.isEmpty()) widths[0] = 10;   // the mark column prints as a sliver
    double w = 0;
    for (int i = 1; i < job.widths.size(); ++i) w += job.widths[i];
    const double tableWidth = std::min<double>(w, plan.tableWidthLimit);

    const double dpi = device.logicalDpiX();
    const double unit = dpi / 1440.0;   // device units per twip
    QPainter painter;
    bool started = false;
    auto startPainter = [&] {
        if (started) return;
        if (!painter.begin(&device)) throw std::runtime_error("The printer could not be started.");
        painter.scale(unit, device.logicalDpiY() / 1440.0);
        started = true;
    };

    // A printout stopped part way leaves nothing: no half job, no half file.
    auto abandon = [&] {
        if (!started) return;
        if (auto* printer = dynamic_cast<QPrinter*>(&device)) reports::abandonPrintout(painter, *printer);
        else painter.end();
    };
    auto draw = [&] {
        QList<QStringList> rows;
        QHash<QString, double> known;
        const long long pages = static_cast<long long>(plan.pages.size());
        long long pageNo = 0;
        for (const PrintPage& pg : plan.pages) {
            ++pageNo;
            rows.clear();
            rows << job.headers;
            for (int i = 0; i < pg.records; ++i) {
                if (progress)
                    progress->setText(QString("Printing Page %1 of %2 Pages.").arg(pageNo).arg(pages));
                if (pump) pump();
                if (cancelled) {
                    cancelled = false;
                    return PrintResult::Cancelled;
                }
                // A row that cannot be read (the file held by another) ends the printout, told.
                QStringList cells = engine.readRowCells(int(pg.firstRecord + i));
                // The row mark prints as its own text, not as a symbol.
                if (auto* rs = engine.recordset()) {
                    const QVariant sel = rs->field(0);
                    cells[0] = sel.isNull() ? " " : sel.toString();
                }
                rows << cells;
            }
            startPainter();
            if (pageNo > 1) device.newPage();
            if (!job.caption.isEmpty()) {
                // 9.75 points, bold: a heading over the table's regular type.
                QFont f("Arial");
                f.setPixelSize(195);
                f.setBold(true);
                painter.setFont(f);
                painter.drawText(QRectF(100, 400, plan.captionWidth, 300), Qt::AlignLeft | Qt::AlignVCenter, job.caption);
            }
            drawTable(painter, rows, widths, job.headers, engine.definition(),
                      QRectF(50, 800, tableWidth + 10, pg.drawnHeight), plan.tableWidthLimit - tableWidth, known);
        }
        return PrintResult::Printed;
    };
    PrintResult result = PrintResult::Printed;
    try {
        result = draw();
    } catch (...) {
        abandon();
        throw;
    }
    if (result == PrintResult::Cancelled) abandon();
    else if (started) painter.end();
    return result;
}

} // namespace grids
