#pragma once
// Lays a layout's sections out over the records into pages: report header,
// page headers and footers, group headers and footers, details (in columns
// across the page for label sheets) and the report footer, with sums, counts,
// page numbers and the print date.
#include "platform/reports/Layout.h"
#include "platform/reports/ReportData.h"
#include "platform/reports/ReportDocument.h"

#include <QDate>
#include <QFont>
#include <QMap>
#include <functional>

namespace reports {

// What a section-format hook sees each time a section is laid out: a copy of
// the section that it may change for this one instance (an object's size,
// picture or text), and the record the section prints.
struct SectionFormat {
    const Layout& layout;
    Section& section;
    const ReportRecords& records;
    int record = -1;            // -1 when the section prints no record
    bool suppress = false;      // set to leave this instance out

    ReportObject* object(const QString& name) { return section.object(name); }
    // The record's value of "Alias.Column" (typed), or an invalid QVariant.
    QVariant value(const QString& field) const;
};

using SectionFormatHook = std::function<void(SectionFormat&)>;

struct EngineOptions {
    QDate printDate;                    // invalid = today
    Twips marginLeft = -1;              // -1 = the layout's
    Twips marginTop = -1;
    QMap<QString, SectionFormatHook> hooks;   // by section name
};

ReportDocument layoutReport(const Layout& layout, const ReportRecords& records, const EngineOptions& options);

// A report whose pages are laid out when they are asked for, so its memory
// does not grow with its pages. paginate() lays it out once to count the
// pages, keeping every so often a mark (the engine's state between two
// records) to lay any page out again from; a page is then made from the
// nearest mark before it, and the next page in order from where the last one
// ended. The pages are those layoutReport makes, page for page.
class PagedReport : public PageSource {
public:
    PagedReport(Layout layout, ReportRecords records, EngineOptions options);
    ~PagedReport() override;
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    // Counts the pages, telling `progress` the records laid out; false when
    // progress stopped it (the report then has no pages).
    bool paginate(const RunProgress& progress = {});

    QString title() const override;
    QSizeF pageSize() const override;
    bool isSheet() const override;
    int pageCount() const override;
    Page page(int index) const override;
    Twips marginTop() const override;
    Twips marginBottom() const override;
    ItemSpan itemSpan() const override;
    int recordCount() const;
    // What the user is told about the pages, once counted (ReportDocument::notices).
    QStringList notices() const;
    // Every page at once, for the exports that write a whole document.
    ReportDocument document() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// The font a FontSpec prints with, sized in twips (pixel size = points x 20),
// so the same measures hold on every device once the painter scales twips.
QFont toQFont(const FontSpec& spec);

// A typed value as the report prints it.
QString formatValue(const QVariant& value, data::Kind kind, const ReportObject& object, const QString& layoutDateFormat);

} // namespace reports
