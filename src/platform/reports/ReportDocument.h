#pragma once
// The laid-out pages of one run: positioned text, lines, boxes and pictures
// in twips from the top left corner of the paper. The preview, the printer,
// PDF and every export walk these same pages.
#include "platform/reports/Layout.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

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
    Twips marginTop = 0, marginBottom = 0;     // the margins the run used
    QList<Page> pages;
    int recordCount = 0;

    QList<const PageItem*> itemsOf(int page, const QString& object) const;
};

} // namespace reports
