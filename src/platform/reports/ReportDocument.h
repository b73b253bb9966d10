#pragma once
// The laid-out pages of one run: positioned text, lines, boxes and pictures
// in twips from the top left corner of the paper. The preview, the printer,
// PDF and every export walk these same pages.
#include "platform/reports/Layout.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <limits>
#include <memory>

namespace reports {

struct PageItem {
    enum class Kind { Text, Line, Box, Picture } kind = Kind::Text;
    QRectF rect;                // Line: from topLeft to bottomRight
    QString text;               // Text: one line
    FontSpec font;
    Align align = Align::Left;
    QColor color = Qt::black;
    Twips penWidth = 15;
    QColor fill;
    QImage image;
    QString object;             // the layout object it came from
    QString section;            // the section it came from
};

// Where one section instance was placed (a label's box on a sheet, an
// invoice's group header...).
struct Band {
    SectionKind kind;
    QString section;
    QRectF rect;
    int record = -1;            // the record it printed, -1 for none
};

struct Page {
    QSizeF size;
    QList<PageItem> items;
    QList<Band> bands;
};

struct ReportDocument {
    QString title;
    QSizeF pageSize;
    bool sheet = false;         // a label sheet: the page is the paper the labels were made for
    Twips marginTop = 0, marginBottom = 0;     // the margins the run used
    QList<Page> pages;
    int recordCount = 0;
    // What the user is told along with the pages, each once: a total past the
    // largest amount, printed "###" (data::amountTooLargeText()).
    QStringList notices;

    QList<const PageItem*> itemsOf(int page, const QString& object) const;
};

// The leftmost and rightmost edge of the items on a report's pages, in
// twips; left > right while no item has been seen.
struct ItemSpan {
    Twips left = std::numeric_limits<Twips>::max();
    Twips right = std::numeric_limits<Twips>::lowest();
    void add(const Page& page);
};

// Pages handed out one at a time, so whoever shows, prints or writes them
// holds one page and not the whole report. Pages asked for in order come
// cheapest.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual QString title() const = 0;
    virtual QSizeF pageSize() const = 0;
    // A label sheet, printed on the paper it was made for whatever paper the
    // printer holds; any other report goes on the printer's paper.
    virtual bool isSheet() const = 0;
    virtual int pageCount() const = 0;
    virtual Page page(int index) const = 0;     // 0-based; an empty page outside the report
    // The margins the run used, and where the items of all pages lie across
    // the paper: what a document written page by page sets up before its first page.
    virtual Twips marginTop() const = 0;
    virtual Twips marginBottom() const = 0;
    virtual ItemSpan itemSpan() const = 0;
};

// A report laid out whole, as a page source.
class DocumentPages : public PageSource {
public:
    explicit DocumentPages(std::shared_ptr<const ReportDocument> doc) : doc_(std::move(doc)) {}
    // A document the caller holds, seen as a page source while it lives.
    static DocumentPages viewOf(const ReportDocument& doc)
    {
        return DocumentPages(std::shared_ptr<const ReportDocument>(&doc, [](const ReportDocument*) {}));
    }
    QString title() const override { return doc_->title; }
    QSizeF pageSize() const override { return doc_->pageSize; }
    bool isSheet() const override { return doc_->sheet; }
    int pageCount() const override { return int(doc_->pages.size()); }
    Page page(int index) const override { return index >= 0 && index < pageCount() ? doc_->pages[index] : Page{}; }
    Twips marginTop() const override { return doc_->marginTop; }
    Twips marginBottom() const override { return doc_->marginBottom; }
    ItemSpan itemSpan() const override
    {
        ItemSpan span;
        for (const Page& p : doc_->pages) span.add(p);
        return span;
    }
    const ReportDocument& document() const { return *doc_; }

private:
    std::shared_ptr<const ReportDocument> doc_;
};

// Told as a long run goes on: `done` of `total` (records laid out, pages
// printed or written; in the laying out, first the records read with a total
// of 0, as how many there are is not known yet); false stops the run.
using RunProgress = std::function<bool(int done, int total)>;

// The stages a run tells its progress in, and the maker of each stage's progress.
inline const QString kLayingOutStage = "layout";
inline const QString kPrintingStage = "print";
inline const QString kExportingStage = "export";
using StageProgress = std::function<RunProgress(const QString& stage)>;

} // namespace reports
