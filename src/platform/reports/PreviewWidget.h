#pragma once
// The preview window of a report run: the laid-out pages one at a time, with
// page navigation, zoom, printing and export. A plain QWidget, so the main
// window can put it into a child window (QMdiSubWindow) of its own.
#include "platform/reports/ReportDocument.h"
#include "platform/reports/ReportRequest.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace ui { class Prompt; }

namespace reports {

class PageView;

// What a preview does once it is gone and its pages with it: by default it
// asks the C library to hand the memory freed back to the system (see
// ~PreviewWidget). Tests put a step of their own here; an empty one restores
// the default.
void setFreedMemoryReturn(std::function<void()> giveBack);

class PreviewWidget : public QWidget {
    Q_OBJECT
public:
    explicit PreviewWidget(std::shared_ptr<const ReportDocument> doc, QWidget* parent = nullptr);
    // Pages laid out as they are shown: the preview holds the page it shows.
    explicit PreviewWidget(std::shared_ptr<const PageSource> pages, QWidget* parent = nullptr);
    ~PreviewWidget() override;

    const PageSource& pages() const { return *pages_; }
    // The pages as the preview holds them, to see that a closed one holds nothing.
    std::weak_ptr<const PageSource> heldPages() const { return pages_; }
    // Every page at once (made on first asking when the pages are laid out as
    // shown), for the exports that write a whole document.
    const ReportDocument& document() const;
    int pageCount() const { return pages_->pageCount(); }
    const Page& shownPage() const { return shown_; }
    int currentPage() const { return page_; }          // 0-based
    QString pageText() const;                          // "Page 1 of 3"

    void showPage(int index);
    void firstPage() { showPage(0); }
    void previousPage() { showPage(page_ - 1); }
    void nextPage() { showPage(page_ + 1); }
    void lastPage() { showPage(pageCount() - 1); }

    enum class Zoom { FitWidth, WholePage, Percent };
    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return zoom_; }
    // Screen pixels per twip at the current zoom.
    qreal scale() const;

    // Message boxes and the export file dialog go through this service (the
    // main window gives its runner's previews the program's); a preview given
    // none shows them through a Qt prompt of its own.
    void setPrompt(ui::Prompt* prompt) { prompt_ = prompt; }

    // Makes the progress of a printout (kPrintingStage) or an export
    // (kExportingStage), told before each page (page, pages); false stops it.
    void setProgress(StageProgress make) { progress_ = std::move(make); }

    // Throw ReportError on failure.
    void printTo(QPrinter& printer);
    void exportTo(ExportType type, const QString& path);

public slots:
    void cmdPrint_Click();
    void cmdExport_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void updateControls();
    void applyZoom();
    void showError(const QString& text);

    // Declared first, so gone last: once the pages and everything else the
    // preview held are freed, the freed memory is handed back.
    struct GiveBackFreedMemory {
        GiveBackFreedMemory() = default;
        GiveBackFreedMemory(const GiveBackFreedMemory&) = delete;
        GiveBackFreedMemory& operator=(const GiveBackFreedMemory&) = delete;
        ~GiveBackFreedMemory();
    } giveBack_;
    std::shared_ptr<const PageSource> pages_;
    mutable std::shared_ptr<const ReportDocument> whole_;
    Page shown_;
    StageProgress progress_;
    int page_ = 0;
    Zoom zoom_ = Zoom::FitWidth;
    int percent_ = 100;
    ui::Prompt& prompt();
    ui::Prompt* prompt_ = nullptr;
    std::unique_ptr<ui::Prompt> ownPrompt_;   // made when first needed, with the preview as its parent
    QToolButton* cmdFirst_ = nullptr;
    QToolButton* cmdPrevious_ = nullptr;
    QToolButton* cmdNext_ = nullptr;
    QToolButton* cmdLast_ = nullptr;
    QLabel* lblPage_ = nullptr;
    QComboBox* cboZoom_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
};

} // namespace reports
