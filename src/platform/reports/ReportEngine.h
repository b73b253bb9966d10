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

// The font a FontSpec prints with, sized in twips (pixel size = points x 20),
// so the same measures hold on every device once the painter scales twips.
QFont toQFont(const FontSpec& spec);

// A typed value as the report prints it.
QString formatValue(const QVariant& value, data::Kind kind, const ReportObject& object, const QString& layoutDateFormat);

} // namespace reports
