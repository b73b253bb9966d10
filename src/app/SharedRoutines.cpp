#include "app/SharedRoutines.h"
#include "ui/Notice.h"

#include "app/ScreenServices.h"
#include "data/FileCheck.h"
#include "platform/help/Help.h"
#include "ui/Controls.h"
#include "ui/DisplayText.h"
#include "ui/Prompt.h"
#include "ui/Refusal.h"

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QLabel>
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

void ShowStatusMessage(AppState& state, const QString& text, const QString& shortenable)
{
    if (state.services) state.services->setStatusText(1, text, shortenable);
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

QString boxCaption(const QWidget* w)
{
    const auto clean = [](QString s) {
        s.remove('&');
        s = s.trimmed();
        if (s.endsWith(':')) s.chop(1);
        return s.trimmed();
    };
    const QRect g = w->geometry();
    const QLabel* best = nullptr;
    if (w->parentWidget()) {
        for (const QLabel* l : w->parentWidget()->findChildren<const QLabel*>(Qt::FindDirectChildrenOnly)) {
            const QRect lg = l->geometry();
            const int middle = lg.center().y();
            if (middle < g.top() || middle > g.bottom() || lg.right() > g.left() + 2 || clean(l->text()).isEmpty())
                continue;
            if (!best || lg.right() > best->geometry().right()) best = l;
        }
    }
    if (best) return clean(best->text());
    if (!w->accessibleName().isEmpty()) return w->accessibleName();
    QString name = w->objectName();
    int i = 0;
    while (i < name.size() && name[i].isLower()) ++i;
    return i < name.size() ? name.mid(i) : name;
}

void tellWhatIsCut(AppState&, QLineEdit* box)
{
    // Text typed or pasted past what the box holds is not taken: say so, and
    // where it stopped, rather than keep a shorter name without a word. The
    // box tells the refusal in the middle of its insert, before the part that
    // fits is in its text and has started the edit: the notice waits for that.
    QObject::connect(
        box, &QLineEdit::inputRejected, box,
        [box] {
            const int limit = ui::typingLimit(box);
            if (limit <= 0 || box->text().size() < limit) return;
            QWidget* named = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
            // A notice beside the box, not a message box: the user is
            // typing, and keys that follow (a Tab, the next box's figures)
            // go on into the screen instead of into a box that took the focus.
            ui::showNotice(QString("%1 holds at most %2 characters; what went past them was left out.")
                               .arg(boxCaption(named))
                               .arg(limit),
                           box);
        },
        Qt::QueuedConnection);
}

} // namespace app
