#include "platform/reports/ReportExport.h"

#include "platform/reports/ExportIo.h"
#include "platform/reports/ReportEngine.h"
#include "platform/reports/ReportError.h"
#include "platform/reports/ReportRender.h"
#include "platform/reports/ZipWriter.h"
#include "platform/text/FileText.h"

#include <QBuffer>
#include <QDir>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace reports {

QString extensionFor(ExportType type)
{
    switch (type) {
    case ExportType::Text: return "txt";
    case ExportType::RichText: return "rtf";
    case ExportType::WordDocument: return "docx";
    case ExportType::Html: return "html";
    case ExportType::Pdf: return "pdf";
    }
    return "txt";
}

bool exportTypeFromCode(int code, ExportType* type)
{
    for (ExportType t : {ExportType::Text, ExportType::RichText, ExportType::WordDocument, ExportType::Html, ExportType::Pdf})
        if (int(t) == code) { *type = t; return true; }
    return false;
}

namespace {

bool isHorizontalRule(const PageItem& it)
{
    return it.kind == PageItem::Kind::Line && std::abs(it.rect.height()) < 1 && std::abs(it.rect.width()) > 200;
}

// Items that share one line of the page.
struct FlowRow {
    Twips top = 0;
    Twips height = 0;
    QList<const PageItem*> items;   // text and pictures, left to right
    const PageItem* rule = nullptr; // a horizontal line on its own row
    QColor shade;                   // the fill of a band the row's text sits on
};

// Light text on a dark band: flow documents carry the band as paragraph
// shading; light text without a band behind it would vanish on white paper.
QColor flowTextColor(const FlowRow& row, const PageItem& it)
{
    if (row.shade.isValid() || it.color.lightness() < 200) return it.color;
    return Qt::black;
}

// Whether a row's shade is looked for: plain text has no colours.
enum class Shading { Read, Ignored };

QList<FlowRow> flowRows(const Page& page, Shading shading = Shading::Read)
{
    QList<const PageItem*> items;
    items.reserve(page.items.size());
    for (const PageItem& it : page.items)
        if (it.kind == PageItem::Kind::Text || it.kind == PageItem::Kind::Picture || isHorizontalRule(it)) items << &it;
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        const Twips ta = std::min(a->rect.top(), a->rect.bottom()), tb = std::min(b->rect.top(), b->rect.bottom());
        if (std::abs(ta - tb) > 0.5) return ta < tb;
        return a->rect.left() < b->rect.left();
    });
    QList<FlowRow> rows;
    for (const PageItem* it : items) {
        const Twips top = std::min(it->rect.top(), it->rect.bottom());
        if (isHorizontalRule(*it)) {
            FlowRow r;
            r.top = top;
            r.rule = it;
            rows << r;
            continue;
        }
        if (!rows.isEmpty() && !rows.last().rule && std::abs(top - rows.last().top) < 90) {
            rows.last().items << it;
            rows.last().height = std::max(rows.last().height, it->rect.height());
            continue;
        }
        FlowRow r;
        r.top = top;
        r.height = it->rect.height();
        r.items << it;
        rows << r;
    }
    for (FlowRow& r : rows) {
        std::stable_sort(r.items.begin(), r.items.end(), [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
        if (r.rule || shading == Shading::Ignored) continue;
        const qreal mid = r.top + r.height / 2;
        for (const PageItem& b : page.items)
            if (b.kind == PageItem::Kind::Box && b.fill.isValid() && b.rect.top() <= mid && b.rect.bottom() >= mid
                && b.rect.width() >= page.size.width() / 2)
                r.shade = b.fill;
    }
    return rows;
}

struct Extent {
    Twips left = 0, right = 0;
};

// Where the text of every page lies across the paper.
Extent horizontalExtent(const PageSource& pages)
{
    const Twips width = pages.pageSize().width();
    const ItemSpan span = pages.itemSpan();
    Twips l = std::min(width, span.left), r = std::max<Twips>(0, span.right);
    if (r <= l) { l = 1440; r = width - 1440; }
    return {std::max<Twips>(0, l), std::min(width, r)};
}

// The same on the paper a written document takes (paperFor): where the
// pages put it, moved left only as far as a page wider than that paper needs
// for the text to stay on it.
Extent extentOnPaper(const PageSource& pages, Twips paperWidth)
{
    Extent e = horizontalExtent(pages);
    const Twips over = e.right - paperWidth;
    if (over > 0) {
        const Twips shift = std::min(over, e.left);
        e.left -= shift;
        e.right = std::min(paperWidth, e.right - shift);
    }
    return e;
}

QByteArray pngOf(const QImage& img)
{
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
}

// A temporary file for the parts of an export that can only be placed once
// every page has been seen (a table of the fonts used, the pictures).
std::unique_ptr<QTemporaryFile> scratchFile()
{
    auto f = std::make_unique<QTemporaryFile>(QDir::temp().filePath("dictalyne-export-XXXXXX"));
    if (!f->open())
        throw ReportError(err::ExportFailed, QString("No temporary file is available for the export: %1").arg(f->errorString()));
    return f;
}

// One export format, handed the pages in order.
class PageWriter {
public:
    virtual ~PageWriter() = default;
    virtual void page(int index, const Page& page) = 0;
    virtual void finish() = 0;
};

// ---------------------------------------------------------------- text

constexpr Twips kLineHeight = 240;

// Twips per character column: the typical advance of the document's text, so a
// proportional layout keeps its columns and a fixed-pitch one maps one to one.
// It is read from the first pages, as many as give two thousand texts.
Twips characterWidth(const PageSource& pages)
{
    QList<Twips> widths;
    QHash<QString, QFontMetricsF*> cache;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const Page p = pages.page(i);
        for (const PageItem& it : p.items) {
            if (it.kind != PageItem::Kind::Text || it.text.size() < 3) continue;
            const QString key = QString("%1|%2|%3|%4").arg(it.font.family).arg(it.font.size).arg(it.font.bold).arg(it.font.italic);
            QFontMetricsF*& fm = cache[key];
            if (!fm) fm = new QFontMetricsF(toQFont(it.font));
            widths << fm->horizontalAdvance(it.text) / it.text.size();
            if (widths.size() > 2000) break;
        }
        if (widths.size() > 2000) break;
    }
    qDeleteAll(cache);
    if (widths.isEmpty()) return 120;
    std::sort(widths.begin(), widths.end());
    return std::clamp<Twips>(std::round(widths[widths.size() / 2]), 72, 144);
}

// A text as it goes into a plain-text line. The page shows a tab (one typed
// into a comment) as a blank; written as a tab, a viewer would stretch it to
// its next tab stop and push the rest of the line out of its columns.
QString lineText(const QString& s) { return platform::filetext::clean(s).replace(u'\t', u' '); }

// One text of a plain-text line: where it is set from, how, and what it says
// (already fit for plain text).
struct LineText {
    Align align = Align::Left;
    Twips anchor = 0;
    QString text;
};

// Where the texts of plain text go across the line: a character column for
// each place on the paper, the document's typical character width apart. A
// figure wider than its column (an amount set in a smaller type, or taking
// the room beside its box) would run into the next column; the columns from
// its own on are moved right by the characters it needs, on every line of the
// document, so a table keeps its columns, headings and totals lined up under
// one another and every figure whole.
class TextColumns {
public:
    TextColumns(const PageSource& pages, Twips left) : left_(left), charWidth_(characterWidth(pages)) {}

    int column(Twips x) const
    {
        int extra = 0;
        const qint64 at = qRound64(x);
        for (auto it = widened_.cbegin(); it != widened_.cend() && it.key() <= at; ++it) extra += it.value();
        return int(std::lround((x - left_) / charWidth_)) + extra;
    }

    // The place a text is set from: its right edge when right-aligned, its middle when centred.
    static Twips anchor(const PageItem& it)
    {
        return it.align == Align::Right ? it.rect.right() : it.align == Align::Center ? it.rect.center().x() : it.rect.left();
    }

    // The first column of a text `length` characters long.
    int start(const LineText& t, int length) const
    {
        const int at = column(t.anchor);
        return std::max(0, t.align == Align::Right ? at - length : t.align == Align::Center ? at - length / 2 : at);
    }

    // Each text of a line, left to right, starts a blank after every text set
    // from a place left of its own. (Widening never narrows the room between
    // two texts, so the lines may come in any order.)
    void widenFor(const QList<LineText>& texts)
    {
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const LineText& t = texts[i];
            const int n = int(t.text.size());
            int need = 0;
            for (qsizetype k = 0; k < i; ++k) {
                const LineText& before = texts[k];
                const int m = int(before.text.size());
                if (before.anchor < t.anchor - 0.5) need = std::max(need, start(before, m) + m + 1 - start(t, n));
            }
            if (need > 0) widened_[qRound64(t.anchor)] += need;
        }
    }

private:
    const Twips left_;
    const Twips charWidth_;
    QMap<qint64, int> widened_;     // characters added from a place on the paper on
};

// A page's lines as the text export keeps them until the columns are known:
// each row of texts and each rule that makes a line, in the process's own
// byte order (the bytes never leave it), read back with every length checked.
class HeldLines {
public:
    enum class Kind : qint8 { Texts, Rule };

    explicit HeldLines(QByteArray* bytes) : bytes_(bytes) {}
    void putKind(Kind k) { putValue(qint8(k)); }
    void putTwips(Twips t) { putValue(t); }
    void putText(const LineText& t)
    {
        putValue(qint8(t.align));
        putValue(t.anchor);
        putValue(qint32(t.text.size()));
        bytes_->append(reinterpret_cast<const char*>(t.text.constData()), t.text.size() * qsizetype(sizeof(QChar)));
    }
    void putCount(qint32 n) { putValue(n); }

    class Reader {
    public:
        explicit Reader(const QByteArray& bytes) : at_(bytes.constData()), end_(at_ + bytes.size()) {}
        bool atEnd() const { return at_ == end_; }
        Kind kind()
        {
            const auto k = value<qint8>();
            if (k != qint8(Kind::Texts) && k != qint8(Kind::Rule)) failed();
            return Kind(k);
        }
        Twips twips() { return value<Twips>(); }
        qint32 count()
        {
            const auto n = value<qint32>();
            if (n < 0) failed();
            return n;
        }
        void text(LineText* t)
        {
            t->align = Align(value<qint8>());
            t->anchor = value<Twips>();
            const qint32 n = count();
            need(qsizetype(n) * qsizetype(sizeof(QChar)));
            t->text.resize(n);
            std::memcpy(t->text.data(), at_, size_t(n) * sizeof(QChar));
            at_ += qsizetype(n) * qsizetype(sizeof(QChar));
        }

    private:
        [[noreturn]] static void failed() { throw ReportError(err::ExportFailed, "The export could not be read back."); }
        void need(qsizetype n) const
        {
            if (end_ - at_ < n) failed();
        }
        template <typename T> T value()
        {
            need(qsizetype(sizeof(T)));
            T v;
            std::memcpy(&v, at_, sizeof(T));
            at_ += sizeof(T);
            return v;
        }
        const char* at_;
        const char* const end_;
    };

private:
    template <typename T> void putValue(T v) { bytes_->append(reinterpret_cast<const char*>(&v), qsizetype(sizeof(T))); }
    QByteArray* bytes_;
};

// Plain text: pages parted by two blank lines, a line end after the last.
// The columns are known once every page has been seen, so each page waits in
// a scratch file, as the rows of texts and rules its lines are made of, and
// is set into lines at the end.
class TextWriter : public PageWriter {
public:
    TextWriter(const PageSource& pages, QIODevice& out)
        : out_(out), columns_(pages, horizontalExtent(pages).left), held_(scratchFile())
    {
    }

    void page(int, const Page& page) override
    {
        // The page's number and length go first, so a scratch file cut short
        // or holed is told rather than read as pages without lines.
        heldBytes_.resize(kHeader);
        HeldLines held(&heldBytes_);
        QList<LineText> texts;
        for (const FlowRow& row : flowRows(page, Shading::Ignored)) {
            if (row.rule) {
                // Hairlines between table rows would only clutter plain text.
                if (row.rule->penWidth < 10) continue;
                held.putKind(HeldLines::Kind::Rule);
                held.putTwips(row.top);
                held.putTwips(std::min(row.rule->rect.left(), row.rule->rect.right()));
                held.putTwips(std::max(row.rule->rect.left(), row.rule->rect.right()));
                continue;
            }
            texts.clear();
            for (const PageItem* it : row.items)
                if (it->kind == PageItem::Kind::Text)
                    texts.append({it->align, TextColumns::anchor(*it), lineText(it->text)});
            columns_.widenFor(texts);
            held.putKind(HeldLines::Kind::Texts);
            held.putTwips(row.top);
            held.putTwips(row.height);
            held.putCount(qint32(texts.size()));
            for (const LineText& t : texts) held.putText(t);
        }
        const Header header{pages_, heldBytes_.size() - kHeader};
        std::memcpy(heldBytes_.data(), &header, kHeader);
        put(*held_, heldBytes_);
        ++pages_;
    }

    void finish() override
    {
        if (!held_->seek(0))
            throw ReportError(err::ExportFailed, QString("The export could not be read back: %1").arg(held_->errorString()));
        qint64 written = 0;
        QString text;
        for (int i = 0; i < pages_; ++i) {
            const QByteArray head = held_->read(kHeader);
            Header header{-1, -1};
            if (head.size() == kHeader) std::memcpy(&header, head.constData(), kHeader);
            const bool fits = header.page == i && header.size >= 0;
            const QByteArray bytes = fits ? held_->read(header.size) : QByteArray();
            if (!fits || bytes.size() != header.size)
                throw ReportError(err::ExportFailed, QString("The export could not be read back: %1").arg(held_->errorString()));
            text.resize(0);
            if (i > 0) text += u"\n\n\n";
            setLines(bytes, &text);
            const QByteArray utf8 = text.toUtf8();
            put(out_, utf8);
            written += utf8.size();
        }
        if (written > 0) put(out_, "\n");
    }

private:
    // Appends the lines of one page, as page() held them, to `text`, a line
    // break between two.
    void setLines(const QByteArray& held, QString* text) const
    {
        HeldLines::Reader r(held);
        qsizetype lineStart = text->size();     // where the last line begins
        bool anyLine = false;
        const auto newLine = [&] {
            if (anyLine) *text += u'\n';
            anyLine = true;
            lineStart = text->size();
        };
        const auto gap = [&](Twips top, Twips prevBottom) {
            if (prevBottom >= 0)
                for (int i = std::clamp(int(std::lround((top - prevBottom) / kLineHeight)), 0, 2); i > 0; --i) newLine();
        };
        Twips prevBottom = -1;
        Twips lastRuleTop = -1;
        LineText t;
        while (!r.atEnd()) {
            const HeldLines::Kind kind = r.kind();
            const Twips top = r.twips();
            if (kind == HeldLines::Kind::Rule) {
                const Twips a = r.twips(), b = r.twips();
                const int c0 = std::max(0, columns_.column(a));
                const int c1 = std::max(c0 + 1, columns_.column(b));
                // Rules side by side at one height share a line.
                if (!(lastRuleTop >= 0 && std::abs(top - lastRuleTop) < 1 && anyLine)) {
                    gap(top, prevBottom);
                    newLine();
                }
                if (text->size() - lineStart < c1) text->append(QString(c1 - (text->size() - lineStart), u' '));
                std::fill_n(text->data() + lineStart + c0, c1 - c0, u'-');
                prevBottom = top;
                lastRuleTop = top;
            } else {
                const Twips height = r.twips();
                const qint32 count = r.count();
                lastRuleTop = -1;
                gap(top, prevBottom);
                newLine();
                for (qint32 k = 0; k < count; ++k) {
                    r.text(&t);
                    int start = columns_.start(t, int(t.text.size()));
                    // Never write over text already on the line.
                    const qsizetype kept = withoutTrailingBlanks(QStringView(*text).mid(lineStart));
                    if (kept > 0 && start < kept + 1) start = int(kept) + 1;
                    const qsizetype length = text->size() - lineStart;
                    if (length < start) text->append(QString(start - length, u' '));
                    text->truncate(lineStart + start);
                    text->append(t.text);
                }
                prevBottom = top + height;
            }
            qsizetype end = text->size();
            while (end > lineStart && text->at(end - 1) == u' ') --end;
            text->truncate(end);
        }
    }

    // The length of `line` without the white space that ends it.
    static qsizetype withoutTrailingBlanks(QStringView line)
    {
        qsizetype n = line.size();
        while (n > 0 && (line[n - 1] == u' ' || (line[n - 1] >= u'\t' && line[n - 1] <= u'\r'))) --n;
        return n;
    }

    struct Header {
        qint64 page;
        qint64 size;
    };
    static constexpr qsizetype kHeader = sizeof(Header);

    QIODevice& out_;
    TextColumns columns_;
    std::unique_ptr<QTemporaryFile> held_;
    QByteArray heldBytes_;
    int pages_ = 0;
};

// ---------------------------------------------------------------- HTML

QString pt(Twips t) { return QString::number(t / 20.0, 'f', 2) + "pt"; }

// An item's text in HTML: its line breaks as breaks; the title on one line.
QString htmlText(const QString& s) { return platform::filetext::xmlText(s, u"<br>"); }
QString htmlTitle(const QString& s) { return platform::filetext::xmlText(s, u" ", u" "); }

QString cssFont(const FontSpec& f)
{
    return QString("font-family:'%1';font-size:%2pt;%3%4%5")
        .arg(f.family)
        .arg(f.size)
        .arg(f.bold ? "font-weight:bold;" : "")
        .arg(f.italic ? "font-style:italic;" : "")
        .arg(f.underline ? "text-decoration:underline;" : "");
}

// HTML: every item where it lies on its page.
class HtmlWriter : public PageWriter {
public:
    HtmlWriter(const PageSource& pages, QIODevice& out) : out_(out)
    {
        QString h;
        h += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + htmlTitle(pages.title()) + "</title>\n";
        h += "<style>\nbody{background:#e8e8e8;margin:0;padding:12pt}\n"
             ".page{position:relative;background:#fff;margin:0 auto 12pt auto;box-shadow:0 0 4pt #999;overflow:hidden;"
             "page-break-after:always}\n"
             ".t{position:absolute;white-space:pre;overflow:hidden;line-height:1.15}\n"
             "@media print{body{background:none;padding:0}.page{box-shadow:none;margin:0}}\n</style>\n</head>\n<body>\n";
        put(out_, h.toUtf8());
    }

    void page(int, const Page& page) override
    {
        QString h = QString("<div class=\"page\" style=\"width:%1;height:%2\">\n").arg(pt(page.size.width()), pt(page.size.height()));
        for (const PageItem& it : page.items) {
            const QRectF r = it.rect.normalized();
            switch (it.kind) {
            case PageItem::Kind::Text:
                h += QString("<div class=\"t\" style=\"left:%1;top:%2;width:%3;height:%4;text-align:%5;color:%6;%7\">%8</div>\n")
                         .arg(pt(r.left()), pt(r.top()), pt(r.width()), pt(r.height()),
                              it.align == Align::Right ? "right" : it.align == Align::Center ? "center" : "left",
                              it.color.name(), cssFont(it.font), htmlText(it.text));
                break;
            case PageItem::Kind::Line: {
                const bool horizontal = std::abs(it.rect.height()) < std::abs(it.rect.width());
                if (horizontal)
                    h += QString("<div style=\"position:absolute;left:%1;top:%2;width:%3;border-top:%4 solid %5\"></div>\n")
                             .arg(pt(r.left()), pt(r.top() - it.penWidth / 2), pt(r.width()), pt(it.penWidth), it.color.name());
                else
                    h += QString("<div style=\"position:absolute;left:%1;top:%2;height:%3;border-left:%4 solid %5\"></div>\n")
                             .arg(pt(r.left() - it.penWidth / 2), pt(r.top()), pt(r.height()), pt(it.penWidth), it.color.name());
                break;
            }
            case PageItem::Kind::Box:
                h += QString("<div style=\"position:absolute;box-sizing:border-box;left:%1;top:%2;width:%3;height:%4;%5%6\"></div>\n")
                         .arg(pt(r.left()), pt(r.top()), pt(r.width()), pt(r.height()),
                              it.penWidth > 0 ? QString("border:%1 solid %2;").arg(pt(it.penWidth), it.color.name()) : QString(),
                              it.fill.isValid() ? QString("background:%1;").arg(it.fill.name()) : QString());
                break;
            case PageItem::Kind::Picture:
                h += QString("<img alt=\"\" style=\"position:absolute;left:%1;top:%2;width:%3;height:%4\" src=\"data:image/png;base64,%5\">\n")
                         .arg(pt(r.left()), pt(r.top()), pt(r.width()), pt(r.height()), QString::fromLatin1(pngOf(it.image).toBase64()));
                break;
            }
        }
        h += "</div>\n";
        put(out_, h.toUtf8());
    }

    void finish() override { put(out_, "</body>\n</html>\n"); }

private:
    QIODevice& out_;
};

// ---------------------------------------------------------------- flow documents (RTF, DOCX)

struct TabStop {
    Twips pos;
    Align align;
};

// Tab stops of a row relative to the left edge of the text, each item after a tab.
QList<TabStop> tabStops(const FlowRow& row, Twips left, QList<bool>* tabBefore)
{
    QList<TabStop> stops;
    Twips last = -1;
    for (const PageItem* it : row.items) {
        Twips pos = it->rect.left() - left;
        Align a = it->align;
        if (it->kind == PageItem::Kind::Picture) a = Align::Left;
        if (a == Align::Right) pos = it->rect.right() - left;
        else if (a == Align::Center) pos = it->rect.center().x() - left;
        if (stops.isEmpty() && a == Align::Left && pos <= 10) {
            *tabBefore << false;
            last = 0;
            continue;
        }
        pos = std::max(pos, last + 20);
        stops << TabStop{std::round(pos), a};
        *tabBefore << true;
        last = pos;
    }
    return stops;
}

// Rich text. Its font and colour tables come first and name everything the
// pages use, so the pages are written to a scratch file as they come and
// follow the tables once the last page has been seen.
class RtfWriter : public PageWriter {
public:
    RtfWriter(const PageSource& pages, QIODevice& out)
        : out_(out), pageSize_(paperFor(pages)), ext_(extentOnPaper(pages, pageSize_.width())), marginTop_(pages.marginTop()),
          marginBottom_(pages.marginBottom()), body_(scratchFile())
    {
    }

    void page(int pi, const Page& page) override
    {
        // The tables take each font and colour where it first comes, page by page.
        for (const PageItem& it : page.items)
            if (it.kind == PageItem::Kind::Text && !fonts_.contains(it.font.family)) fonts_ << it.font.family;
        const QList<FlowRow> rows = flowRows(page);
        for (const FlowRow& row : rows) {
            if (row.shade.isValid()) colorIndex(row.shade);
            for (const PageItem* it : row.items) colorIndex(flowTextColor(row, *it));
        }
        const Extent& ext = ext_;
        QString r;
        Twips prevBottom = marginTop_;
        bool firstOnPage = true;
        for (const FlowRow& row : rows) {
            const Twips before = std::max<Twips>(0, row.top - prevBottom);
            r += QString("\\pard\\plain%1\\sb%2\\sa0").arg(firstOnPage && pi > 0 ? "\\pagebb" : "").arg(qRound(before));
            if (row.shade.isValid()) r += QString("\\cbpat%1").arg(colorIndex(row.shade));
            firstOnPage = false;
            if (row.rule) {
                const Twips a = std::min(row.rule->rect.left(), row.rule->rect.right()) - ext.left;
                const Twips b = std::max(row.rule->rect.left(), row.rule->rect.right()) - ext.left;
                r += QString("\\li%1\\ri%2\\sl-20\\slmult0\\brdrb\\brdrs\\brdrw%3\\brsp0\\fs2 \\par\n")
                         .arg(qRound(std::max<Twips>(0, a)))
                         .arg(qRound(std::max<Twips>(0, (ext.right - ext.left) - b)))
                         .arg(std::clamp(qRound(row.rule->penWidth), 2, 75));
                prevBottom = row.top + 20;
                continue;
            }
            const bool hasPicture = std::any_of(row.items.begin(), row.items.end(), [](const PageItem* i) { return i->kind == PageItem::Kind::Picture; });
            if (!hasPicture) r += QString("\\sl-%1\\slmult0").arg(qRound(row.height));
            QList<bool> tabBefore;
            const QList<TabStop> stops = tabStops(row, ext.left, &tabBefore);
            for (const TabStop& s : stops)
                r += QString("%1\\tx%2").arg(s.align == Align::Right ? "\\tqr" : s.align == Align::Center ? "\\tqc" : "").arg(qRound(s.pos));
            r += ' ';
            for (int i = 0; i < row.items.size(); ++i) {
                const PageItem* it = row.items[i];
                if (tabBefore.value(i)) r += "\\tab ";
                if (it->kind == PageItem::Kind::Picture) {
                    const QByteArray png = pngOf(it->image);
                    r += QString("{\\pict\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                             .arg(it->image.width())
                             .arg(it->image.height())
                             .arg(qRound(it->rect.width()))
                             .arg(qRound(it->rect.height()));
                    r += QString::fromLatin1(png.toHex()) + "}";
                    continue;
                }
                r += QString("{\\f%1\\cf%7\\fs%2%3%4%5 %6}")
                         .arg(fonts_.indexOf(it->font.family))
                         .arg(qRound(it->font.size * 2))
                         .arg(it->font.bold ? "\\b" : "")
                         .arg(it->font.italic ? "\\i" : "")
                         .arg(it->font.underline ? "\\ul" : "")
                         .arg(platform::filetext::rtfText(it->text))
                         .arg(colorIndex(flowTextColor(row, *it)));
            }
            r += "\\par\n";
            prevBottom = row.top + row.height;
        }
        if (firstOnPage && pi > 0) r += "\\pard\\plain\\pagebb\\par\n";
        put(*body_, r.toLatin1());
    }

    void finish() override
    {
        if (fonts_.isEmpty()) fonts_ << "Liberation Sans";
        const bool landscape = pageSize_.width() > pageSize_.height();
        QString r = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i) r += QString("{\\f%1\\fswiss %2;}").arg(i).arg(platform::filetext::rtfText(fonts_[i]));
        r += "}\n{\\colortbl;";
        for (QRgb c : colors_) r += QString("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        r += "}\n";
        r += QString("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
                 .arg(qRound(pageSize_.width()))
                 .arg(qRound(pageSize_.height()))
                 .arg(qRound(ext_.left))
                 .arg(qRound(std::max<Twips>(0, pageSize_.width() - ext_.right)))
                 .arg(qRound(marginTop_))
                 .arg(qRound(std::min<Twips>(marginBottom_, 360)))
                 .arg(landscape ? "\\landscape" : "");
        put(out_, r.toLatin1());
        copyInto(*body_, 0, body_->pos(), out_);
        put(out_, "}\n");
    }

private:
    int colorIndex(const QColor& c)
    {
        const QRgb v = c.rgb() | 0xff000000;
        if (!colors_.contains(v)) colors_ << v;
        return int(colors_.indexOf(v)) + 1;
    }

    QIODevice& out_;
    // The paper (the region's, or a label sheet's own), then where the text lies across it.
    const QSizeF pageSize_;
    const Extent ext_;
    const Twips marginTop_, marginBottom_;
    std::unique_ptr<QTemporaryFile> body_;
    QStringList fonts_;
    QList<QRgb> colors_{qRgb(0, 0, 0)};
};

// ---------------------------------------------------------------- DOCX

// A run's text in a Word document: a line break and a tab are elements of
// the run between pieces of its text.
QString wordText(const QString& s)
{
    return platform::filetext::xmlText(s, u"</w:t><w:br/><w:t xml:space=\"preserve\">", u"</w:t><w:tab/><w:t xml:space=\"preserve\">");
}
QString wordValue(const QString& s) { return platform::filetext::xmlText(s, u" ", u" "); }

// A Word document: the document part goes into the package as the pages
// come; the pictures wait in a scratch file, as their part follows it.
class DocxWriter : public PageWriter {
public:
    DocxWriter(const PageSource& pages, QIODevice& out)
        : zip_(out), pageSize_(paperFor(pages)), ext_(extentOnPaper(pages, pageSize_.width())), marginTop_(pages.marginTop()),
          marginBottom_(pages.marginBottom()), pictures_(scratchFile())
    {
        zip_.add("[Content_Types].xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                 "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                 "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                 "<Override PartName=\"/word/document.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
                 "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
                 "</Types>\n");
        zip_.add("_rels/.rels",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                 "Target=\"word/document.xml\"/>"
                 "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
                 "Target=\"docProps/core.xml\"/>"
                 "</Relationships>\n");
        zip_.add("docProps/core.xml",
                 ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                  "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>"
                  + wordValue(pages.title()) + "</dc:title><dc:creator>Dictalyne</dc:creator></cp:coreProperties>\n").toUtf8());
        zip_.begin("word/document.xml");
        zip_.put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                 "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                 "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                 "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                 "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                 "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">\n<w:body>\n");
    }

    void page(int pi, const Page& page) override
    {
        const Extent& ext = ext_;
        QString body;
        Twips prevBottom = marginTop_;
        bool firstOnPage = true;
        for (const FlowRow& row : flowRows(page)) {
            const Twips before = std::max<Twips>(0, row.top - prevBottom);
            QString ppr = firstOnPage && pi > 0 ? "<w:pageBreakBefore/>" : "";
            firstOnPage = false;
            if (row.rule) {
                const Twips a = std::min(row.rule->rect.left(), row.rule->rect.right()) - ext.left;
                const Twips b = std::max(row.rule->rect.left(), row.rule->rect.right()) - ext.left;
                ppr += QString("<w:pBdr><w:bottom w:val=\"single\" w:sz=\"%1\" w:space=\"0\" w:color=\"000000\"/></w:pBdr>"
                               "<w:spacing w:before=\"%2\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"
                               "<w:ind w:left=\"%3\" w:right=\"%4\"/>")
                           .arg(std::clamp(qRound(row.rule->penWidth * 8 / 20.0), 2, 96))
                           .arg(qRound(before))
                           .arg(qRound(std::max<Twips>(0, a)))
                           .arg(qRound(std::max<Twips>(0, (ext.right - ext.left) - b)));
                body += "<w:p><w:pPr>" + ppr + "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr></w:p>\n";
                prevBottom = row.top + 20;
                continue;
            }
            QList<bool> tabBefore;
            const QList<TabStop> stops = tabStops(row, ext.left, &tabBefore);
            if (row.shade.isValid())
                ppr += QString("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"%1\"/>").arg(row.shade.name().mid(1).toUpper());
            if (!stops.isEmpty()) {
                ppr += "<w:tabs>";
                for (const TabStop& s : stops)
                    ppr += QString("<w:tab w:val=\"%1\" w:pos=\"%2\"/>")
                               .arg(s.align == Align::Right ? "right" : s.align == Align::Center ? "center" : "left")
                               .arg(qRound(s.pos));
                ppr += "</w:tabs>";
            }
            const bool hasPicture = std::any_of(row.items.begin(), row.items.end(), [](const PageItem* i) { return i->kind == PageItem::Kind::Picture; });
            ppr += QString("<w:spacing w:before=\"%1\" w:after=\"0\" w:line=\"%2\" w:lineRule=\"%3\"/>")
                       .arg(qRound(before))
                       .arg(hasPicture ? 240 : qRound(row.height))
                       .arg(hasPicture ? "auto" : "exact");
            QString runs;
            for (int i = 0; i < row.items.size(); ++i) {
                const PageItem* it = row.items[i];
                if (tabBefore.value(i)) runs += "<w:r><w:tab/></w:r>";
                if (it->kind == PageItem::Kind::Picture) {
                    keepImage(pngOf(it->image));
                    const int n = int(kept_.size());
                    const qint64 cx = qint64(it->rect.width() * 635), cy = qint64(it->rect.height() * 635);
                    runs += QString("<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
                                    "<wp:extent cx=\"%1\" cy=\"%2\"/><wp:docPr id=\"%3\" name=\"Picture %3\"/>"
                                    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                                    "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"%3\" name=\"image%3.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
                                    "<pic:blipFill><a:blip r:embed=\"rIdImage%3\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
                                    "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"%1\" cy=\"%2\"/></a:xfrm>"
                                    "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
                                    "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
                                .arg(cx)
                                .arg(cy)
                                .arg(n);
                    continue;
                }
                // Run properties in the order the schema requires.
                runs += QString("<w:r><w:rPr><w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>%2%3<w:color w:val=\"%4\"/>"
                                "<w:sz w:val=\"%5\"/>%6</w:rPr><w:t xml:space=\"preserve\">%7</w:t></w:r>")
                            .arg(wordValue(it->font.family), it->font.bold ? "<w:b/>" : "", it->font.italic ? "<w:i/>" : "",
                                 flowTextColor(row, *it).name().mid(1).toUpper())
                            .arg(qRound(it->font.size * 2))
                            .arg(it->font.underline ? "<w:u w:val=\"single\"/>" : "", wordText(it->text));
            }
            body += "<w:p><w:pPr>" + ppr + "</w:pPr>" + runs + "</w:p>\n";
            prevBottom = row.top + row.height;
        }
        if (firstOnPage && pi > 0) body += "<w:p><w:pPr><w:pageBreakBefore/></w:pPr></w:p>\n";
        zip_.put(body.toUtf8());
    }

    void finish() override
    {
        const bool landscape = pageSize_.width() > pageSize_.height();
        const QString sect = QString("<w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"%3/>"
                                     "<w:pgMar w:top=\"%4\" w:right=\"%5\" w:bottom=\"%6\" w:left=\"%7\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/>"
                                     "</w:sectPr>")
                                 .arg(qRound(pageSize_.width()))
                                 .arg(qRound(pageSize_.height()))
                                 .arg(landscape ? " w:orient=\"landscape\"" : "")
                                 .arg(qRound(marginTop_))
                                 .arg(qRound(std::max<Twips>(0, pageSize_.width() - ext_.right)))
                                 .arg(qRound(std::min<Twips>(marginBottom_, 360)))
                                 .arg(qRound(ext_.left));
        zip_.put((sect + "</w:body>\n</w:document>\n").toUtf8());
        zip_.end();

        QString rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        for (int i = 1; i <= kept_.size(); ++i)
            rels += QString("<Relationship Id=\"rIdImage%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                            "Target=\"media/image%1.png\"/>").arg(i);
        rels += "</Relationships>\n";
        zip_.add("word/_rels/document.xml.rels", rels.toUtf8());
        for (int i = 0; i < kept_.size(); ++i) {
            const Image& im = kept_[i];
            zip_.addStored(QString("word/media/image%1.png").arg(i + 1), *pictures_, im.at, im.size, im.crc);
        }
        zip_.finish();
    }

private:
    struct Image { qint64 at; quint32 size; quint32 crc; };
    void keepImage(const QByteArray& png)
    {
        kept_ << Image{pictures_->pos(), quint32(png.size()), crc32Of(png)};
        reports::put(*pictures_, png);
    }

    ZipWriter zip_;
    // The paper (the region's, or a label sheet's own), then where the text lies across it.
    const QSizeF pageSize_;
    const Extent ext_;
    const Twips marginTop_, marginBottom_;
    std::unique_ptr<QTemporaryFile> pictures_;
    QList<Image> kept_;
};

std::unique_ptr<PageWriter> writerFor(ExportType type, const PageSource& pages, QIODevice& out)
{
    switch (type) {
    case ExportType::Text: return std::make_unique<TextWriter>(pages, out);
    case ExportType::RichText: return std::make_unique<RtfWriter>(pages, out);
    case ExportType::WordDocument: return std::make_unique<DocxWriter>(pages, out);
    case ExportType::Html: return std::make_unique<HtmlWriter>(pages, out);
    case ExportType::Pdf: break;
    }
    throw ReportError(err::ExportFailed, "A PDF file is drawn, not written as text.");
}

// Writes every page in turn; false when `progress` stopped it.
bool writePages(const PageSource& pages, ExportType type, QIODevice& out, const RunProgress& progress)
{
    const std::unique_ptr<PageWriter> writer = writerFor(type, pages, out);
    const int count = pages.pageCount();
    for (int i = 0; i < count; ++i) {
        if (progress && !progress(i + 1, count)) return false;
        writer->page(i, pages.page(i));
    }
    writer->finish();
    return true;
}

QByteArray bytesOf(const ReportDocument& doc, ExportType type)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    writePages(DocumentPages::viewOf(doc), type, buffer, {});
    buffer.close();
    return bytes;
}

} // namespace

QString exportText(const ReportDocument& doc) { return QString::fromUtf8(bytesOf(doc, ExportType::Text)); }
QByteArray exportRtf(const ReportDocument& doc) { return bytesOf(doc, ExportType::RichText); }
QString exportHtml(const ReportDocument& doc) { return QString::fromUtf8(bytesOf(doc, ExportType::Html)); }
QByteArray exportDocx(const ReportDocument& doc) { return bytesOf(doc, ExportType::WordDocument); }

// ---------------------------------------------------------------- files

bool exportPages(const PageSource& pages, ExportType type, const QString& path, const RunProgress& progress)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (path.trimmed().isEmpty()) throw ReportError(err::ExportFailed, "No export file has been named.");
    if (type == ExportType::Pdf) return writePdf(pages, path, progress);
    // The file takes the export's name only when it is whole: a stopped or
    // failed export leaves no part of itself, and a file of that name as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw ReportError(err::ExportFailed, QString("The file %1 cannot be written: %2").arg(shown, f.errorString()));
    try {
        if (!writePages(pages, type, f, progress)) {
            f.cancelWriting();
            return false;
        }
    } catch (const ReportError& e) {
        f.cancelWriting();
        throw ReportError(err::ExportFailed, QString("The file %1 cannot be written: %2").arg(shown, e.text()));
    }
    if (!f.commit())
        throw ReportError(err::ExportFailed, QString("The file %1 cannot be written: %2").arg(shown, f.errorString()));
    return true;
}

void exportDocument(const ReportDocument& doc, ExportType type, const QString& path)
{
    exportPages(DocumentPages::viewOf(doc), type, path);
}

} // namespace reports
