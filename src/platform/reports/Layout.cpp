/*
 * Turns a layout's XML into a Layout, or stops with a ReportError at the first thing it cannot
 * accept. readLayout reads the file and hands its bytes to parseLayout, which runs a one-use
 * Parser over them. The Parser makes a single forward pass: a method that reads a whole element
 * takes its attributes first, then moves to its end tag, so the caller can ask for the next
 * sibling. Field names are checked against the data source after the pass, because sections may
 * come before <data>.
 */
#include "platform/reports/Layout.h"

#include "platform/reports/ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QXmlStreamReader>

namespace reports {

const ReportObject* Section::object(const QString& n) const
{
    for (const ReportObject& o : objects)
        if (o.name.compare(n, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

// Iterating a non-const QList detaches it when it is shared, so a change through the returned
// pointer reaches this Section's objects and not a copy's. The pointer lasts until the list is
// next changed or detached.
ReportObject* Section::object(const QString& n)
{
    for (ReportObject& o : objects)
        if (o.name.compare(n, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

QStringList DataSource::aliases() const
{
    QStringList out{alias};
    for (const Join& j : joins) out << j.alias;
    return out;
}

QString DataSource::tableOf(const QString& a) const
{
    if (a.compare(alias, Qt::CaseInsensitive) == 0) return table;
    for (const Join& j : joins)
        if (a.compare(j.alias, Qt::CaseInsensitive) == 0) return j.table;
    return {};
}

// The pointers lead into this Layout's own list, so they hold only while the Layout lives and its
// sections are unchanged. A negative group takes sections of whatever group.
QList<const Section*> Layout::sectionsOf(SectionKind kind, int group) const
{
    QList<const Section*> out;
    for (const Section& s : sections)
        if (s.kind == kind && (group < 0 || s.group == group)) out << &s;
    return out;
}

// The outer braces go first, then the text splits at its first dot: "{ Orders.Total }" gives
// "Orders" and "Total", and "A.B.C" gives "A" and "B.C". Either pointer may be null, and neither
// target is written when the result is false.
bool splitFieldName(const QString& text, QString* table, QString* column)
{
    QString t = text.trimmed();
    if (t.startsWith('{') && t.endsWith('}')) t = t.mid(1, t.size() - 2).trimmed();
    const int dot = t.indexOf('.');
    if (dot <= 0 || dot == t.size() - 1) return false;
    const QString a = t.left(dot).trimmed(), b = t.mid(dot + 1).trimmed();
    // Braces left inside mean more than one field: "{A.B}{C.D}" loses its outer pair and splits
    // into "A" and "B}{C.D", which is rejected here.
    if (a.isEmpty() || b.isEmpty() || a.contains('{') || b.contains('}') || b.contains('{')) return false;
    if (table) *table = a;
    if (column) *column = b;
    return true;
}

namespace {

// "short" is the user's own short date form, so a date prints as the region
// reads it ("09/04/2024" in the United Kingdom, "09.04.2024" in Germany).
QString dateForm(const QString& given)
{
    return given == QLatin1String("short") ? ui::dateFormat() : given;
}

class Parser {
public:
    Parser(const QByteArray& xml, const QString& path) : xml_(xml), path_(path) {}

    Layout run()
    {
        layout_.path = path_;
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("report"))
            fail("the file is not a report layout (its first element must be <report>)");
        layout_.title = attr("title", QFileInfo(path_).completeBaseName());
        layout_.dateFormat = dateForm(attr("dateFormat", layout_.dateFormat));
        while (xml_.readNextStartElement()) {
            const QString n = xml_.name().toString();
            // <font> changes the default from there on: objects already read keep the font they
            // copied, and a second <font> starts from the first. readFont leaves the reader on the
            // element, hence the skip.
            if (n == "page") readPage();
            else if (n == "font") { defaultFont_ = readFont(defaultFont_); xml_.skipCurrentElement(); }
            else if (n == "data") readData();
            else if (n == "columns") readColumns();
            else if (n == "reportHeader") readSection(SectionKind::ReportHeader);
            else if (n == "pageHeader") readSection(SectionKind::PageHeader);
            else if (n == "details") readSection(SectionKind::Details);
            else if (n == "pageFooter") readSection(SectionKind::PageFooter);
            else if (n == "reportFooter") readSection(SectionKind::ReportFooter);
            else if (n == "group") readGroup();
            else fail(QString("unknown element <%1>").arg(n));
        }
        // readNextStartElement returns false both at an element's end and on broken XML, so the
        // loops here end quietly on either. This check tells them apart before a half-read layout
        // can be returned.
        if (xml_.hasError()) fail(xml_.errorString());
        if (layout_.source.table.isEmpty()) fail("the layout names no table (<data table=\"...\">)");
        checkFields();
        return layout_;
    }

private:
    [[noreturn]] void fail(const QString& why)
    {
        throw ReportError(err::BadLayout, QString("The report file %1 is not a valid report layout: %2 (line %3).")
                                              .arg(QDir::toNativeSeparators(path_), why)
                                              .arg(xml_.lineNumber()));
    }

    // The default stands in only for an absent attribute. One that is present but empty gives "",
    // so align="" is an error and not left alignment. The attributes belong to the current start
    // element and are gone once the reader moves on, so they must be read before any child or
    // text.
    QString attr(const char* name, const QString& def = {}) const
    {
        const auto a = xml_.attributes();
        return a.hasAttribute(QLatin1String(name)) ? a.value(QLatin1String(name)).toString() : def;
    }
    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    bool boolean(const char* name, bool def)
    {
        if (!has(name)) return def;
        const QString v = attr(name).trimmed().toLower();
        if (v == "true" || v == "yes" || v == "1") return true;
        if (v == "false" || v == "no" || v == "0") return false;
        fail(QString("%1=\"%2\" is not true or false").arg(name, v));
    }

    // A number without a unit is in twips. "12pt" gives 12 * 20 = 240, "0.5in" gives 720 and
    // "10mm" about 567. Units are matched in lower case only, and negative lengths are accepted.
    // No unit ends with another, so their order in the table does not matter.
    Twips length(const char* name, Twips def)
    {
        if (!has(name)) return def;
        const QString v = attr(name).trimmed();
        static const struct { const char* unit; double twips; } units[] = {
            {"in", 1440}, {"pt", 20}, {"mm", 1440 / 25.4}, {"cm", 1440 / 2.54}, {"tw", 1}};
        for (const auto& u : units) {
            if (v.endsWith(QLatin1String(u.unit))) {
                bool ok = false;
                const double d = v.chopped(int(strlen(u.unit))).trimmed().toDouble(&ok);
                // Leaves the loop for the plain conversion below, which fails on the same text and
                // so reports it: "xin" ends up there.
                if (!ok) break;
                return d * u.twips;
            }
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) fail(QString("%1=\"%2\" is not a length").arg(name, v));
        return d;
    }

    int integer(const char* name, int def)
    {
        if (!has(name)) return def;
        bool ok = false;
        const int v = attr(name).trimmed().toInt(&ok);
        if (!ok) fail(QString("%1=\"%2\" is not a whole number").arg(name, attr(name)));
        return v;
    }

    // Rewrites either spelling to plain "Table.Column", so "{ Orders.Total }" is stored as
    // "Orders.Total". An absent attribute fails too, as "" does not split; where the field is
    // optional, the caller tests has() first.
    QString fieldAttr(const char* name)
    {
        const QString v = attr(name);
        QString t, c;
        if (!splitFieldName(v, &t, &c)) fail(QString("%1=\"%2\" is not a field ({Table.Column})").arg(name, v));
        return t + "." + c;
    }

    QColor color(const char* name, const QColor& def)
    {
        if (!has(name)) return def;
        QColor c = QColor::fromString(attr(name).trimmed());
        if (!c.isValid()) fail(QString("%1=\"%2\" is not a colour").arg(name, attr(name)));
        return c;
    }

    // Overrides in a copy of `base` just what the element states, so bold="false" can undo a bold
    // default. The family comes from `font` when present, else from `family`, else from `base`.
    // The reader does not move, so readObject can go on to the element's content.
    FontSpec readFont(const FontSpec& base)
    {
        FontSpec f = base;
        f.family = attr("font", attr("family", f.family));
        if (has("size")) {
            bool ok = false;
            f.size = attr("size").toDouble(&ok);
            if (!ok || f.size <= 0) fail(QString("size=\"%1\" is not a font size").arg(attr("size")));
        }
        f.bold = boolean("bold", f.bold);
        f.italic = boolean("italic", f.italic);
        f.underline = boolean("underline", f.underline);
        return f;
    }

    void readPage()
    {
        const QString size = attr("size").toLower();
        QSizeF s = layout_.pageSize;
        if (size == "letter") s = {12240, 15840};
        else if (size == "legal") s = {12240, 20160};
        else if (size == "a4") s = {11906, 16838};
        else if (!size.isEmpty()) fail(QString("unknown page size \"%1\"").arg(size));
        s.setWidth(length("width", s.width()));
        s.setHeight(length("height", s.height()));
        const QString o = attr("orientation", "portrait").toLower();
        // Landscape swaps the sides only when the page is taller than wide: A4 goes from 11906 x
        // 16838 to 16838 x 11906, while a page already given as wide stays. Such a page reaches
        // the next test, which must therefore accept "landscape" as well.
        if (o == "landscape" && s.width() < s.height()) s.transpose();
        else if (o != "landscape" && o != "portrait") fail(QString("unknown orientation \"%1\"").arg(o));
        if (s.width() <= 0 || s.height() <= 0) fail("the page has no size");
        layout_.pageSize = s;
        layout_.marginLeft = length("left", layout_.marginLeft);
        layout_.marginTop = length("top", layout_.marginTop);
        layout_.marginRight = length("right", layout_.marginRight);
        layout_.marginBottom = length("bottom", layout_.marginBottom);
        xml_.skipCurrentElement();
    }

    void readColumns()
    {
        layout_.columns = integer("count", 1);
        if (layout_.columns < 1) fail("columns count must be 1 or more");
        layout_.columnPitch = length("pitch", 0);
        xml_.skipCurrentElement();
    }

    void readData()
    {
        DataSource& d = layout_.source;
        d.table = attr("table").trimmed();
        d.alias = attr("alias", d.table).trimmed();
        if (d.table.isEmpty()) fail("<data> names no table");
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("join")) {
                Join j;
                j.table = attr("table").trimmed();
                j.alias = attr("alias", j.table).trimmed();
                if (j.table.isEmpty()) fail("<join> names no table");
                const QString type = attr("type", "left").toLower();
                if (type == "left") j.type = Join::Type::Left;
                else if (type == "inner") j.type = Join::Type::Inner;
                else if (type == "single") j.type = Join::Type::Single;
                else fail(QString("unknown join type \"%1\"").arg(type));
                // A single join is not matched on a column, so `column` and `to` stay empty and
                // checkFields passes over them.
                if (j.type != Join::Type::Single) {
                    j.column = attr("column").trimmed();
                    j.to = fieldAttr("to");
                    if (j.column.isEmpty()) fail("<join> names no column");
                }
                d.joins << j;
            } else if (xml_.name() == QLatin1String("sort")) {
                SortKey k;
                k.field = fieldAttr("field");
                const QString order = attr("order", "ascending").toLower();
                if (order != "ascending" && order != "descending") fail(QString("unknown order \"%1\"").arg(order));
                k.descending = order == "descending";
                d.sort << k;
            } else {
                fail(QString("unknown element <%1> in <data>").arg(xml_.name().toString()));
            }
            // Join and sort carry everything in attributes. Skipping to their end tag is what lets
            // readNextStartElement find the next sibling instead of going inside.
            xml_.skipCurrentElement();
        }
    }

    void readGroup()
    {
        // The group is added before its header and footer are read, as they store its index: the
        // first <group> gives 0, the second 1. File order is thus nesting order, outermost first.
        layout_.groups << fieldAttr("field");
        const int g = int(layout_.groups.size()) - 1;
        while (xml_.readNextStartElement()) {
            if (xml_.name() == QLatin1String("header")) readSection(SectionKind::GroupHeader, g);
            else if (xml_.name() == QLatin1String("footer")) readSection(SectionKind::GroupFooter, g);
            else fail(QString("unknown element <%1> in <group>").arg(xml_.name().toString()));
        }
    }

    void readSection(SectionKind kind, int group = -1)
    {
        Section s;
        s.kind = kind;
        s.group = group;
        // Counts the sections stored so far, those of groups included, so the third one read is
        // "Section3" when unnamed.
        s.name = attr("name", QString("Section%1").arg(layout_.sections.size() + 1));
        s.height = length("height", 0);
        s.newPageBefore = boolean("newPageBefore", false);
        s.newPageAfter = boolean("newPageAfter", false);
        s.repeatOnNewPage = boolean("repeat", false);
        s.onFirstPage = boolean("onFirstPage", true);
        if (has("requires")) s.requiredField = fieldAttr("requires");
        while (xml_.readNextStartElement()) s.objects << readObject();
        layout_.sections << s;
    }

    void readBox(ReportObject& o)
    {
        o.rect = QRectF(length("x", 0), length("y", 0), length("w", 0), length("h", 0));
    }

    // Reads the shared attributes first, whatever the element, then those of its type. Each branch
    // must leave the reader on the object's end tag, because readSection then asks for the next
    // sibling: readElementText and the block's loop do so themselves, the others skip.
    ReportObject readObject()
    {
        ReportObject o;
        const QString n = xml_.name().toString();
        o.name = attr("name");
        o.font = readFont(defaultFont_);
        o.color = color("color", Qt::black);
        const QString align = attr("align", "left").toLower();
        if (align == "left") o.align = Align::Left;
        else if (align == "center" || align == "centre") o.align = Align::Center;
        else if (align == "right") o.align = Align::Right;
        else fail(QString("unknown alignment \"%1\"").arg(align));
        const QString valign = attr("valign", "top").toLower();
        if (valign == "top") o.valign = VAlign::Top;
        else if (valign == "center" || valign == "middle") o.valign = VAlign::Center;
        else if (valign == "bottom") o.valign = VAlign::Bottom;
        else fail(QString("unknown vertical alignment \"%1\"").arg(valign));
        o.prefix = attr("prefix");
        o.suffix = attr("suffix");
    o.emptyText = attr("empty");
        o.hideIfZero = boolean("hideIfZero", false);
        o.dateFormat = dateForm(attr("dateFormat"));
        o.decimals = integer("decimals", -1);
        const QString fmt = attr("format", "auto").toLower();
        static const QHash<QString, ValueFormat> formats{
            {"auto", ValueFormat::Auto}, {"text", ValueFormat::Text}, {"money", ValueFormat::Money}, {"rate", ValueFormat::Money},
            {"date", ValueFormat::Date}, {"number", ValueFormat::Number}, {"integer", ValueFormat::Integer},
            {"yesno", ValueFormat::YesNo}, {"indexnumber", ValueFormat::IndexNumber}};
        // value() would quietly give Auto for an unknown name, so the name is checked first.
        if (!formats.contains(fmt)) fail(QString("unknown format \"%1\"").arg(fmt));
        o.format = formats.value(fmt);

        if (n == "text") {
            o.type = ObjectType::Text;
            readBox(o);
            o.text = xml_.readElementText();
        } else if (n == "field") {
            o.type = ObjectType::Field;
            readBox(o);
            o.canGrow = boolean("grow", false);
            o.text = xml_.readElementText().trimmed();
            if (o.text.isEmpty()) fail("<field> is empty");
        } else if (n == "formula") {
            o.type = ObjectType::Formula;
            readBox(o);
            const QString kind = attr("kind").toLower();
            if (kind == "sum" || kind == "count") {
                o.formula = kind == "sum" ? FormulaKind::Sum : FormulaKind::Count;
                // A sum needs a column to add up, so its field is required. A count may go
                // without: `field` then stays empty and checkFields passes over it.
                if (o.formula == FormulaKind::Sum || has("field")) o.field = fieldAttr("field");
                o.scope = attr("scope", "report").toLower();
                if (o.scope != "report" && o.scope != "group") fail(QString("unknown scope \"%1\"").arg(o.scope));
            } else if (kind == "page") o.formula = FormulaKind::PageNumber;
            else if (kind == "pages") o.formula = FormulaKind::PageCount;
            else if (kind == "pageofpages") o.formula = FormulaKind::PageNofM;
            else if (kind == "printdate") o.formula = FormulaKind::PrintDate;
            else fail(QString("unknown formula kind \"%1\"").arg(kind));
            xml_.skipCurrentElement();
        } else if (n == "line") {
            o.type = ObjectType::Line;
            // The two points are kept as given and not normalised: a line from (0, 100) to (5000,
            // 100) has a rect of height 0, and one drawn right to left has a negative width.
            o.rect = QRectF(QPointF(length("x1", 0), length("y1", 0)), QPointF(length("x2", 0), length("y2", 0)));
            o.penWidth = length("width", 15);
            xml_.skipCurrentElement();
        } else if (n == "box") {
            o.type = ObjectType::Box;
            readBox(o);
            o.penWidth = length("width", 15);
            o.fill = color("fill", QColor());
            xml_.skipCurrentElement();
        } else if (n == "picture") {
            o.type = ObjectType::Picture;
            readBox(o);
            o.keepAspect = boolean("keepAspect", true);
            o.pictureFile = attr("file");
            if (!o.pictureFile.isEmpty()) {
                // Taken from the layout file's folder, not the working directory; an absolute path
                // in `file` is used as it is.
                const QString p = QDir(QFileInfo(path_).absolutePath()).filePath(o.pictureFile);
                o.image = QImage(p);    // a missing picture prints as nothing
            }
            xml_.skipCurrentElement();
        } else if (n == "block") {
            o.type = ObjectType::Block;
            readBox(o);
            o.lineHeight = length("lineHeight", 0);
            while (xml_.readNextStartElement()) {
                if (xml_.name() != QLatin1String("field")) fail("a <block> holds only <field> lines");
                o.lines << xml_.readElementText().trimmed();
            }
        } else {
            fail(QString("unknown object <%1>").arg(n));
        }
        return o;
    }

    // Every field a layout names must belong to a table it reads.
    void checkField(const QString& f)
    {
        QString t, c;
        // Only the table part is looked up, as an alias and without regard to case; whether the
        // column exists is not checked here.
        if (!splitFieldName(f, &t, &c) || layout_.source.tableOf(t).isEmpty())
            fail(QString("the field {%1} names a table the report does not read").arg(f));
    }
    // Checks the {...} parts in turn: "{A.X} to {B.Y}" checks "A.X", then "B.Y". Text without
    // braces passes, as does a lone } outside a field, while a { that never closes is an error.
    void checkTemplate(const QString& tpl)
    {
        int from = 0;
        while (true) {
            const int a = tpl.indexOf('{', from);
            if (a < 0) return;
            const int b = tpl.indexOf('}', a);
            if (b < 0) fail(QString("unclosed { in \"%1\"").arg(tpl));
            checkField(tpl.mid(a + 1, b - a - 1));
            from = b + 1;
        }
    }
    void checkFields()
    {
        for (const QString& g : layout_.groups) checkField(g);
        for (const SortKey& k : layout_.source.sort) checkField(k.field);
        for (const Join& j : layout_.source.joins)
            if (j.type != Join::Type::Single) checkField(j.to);
        for (const Section& s : layout_.sections) {
            if (!s.requiredField.isEmpty()) checkField(s.requiredField);
            for (const ReportObject& o : s.objects) {
                // Only a field's text is a template. The literal of a <text> may contain braces
                // and is left alone.
                if (o.type == ObjectType::Field) checkTemplate(o.text);
                for (const QString& l : o.lines) checkTemplate(l);
                if (!o.field.isEmpty()) checkField(o.field);
            }
        }
    }

    QXmlStreamReader xml_;
    QString path_;
    Layout layout_;
    FontSpec defaultFont_;
};

} // namespace

Layout parseLayout(const QByteArray& xml, const QString& path)
{
    return Parser(xml, path).run();
}

Layout readLayout(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.isEmpty()) throw ReportError(err::NoReportFile, "No report file has been chosen.");
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        throw ReportError(err::FileNotFound, QString("The report file %1 was not found.").arg(shown));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(err::PermissionDenied, QString("The report file %1 cannot be opened: %2").arg(shown, f.errorString()));
    // Layout::path thus holds the absolute path, which stays right if the working directory
    // changes later.
    return parseLayout(f.readAll(), fi.absoluteFilePath());
}

} // namespace reports
