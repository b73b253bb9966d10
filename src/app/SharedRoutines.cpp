#include "app/SharedRoutines.h"

#include "app/ScreenServices.h"
#include "data/FileCheck.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Prompt.h"
#include "ui/Refusal.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextDocument>
#include <memory>

namespace app {

void CheckDateEntry(AppState& state)
{
    if (state.gDateEntry.isEmpty()) return;
    if (!ui::readDateEntry(state.gDateEntry).ok) state.gDateCheck = "Hold";
}

bool refuseDateEntry(AppState& state, QLineEdit* box)
{
    state.gDateEntry = box->text();
    CheckDateEntry(state);
    if (state.gDateCheck != "Hold") {
        // Only a changed text is written: a box showing its stored date as it was filled stays untouched.
        const QString whole = ui::wholeDateText(box->text());
        if (whole != box->text()) ui::setBoxText(box, whole);
        return false;
    }
    state.gDateCheck.clear();
    const QString typed = box->text();
    return ui::refuse(box, [&] { state.prompt->error(dateEntryMessage(typed)); });
}

QString dateEntryMessage(const QString& text) { return "Date entry of '" + text + "' is not a valid date format."; }

void ShowStatusMessage(AppState& state, const QString& text)
{
    if (state.services) state.services->setStatusText(1, text);
}

bool ShowHelpPage(AppState& state, int context)
{
    if (state.services && state.services->showHelp(context)) return true;
    if (state.prompt) state.prompt->error(platform::help::failureText(state.programFolder, context));
    return false;
}

bool TellDamageOnce(AppState& state, const QString& table, const data::DbError& e)
{
    if (e.number() != data::err::NotADatabase) return false;
    if (state.damageTold.contains(table, Qt::CaseInsensitive)) return true;
    state.damageTold << table;
    data::FileCheck damage;
    damage.unreadableTables << table;
    if (state.prompt) state.prompt->error(damage.describe());
    return true;
}

int PrintRichText(const QTextDocument& document, QPrinter& printer, int left, int top, int right, int bottom)
{
    // The painter's origin is the paper's corner, so the margins are measured
    // from the paper's edges whatever the printer's unprintable border.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;

    const double dpiX = printer.logicalDpiX();
    const double dpiY = printer.logicalDpiY();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF body(left * dpiX / 1440.0, top * dpiY / 1440.0,
                      paper.width() - (left + right) * dpiX / 1440.0,
                      paper.height() - (top + bottom) * dpiY / 1440.0);
    if (body.width() <= 0 || body.height() <= 0) {
        painter.end();
        return 0;
    }

    std::unique_ptr<QTextDocument> doc(document.clone());
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setDocumentMargin(0);
    // Paged layout: lines that do not fit move to the next page whole.
    doc->setPageSize(body.size());
    const int pages = std::max(1, doc->pageCount());

    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer.newPage();
        painter.save();
        painter.translate(body.left(), body.top() - page * body.height());
        const QRectF view(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = view;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
    }
    painter.end();
    return pages;
}

} // namespace app
