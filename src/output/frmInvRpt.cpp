/*
 * Builds invoice reports and shows them in up to two preview windows, one for current and one for
 * archived invoices. InvoicePreviews::show stores the selection in the report and calls
 * LoadReport, which has InvoiceReport read the layout, load the records and divide them into
 * pages. A hook on the logo section puts in the logo during formatting. Both reports use one
 * InvoiceLogo, so they share its last fitted size.
 */
#include "output/frmInvRpt.h"

#include "platform/reports/Layout.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportData.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRunner.h"
#include "app/OutputProgress.h"
#include "ui/FrontWindow.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace output {

InvoiceReport::InvoiceReport(app::AppState& state, InvoiceLogo& logo, InvoiceTables tables)
    : state_(state), logo_(logo), tables_(tables)
{
}

// Built afresh from the current selectionFormula, so the formula has to be set before render or
// paginate is called.
reports::ReportRequest InvoiceReport::request() const
{
    reports::ReportRequest r;
    // The archive pair has a layout of its own over the archive tables.
    r.reportFile = state_.programFolder + "/" +
                   (tables_ == InvoiceTables::Archive ? kArchivedInvoiceLayout : kInvoiceLayout);
    r.selectionFormula = selectionFormula;
    r.destination = reports::Destination::Window;
    r.windowState = reports::WindowState::Maximized;
    return r;
}

// Lays out the whole report in one go, without progress or a way to cancel; paginate is the
// variant that the preview window uses.
reports::ReportDocument InvoiceReport::render()
{
    if (!state_.gDatabase) throw reports::ReportError(reports::err::NoDatabase, "No database is open.");
    const reports::ReportRequest r = request();
    const reports::Layout layout = reports::readLayout(r.reportFile);
    const reports::ReportRecords records = reports::loadRecords(*state_.gDatabase, layout, r);
    return reports::layoutReport(layout, records, formatOptions());
}

// A null result means the run was cancelled while loading or paging; a missing database is thrown
// as a ReportError instead.
std::shared_ptr<reports::PagedReport> InvoiceReport::paginate(const reports::RunProgress& progress)
{
    if (!state_.gDatabase) throw reports::ReportError(reports::err::NoDatabase, "No database is open.");
    const reports::ReportRequest r = request();
    // Not const as in render, because the layout is moved into the PagedReport once loadRecords
    // has finished with it.
    reports::Layout layout = reports::readLayout(r.reportFile);
    std::optional<reports::ReportRecords> records = reports::loadRecords(*state_.gDatabase, layout, r, progress);
    if (!records) return nullptr;
    auto report = std::make_shared<reports::PagedReport>(std::move(layout), std::move(*records), formatOptions());
    if (!report->paginate(progress)) return nullptr;
    return report;
}

// The hook captures this, so the InvoiceReport must live as long as the hook can still be called.
reports::EngineOptions InvoiceReport::formatOptions()
{
    reports::EngineOptions options;
    options.hooks.insert(kLogoSection, [this](reports::SectionFormat& f) { Section3_Format(f); });
    return options;
}

void placeInvoiceLogo(InvoiceLogo& logo, reports::SectionFormat& format)
{
    reports::ReportObject* picture = format.object(kLogoObject);
    if (!picture) return;
    // Has to run before the size and image are read, since it refreshes both from the setting. An
    // image of 200 by 100 pixels is 3000 by 1500 twips and comes out as 1440 by 720.
    logo.SizeLogo();
    const LogoSize fitted = logo.fitted();
    // The height is 0 until a first logo has been measured; the picture then keeps the size the
    // layout gave it.
    if (fitted.height != 0) picture->rect.setSize(QSizeF(fitted.width, fitted.height));
    // Only the logo the settings name now, or none.
    picture->image = logo.image();
    picture->pictureFile.clear();
}

void InvoiceReport::Section3_Format(reports::SectionFormat& format) { placeInvoiceLogo(logo_, format); }

frmInvRpt::frmInvRpt(app::AppState& state, InvoiceReport& report, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), report_(report)
{
    setObjectName(report.tables() == InvoiceTables::Current ? "frmInvRpt1" : "frmInvRpt2");
    setWindowTitle("Invoice");
    // Closing the window destroys it, which empties the QPointer in InvoicePreviews, so the next
    // show makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

reports::PreviewWidget* frmInvRpt::CRViewer1() const { return viewer_.data(); }

// False means only that the user cancelled, and the old contents are then untouched. A ReportError
// still returns true, with its text shown in place of the pages.
bool frmInvRpt::LoadReport()
{
    // Override cursors stack, so the cancel exit below needs a restore of its own.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    error_.clear();
    QWidget* replacement = nullptr;
    try {
        const auto pages = report_.paginate(app::reportProgress(state_, reports::kLayingOutStage));
        if (!pages) {
            QApplication::restoreOverrideCursor();
            return false;
        }
        auto* viewer = new reports::PreviewWidget(std::shared_ptr<const reports::PageSource>(pages), this);
        viewer->setObjectName("CRViewer1");
        viewer->setPrompt(state_.prompt);
        viewer->setProgress([&state = state_](const QString& stage) { return app::reportProgress(state, stage); });
        replacement = viewer;
    } catch (const reports::ReportError& e) {
        error_ = e.text();
        auto* label = new QLabel(e.text(), this);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        replacement = label;
    }
    // The viewer fills the window; the report it showed before goes.
    while (QLayoutItem* item = layout_->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the widget is disposed of
        // separately, and only once control is back in the event loop.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    layout_->addWidget(replacement);
    // The cast gives null for the error label, so CRViewer1 returns null after a failed run.
    viewer_ = qobject_cast<reports::PreviewWidget*>(replacement);
    QApplication::restoreOverrideCursor();
    return true;
}

// Dereferences state.settings, which must already be set.
InvoicePreviews::InvoicePreviews(app::AppState& state)
    : state_(state), logo_(*state.settings, state.programFolder), report1_(state, logo_, InvoiceTables::Current),
      report2_(state, logo_, InvoiceTables::Archive)
{
}

// The windows refer to the reports, so they go here, before the members are destroyed. A window
// already closed has left a null pointer, which delete accepts.
InvoicePreviews::~InvoicePreviews()
{
    delete window1_.data();
    delete window2_.data();
}

frmInvRpt* InvoicePreviews::window(InvoiceTables tables) const
{
    return tables == InvoiceTables::Current ? window1_.data() : window2_.data();
}

frmInvRpt* InvoicePreviews::show(InvoiceTables tables, const QString& selection)
{
    // Must come before LoadReport, which builds its request from this formula.
    report(tables).selectionFormula = selection;
    QPointer<frmInvRpt>& slot = tables == InvoiceTables::Current ? window1_ : window2_;
    // Noted before the slot is filled, because the cancel and maximize steps below need to know
    // whether this call made the window.
    const bool fresh = !slot;
    if (fresh) slot = new frmInvRpt(state_, report(tables));
    if (!slot->LoadReport()) {
        // Cancelled: a window opened for this run goes; one already open keeps its report.
        if (fresh) delete slot.data();
        return nullptr;
    }
    if (showWindows) {
        // Only a new window is maximized; one already open keeps the size the user gave it.
        if (fresh) slot->showMaximized();
        ui::bringToFront(slot);
    }
    return slot;
}

} // namespace output
