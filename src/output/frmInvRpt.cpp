#include "output/frmInvRpt.h"

#include "platform/reports/Layout.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportData.h"
#include "platform/reports/ReportError.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace output {

InvoiceReport::InvoiceReport(app::AppState& state, InvoiceLogo& logo, InvoiceTables tables)
    : state_(state), logo_(logo), tables_(tables)
{
}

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

reports::ReportDocument InvoiceReport::render()
{
    if (!state_.gDatabase) throw reports::ReportError(reports::err::NoDatabase, "No database is open.");
    const reports::ReportRequest r = request();
    const reports::Layout layout = reports::readLayout(r.reportFile);
    const reports::ReportRecords records = reports::loadRecords(*state_.gDatabase, layout, r);
    reports::EngineOptions options;
    options.hooks.insert(kLogoSection, [this](reports::SectionFormat& f) { Section3_Format(f); });
    return reports::layoutReport(layout, records, options);
}

void InvoiceReport::Section3_Format(reports::SectionFormat& format)
{
    logo_.SizeLogo();
    reports::ReportObject* picture = format.object(kLogoObject);
    if (!picture) return;
    const LogoSize fitted = logo_.fitted();
    if (fitted.height != 0) picture->rect.setSize(QSizeF(fitted.width, fitted.height));
    // Only the logo the settings name now, or none.
    picture->image = logo_.image();
    picture->pictureFile.clear();
}

frmInvRpt::frmInvRpt(app::AppState& state, InvoiceReport& report, QWidget* parent)
    : QWidget(parent, Qt::Window), state_(state), report_(report)
{
    setObjectName(report.tables() == InvoiceTables::Current ? "frmInvRpt1" : "frmInvRpt2");
    setWindowTitle("Invoice");
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

reports::PreviewWidget* frmInvRpt::CRViewer1() const { return viewer_.data(); }

void frmInvRpt::LoadReport()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    error_.clear();
    QWidget* replacement = nullptr;
    try {
        auto doc = std::make_shared<const reports::ReportDocument>(report_.render());
        auto* viewer = new reports::PreviewWidget(doc, this);
        viewer->setObjectName("CRViewer1");
        viewer->setPrompt(state_.prompt);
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
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    layout_->addWidget(replacement);
    viewer_ = qobject_cast<reports::PreviewWidget*>(replacement);
    QApplication::restoreOverrideCursor();
}

InvoicePreviews::InvoicePreviews(app::AppState& state)
    : state_(state), logo_(*state.settings, state.programFolder), report1_(state, logo_, InvoiceTables::Current),
      report2_(state, logo_, InvoiceTables::Archive)
{
}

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
    report(tables).selectionFormula = selection;
    QPointer<frmInvRpt>& slot = tables == InvoiceTables::Current ? window1_ : window2_;
    const bool fresh = !slot;
    if (fresh) slot = new frmInvRpt(state_, report(tables));
    slot->LoadReport();
    if (showWindows) {
        if (fresh) slot->showMaximized();
        else slot->show();
        slot->raise();
        slot->activateWindow();
    }
    return slot;
}

} // namespace output
