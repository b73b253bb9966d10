#pragma once
// A report layout as read from its layout file (docs/report-layouts.md): the
// page, where the records come from, the sections and the objects in them.
// Every length is in twips (1440 to the inch), relative to the section's top
// left corner, which sits on the page's left margin.
#include "ui/DisplayText.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace reports {

using Twips = qreal;

struct FontSpec {
    QString family = "Liberation Sans";
    qreal size = 10;            // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

enum class ObjectType { Text, Field, Formula, Line, Box, Picture, Block };

enum class FormulaKind { Sum, Count, PageNumber, PageCount, PageNofM, PrintDate };

// How a value becomes text. Auto follows the column's kind: money in the
// currency format, dates as the layout's date format, yes/no as Yes or No.
// IndexNumber prints an invoice number's index part alone: the numbering puts
// the client's name, phone or the year in front of it, which the invoice's
// own printouts show elsewhere.
// Money: an amount with every decimal it keeps, at least two ("$0.0125",
// "-£26.7578", "$25.00"), as the lists show it: a printout never shows an
// amount other than the one kept. Layouts may still name it "rate".
enum class ValueFormat { Auto, Text, Money, Date, Number, Integer, YesNo, IndexNumber };

struct ReportObject {
    ObjectType type = ObjectType::Text;
    QString name;
    QRectF rect;                // for a line: from topLeft to bottomRight
    FontSpec font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    QColor color = Qt::black;

    QString text;               // Text: the literal; Field: a template with {Table.Column}
    QStringList lines;          // Block: one template per line; empty lines are dropped
    Twips lineHeight = 0;       // Block: 0 = from the font
    QString prefix, suffix;     // Field and Formula: around a non-empty value
    QString emptyText;          // Field: printed when the value is empty

    FormulaKind formula = FormulaKind::Sum;
    QString field;              // Formula sum/count: "Alias.Column"
    QString scope = "report";   // Formula sum/count: "group" or "report"

    ValueFormat format = ValueFormat::Auto;
    int decimals = -1;          // Number: digits after the point (-1 as stored)
    QString dateFormat;         // "" = the layout's

    bool canGrow = false;       // Field: wraps over several lines and grows its section
    bool hideIfZero = false;    // Field/Formula: a zero amount prints nothing

    Twips penWidth = 15;        // Line and Box
    QColor fill;                // Box: invalid = no fill
    QString pictureFile;        // Picture: relative to the layout file's folder
    QImage image;               // Picture: loaded image (or set by a format hook)
    bool keepAspect = true;     // Picture: fit the image inside rect keeping its shape
};

enum class SectionKind { ReportHeader, PageHeader, GroupHeader, Details, GroupFooter, PageFooter, ReportFooter };

struct Section {
    SectionKind kind = SectionKind::Details;
    QString name;
    Twips height = 0;
    QList<ReportObject> objects;
    int group = -1;             // GroupHeader/GroupFooter: index into Layout::groups
    bool newPageBefore = false;
    bool newPageAfter = false;
    bool repeatOnNewPage = false;   // GroupHeader: printed again at the top of a continued page
    bool onFirstPage = true;        // PageHeader/PageFooter
    QString requiredField;           // "Alias.Column": the section prints only where it is not Null

    const ReportObject* object(const QString& name) const;
    ReportObject* object(const QString& name);
};

struct Join {
    QString table;              // the table read
    QString alias;              // how fields name it (defaults to the table)
    QString column;             // its column ...
    QString to;                 // ... equal to "Alias.Column" of a table before it
    enum class Type { Left, Inner, Single } type = Type::Left;   // Single: the table's first row
};

struct SortKey {
    QString field;              // "Alias.Column"
    bool descending = false;
};

struct DataSource {
    QString table;              // main table
    QString alias;
    QList<Join> joins;
    QList<SortKey> sort;        // the layout's own order, after groups and the run's sort field
    QStringList aliases() const;
    QString tableOf(const QString& alias) const;   // "" when not read
};

struct Layout {
    QString path;               // the file it was read from
    QString title;
    QSizeF pageSize{12240, 15840};
    Twips marginLeft = 1080, marginTop = 1080, marginRight = 1080, marginBottom = 1080;
    QString dateFormat = ui::dateFormat();
    DataSource source;
    QStringList groups;         // "Alias.Column", outermost first
    QList<Section> sections;
    int columns = 1;            // details across the page (label sheets)
    Twips columnPitch = 0;      // distance from one column's left edge to the next

    QList<const Section*> sectionsOf(SectionKind kind, int group = -1) const;
    Twips printableWidth() const { return pageSize.width() - marginLeft - marginRight; }
};

// Reads a layout file; throws ReportError (file missing 53, unreadable 70,
// malformed layout BadLayout) with a message that names the file.
Layout readLayout(const QString& path);
// Parses layout text (used by readLayout; `path` only names the source and
// anchors relative picture files).
Layout parseLayout(const QByteArray& xml, const QString& path);

// "{Table.Column}" or "Table.Column" -> ("Table", "Column"); false when malformed.
bool splitFieldName(const QString& text, QString* table, QString* column);

} // namespace reports
