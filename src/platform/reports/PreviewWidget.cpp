/*
 * Shows a laid-out report one page at a time in a scrolling view, and prints or exports it.
 * Navigation and zoom both end in applyZoom, which hands the view the address of shown_ and a
 * scale worked out from the paper and the room; the view sizes and paints itself from them.
 * Printing and exporting bypass the shown page and go through pages_, so they do not move the
 * reader. The button handlers turn a ReportError into a message, while printTo and exportTo let it
 * through to their caller.
 */
#include "platform/reports/PreviewWidget.h"

#include "ui/Prompt.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportExport.h"
#include "platform/reports/ReportRender.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#if defined(__linux__)
#include <malloc.h>
#endif

namespace reports {

// Draws the current page at the preview's scale on a grey desk.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setAutoFillBackground(false); }
    void setPage(const Page* page, qreal scale)
    {
        // Only the address is kept: the page must outlive its use here, and a change to its
        // contents needs another setPage to resize and repaint.
        page_ = page;
        scale_ = scale;
        const QSizeF s = page ? page->size * scale : QSizeF(0, 0);
        // The desk adds 12 pixels on every side: a page of 12240 by 15840 twips at 0.05 gives 612
        // by 792, so the view becomes 636 by 816. The scroll area takes its range from this size.
        setFixedSize(int(s.width()) + 2 * kDesk, int(s.height()) + 2 * kDesk);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));   // the desk around the paper
        if (!page_) return;
        const QRectF paper(kDesk, kDesk, page_->size.width() * scale_, page_->size.height() * scale_);
        p.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        // Moving before scaling keeps the margin in pixels; the other way round it would shrink
        // with the zoom. From here on the painter works in the page's own twips.
        p.translate(kDesk, kDesk);
        p.scale(scale_, scale_);
        paintPage(p, *page_);
    }

private:
    // scale() subtracts 24 pixels for the two margins as a plain number, so a change here has to
    // be made there as well.
    static constexpr int kDesk = 12;
    const Page* page_ = nullptr;
    qreal scale_ = 0.05;
};

namespace {

QToolButton* button(QWidget* parent, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

PreviewWidget::PreviewWidget(std::shared_ptr<const ReportDocument> doc, QWidget* parent)
    : PreviewWidget(std::make_shared<const DocumentPages>(doc), parent)
{
    whole_ = std::move(doc);
}

PreviewWidget::PreviewWidget(std::shared_ptr<const PageSource> pages, QWidget* parent)
    : QWidget(parent), pages_(std::move(pages))
{
    setObjectName("ReportPreview");
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 2);
    auto* cmdPrint = button(this, "Print...", "Print the report");
    cmdPrint->setObjectName("cmdPrint");
    auto* cmdExport = button(this, "Export...", "Export the report to a file");
    cmdExport->setObjectName("cmdExport");
    cmdFirst_ = button(this, "|<", "First page");
    cmdPrevious_ = button(this, "<", "Previous page");
    cmdNext_ = button(this, ">", "Next page");
    cmdLast_ = button(this, ">|", "Last page");
    lblPage_ = new QLabel(this);
    lblPage_->setObjectName("lblPage");
    cboZoom_ = new QComboBox(this);
    cboZoom_->setObjectName("cboZoom");
    cboZoom_->addItems({"Page Width", "Whole Page", "50%", "75%", "100%", "150%", "200%"});
    bar->addWidget(cmdPrint);
    bar->addWidget(cmdExport);
    bar->addSpacing(12);
    bar->addWidget(cmdFirst_);
    bar->addWidget(cmdPrevious_);
    bar->addWidget(lblPage_);
    bar->addWidget(cmdNext_);
    bar->addWidget(cmdLast_);
    bar->addSpacing(12);
    bar->addWidget(cboZoom_);
    bar->addStretch(1);

    scroll_ = new QScrollArea(this);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette desk = scroll_->palette();
    desk.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    scroll_->setPalette(desk);
    scroll_->setBackgroundRole(QPalette::Window);
    scroll_->installEventFilter(this);
    view_ = new PageView(scroll_);
    scroll_->setWidget(view_);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(bar);
    box->addWidget(scroll_, 1);

    connect(cmdPrint, &QToolButton::clicked, this, &PreviewWidget::cmdPrint_Click);
    connect(cmdExport, &QToolButton::clicked, this, &PreviewWidget::cmdExport_Click);
    connect(cmdFirst_, &QToolButton::clicked, this, [this] { firstPage(); });
    connect(cmdPrevious_, &QToolButton::clicked, this, [this] { previousPage(); });
    connect(cmdNext_, &QToolButton::clicked, this, [this] { nextPage(); });
    connect(cmdLast_, &QToolButton::clicked, this, [this] { lastPage(); });
    // The entries are told apart by position, so their order in addItems matters: 0 and 1 are the
    // fitted modes, and the rest lose their last character to give a number, "75%" becoming 75.
    // activated fires on the user's choice only, not when code sets the index.
    connect(cboZoom_, &QComboBox::activated, this, [this](int i) {
        if (i == 0) setZoom(Zoom::FitWidth);
        else if (i == 1) setZoom(Zoom::WholePage);
        else setZoom(Zoom::Percent, cboZoom_->itemText(i).chopped(1).toInt());
    });
    resize(900, 1000);
    // Comes last because it writes to the label, the buttons and the view created above.
    showPage(0);
}

namespace {

std::function<void()>& freedMemoryReturn()
{
    static std::function<void()> giveBack;
    return giveBack;
}

} // namespace

void setFreedMemoryReturn(std::function<void()> giveBack) { freedMemoryReturn() = std::move(giveBack); }

PreviewWidget::GiveBackFreedMemory::~GiveBackFreedMemory()
{
    if (const auto& own = freedMemoryReturn()) {
        own();
        return;
    }
#if defined(__GLIBC__)
    // A large preview frees tens of megabytes at once (its records, its pages,
    // every page at once where an export asked for them). glibc keeps memory
    // freed like that for the process's next allocations, much of it in the
    // pool of the thread that read the records, so the program stayed that
    // much larger for the rest of the day; asked, it gives back every whole
    // page it holds free. The result only says whether any was given back.
    static_cast<void>(::malloc_trim(0));
#endif
}

// Defined here, where ui::Prompt is a complete type, because destroying the unique_ptr to it needs
// that; the header only declares the class.
PreviewWidget::~PreviewWidget() = default;

ui::Prompt& PreviewWidget::prompt()
{
    if (prompt_) return *prompt_;
    if (!ownPrompt_) ownPrompt_ = std::make_unique<ui::QtPrompt>(this);
    return *ownPrompt_;
}

// Const for its callers, yet it fills the mutable whole_ on the first call and returns that same
// document afterwards, so the reference stays good as long as the preview.
const ReportDocument& PreviewWidget::document() const
{
    if (!whole_) {
        auto doc = std::make_shared<ReportDocument>();
        if (const auto* paged = dynamic_cast<const PagedReport*>(pages_.get())) {
            *doc = paged->document();
        } else {
            doc->title = pages_->title();
            doc->pageSize = pages_->pageSize();
            for (int i = 0; i < pages_->pageCount(); ++i) doc->pages << pages_->page(i);
        }
        // Stored only once it is complete, so an exception while the pages are made leaves whole_
        // empty and the next call starts afresh.
        whole_ = std::move(doc);
    }
    return *whole_;
}

void PreviewWidget::keyPressEvent(QKeyEvent* e)
{
    // Esc closes the preview, as it leaves every other window of the program
    // (the keys its controls leave unused come up to here).
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Climbs to the nearest MDI child window or, without one, the top-level window. Stopping
        // at the child first is what keeps Esc from closing the main window around it.
        QWidget* frame = this;
        while (frame && !frame->isWindow() && !qobject_cast<QMdiSubWindow*>(frame)) frame = frame->parentWidget();
        if (frame) frame->close();
        return;
    }
    QWidget::keyPressEvent(e);
}

QString PreviewWidget::pageText() const
{
    return QString("Page %1 of %2").arg(pageCount() == 0 ? 0 : page_ + 1).arg(pageCount());
}

void PreviewWidget::showPage(int index)
{
    // Any index is accepted and pulled into range, which is why nextPage and previousPage need no
    // checks: with 3 pages, 3 becomes 2 and -1 becomes 0. The inner max keeps the upper bound from
    // falling below 0 for an empty report, which std::clamp does not allow.
    const int wanted = std::clamp(index, 0, std::max(0, pageCount() - 1));
    // Only the page shown is held; the next one is laid out when it is asked for.
    if (wanted != page_ || shown_.items.isEmpty()) shown_ = pages_->page(wanted);
    // page_ starts at 0, so the first call is caught by the test for empty items above and not by
    // a change of index.
    page_ = wanted;
    applyZoom();
    updateControls();
}

void PreviewWidget::setZoom(Zoom mode, int percent)
{
    zoom_ = mode;
    percent_ = std::clamp(percent, 10, 400);
    applyZoom();
}

qreal PreviewWidget::scale() const
{
    // An empty page size would divide by zero, so 8.5 by 11 inch paper at 1440 twips to the inch
    // stands in.
    const QSizeF paper = pages_->pageSize().isEmpty() ? QSizeF(12240, 15840) : pages_->pageSize();
    const qreal screen = logicalDpiX() / 1440.0;    // pixels per twip at 100 %
    // Measured on the whole scroll area less a scroll bar, so showing or hiding
    // the bar does not change the zoom again.
    const int bar = scroll_ ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
    const QSize room = scroll_ ? scroll_->size() - QSize(2 * scroll_->frameWidth() + bar + 24, 2 * scroll_->frameWidth() + 24)
                               : QSize(800, 1000);
    switch (zoom_) {
    // The floor of 0.01 keeps the scale positive when the window is smaller than the margins taken
    // off it.
    case Zoom::FitWidth: return std::max<qreal>(0.01, room.width() / paper.width());
    case Zoom::WholePage: return std::max<qreal>(0.01, std::min(room.width() / paper.width(), room.height() / paper.height()));
    // At 96 dots per inch, 100 % is 96 / 1440 = 0.0667 pixels per twip, which makes 12240 twips
    // 816 pixels wide; 50 % makes them 408.
    case Zoom::Percent: return screen * percent_ / 100.0;
    }
    return screen;
}

void PreviewWidget::applyZoom()
{
    if (!view_) return;
    view_->setPage(pageCount() > 0 ? &shown_ : nullptr, scale());
}

void PreviewWidget::updateControls()
{
    lblPage_->setText(pageText());
    cmdFirst_->setEnabled(page_ > 0);
    cmdPrevious_->setEnabled(page_ > 0);
    cmdNext_->setEnabled(page_ + 1 < pageCount());
    cmdLast_->setEnabled(page_ + 1 < pageCount());
}

void PreviewWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (zoom_ != Zoom::Percent) applyZoom();
}

bool PreviewWidget::eventFilter(QObject* watched, QEvent* e)
{
    // The fitted scales are measured on the scroll area, whose size can change apart from the
    // widget's own, so its resize is watched too. The event still goes on to the scroll area.
    if (watched == scroll_ && e->type() == QEvent::Resize && zoom_ != Zoom::Percent) applyZoom();
    return QWidget::eventFilter(watched, e);
}

void PreviewWidget::printTo(QPrinter& printer)
{
    printPages(*pages_, printer, printer.fromPage(), printer.toPage(), progress_ ? progress_(kPrintingStage) : RunProgress());
}

void PreviewWidget::exportTo(ExportType type, const QString& path)
{
    exportPages(*pages_, type, path, progress_ ? progress_(kExportingStage) : RunProgress());
}

void PreviewWidget::showError(const QString& text)
{
    prompt().error(text);
}

void PreviewWidget::cmdPrint_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // Where no printer is installed the dialog offers a PDF file: it starts
    // on the region's paper, as a printer set up there would.
    if (printer.outputFormat() == QPrinter::PdfFormat) printer.setPageSize(regionalPaper());
    printer.setFromTo(1, std::max(1, pageCount()));
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, std::max(1, pageCount()));
    if (dlg.exec() != QDialog::Accepted) return;
    try {
        printTo(printer);
    } catch (const ReportError& e) {
        showError(e.text());
    }
}

void PreviewWidget::cmdExport_Click()
{
    static const char* filter =
        "PDF (*.pdf);;Rich Text (*.rtf);;Word Document (*.docx);;HTML (*.html);;Text (*.txt)";
    const QString suggested = pages_->title() + ".pdf";   // the first kind of the filter
    const QString path = prompt().saveFile("Export Report", suggested, filter);
    if (path.isEmpty()) return;
    // The extension of the returned path picks the format, whatever its case. "Sales.DOCX" is
    // written as a Word document; "Sales" or "Sales.v2" matches no known kind and stays PDF, so
    // ".pdf" is added below.
    const QString ext = path.section('.', -1).toLower();
    ExportType type = ExportType::Pdf;
    if (ext == "rtf") type = ExportType::RichText;
    else if (ext == "docx") type = ExportType::WordDocument;
    else if (ext == "html" || ext == "htm") type = ExportType::Html;
    else if (ext == "txt") type = ExportType::Text;
    try {
        exportTo(type, ext == "pdf" || ext == "rtf" || ext == "docx" || ext == "html" || ext == "htm" || ext == "txt"
                           ? path
                           : path + ".pdf");
    } catch (const ReportError& e) {
        showError(e.text());
    }
}

} // namespace reports
