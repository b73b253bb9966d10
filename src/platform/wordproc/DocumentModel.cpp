/*
 * Joins a paragraph's runs into one string, and packs a whole document model into a flat byte
 * buffer and unpacks it again. The buffer holds no field names or offsets, so Writer and Reader
 * must handle the same fields in the same order and at the same widths: a field added to one side
 * needs the same change on the other. serialize() drives one Writer and deserialize() one Reader,
 * each building its font list as it goes. A failed read does not stop the walk at once: it sets a
 * flag that deserialize() tests at the end.
 */
#include "platform/wordproc/DocumentModel.h"

#include <cstring>
#include <type_traits>

namespace wordproc {

// Run texts are joined in order with nothing between them. Note reference marks are therefore part
// of the result.
QString Paragraph::text() const
{
    QString s;
    for (const Run &r : runs)
        s += r.text;
    return s;
}

namespace {

// The model travels between two processes of one program on one machine, so
// numbers go in the machine's own byte order. Writing and reading are plain
// copies into and out of one buffer: the hand-over runs for every document
// counted, so it must cost little next to reading the file.
constexpr quint32 kMagic = 0x57504D37; // "WPM7"
// Sanity bound for a model read back from a worker: a damaged stream must
// not make the reader allocate without limit.
constexpr quint32 kMaxCount = 50'000'000;

class Writer {
public:
    // T is taken from the argument, so callers cast to a fixed-width type and Reader must ask for
    // that same type: put(qint32(v)) pairs with get<qint32>(). The bytes are copied because a
    // value may land at an unaligned offset.
    template <typename T>
    void put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const auto at = out.size();
        out.resize(at + qsizetype(sizeof v));
        std::memcpy(out.data() + at, &v, sizeof v);
    }
    void count(size_t n) { put(quint32(n)); }
    void text(const QString &s)
    {
        // The count is in UTF-16 units, not bytes: "abc" takes 4 bytes for the count 3 and then 6
        // bytes of text, with no terminator.
        count(size_t(s.size()));
        out.append(reinterpret_cast<const char *>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    // Font names repeat on every run: each is written once and then named
    // by its place in the order of first use.
    void font(const QString &name)
    {
        for (size_t i = 0; i < fonts.size(); ++i)
            if (fonts[i] == name) {
                put(quint32(i));
                return;
            }
        // A number equal to the list's size announces a new name, whose text follows. The first
        // font is written as 0 and its text, the same font again as 0 alone, and a second font as
        // 1 and its text.
        put(quint32(fonts.size()));
        fonts.push_back(name);
        text(name);
    }
    void format(const CharFormat &f)
    {
        font(f.font);
        put(f.size);
        // Eight flags share one byte, and Reader::format() must test the same bits. Bold and
        // strike together give 1 + 16 = 17.
        put(quint8(quint8(f.bold) | quint8(f.italic) << 1 | quint8(f.smallCaps) << 2 | quint8(f.caps) << 3
                   | quint8(f.strike) << 4 | quint8(f.doubleStrike) << 5 | quint8(f.hidden) << 6 | quint8(f.deleted) << 7));
        put(quint8(f.position));
        put(qint32(f.underline));
        put(qint32(f.spacing));
    }
    void paragraph(const Paragraph &p)
    {
        count(p.runs.size());
        for (const Run &r : p.runs) {
            text(r.text);
            put(quint8(r.kind));
            format(r.format);
            // The size is written for pictures alone, so Reader must know the kind before it can
            // tell whether these eight bytes are there.
            if (r.kind == Run::Kind::Picture) {
                put(qint32(r.width));
                put(qint32(r.height));
            }
        }
        const ParagraphFormat &f = p.format;
        put(quint8(f.alignment));
        // These five share one type, so a change of order here without the same change in Reader
        // would swap values with no error raised.
        for (int v : {f.leftIndent, f.rightIndent, f.firstLineIndent, f.spaceBefore, f.spaceAfter})
            put(qint32(v));
        put(quint8(f.lineSpacing.rule));
        put(qint32(f.lineSpacing.value));
        put(quint8(f.pageBreakBefore));
        count(f.tabs.size());
        for (const TabStop &t : f.tabs) {
            put(qint32(t.position));
            put(quint8(t.kind));
        }
        format(p.markFormat);
        text(p.label.text);
        put(quint8(p.label.follow));
        format(p.label.format);
        put(qint32(p.section));
        put(qint32(p.nestedWidth));
        put(qint32(p.nestedRow));
        put(qint32(p.nestedCell));
        put(qint32(p.nestedDepth));
    }
    void blocks(const std::vector<Block> &blocks)
    {
        count(blocks.size());
        for (const Block &b : blocks) {
            put(quint8(b.kind));
            if (b.kind == Block::Kind::Paragraph) {
                paragraph(b.paragraph);
                continue;
            }
            count(b.table.rows.size());
            for (const Row &row : b.table.rows) {
                format(row.endFormat);
                put(quint8(row.cantSplit));
                count(row.cells.size());
                for (const Cell &c : row.cells) {
                    put(qint32(c.width));
                    // Bit 0 is `merged` and bit 1 `mergedAbove`. Reader takes any nonzero byte as
                    // merged, so 2 alone comes back with both flags set.
                    put(quint8(quint8(c.merged) | quint8(c.mergedAbove) << 1));
                    count(c.paragraphs.size());
                    for (const Paragraph &p : c.paragraphs)
                        paragraph(p);
                }
            }
        }
    }
    void notes(const std::vector<Note> &notes)
    {
        count(notes.size());
        for (const Note &n : notes)
            blocks(n.blocks);
    }

    QByteArray out;
    // Names in order of first use. The list runs on through the body, the notes and the headers,
    // so a font first met in the body is only a number in a footnote.
    std::vector<QString> fonts;
};

// Reads what Writer wrote. Any read past the end, count larger than what is
// left, or value out of its range marks the whole model damaged.
class Reader {
public:
    // Keeps pointers into the caller's buffer, which must stay alive while reading goes on. Texts
    // are copied out, so the finished model does not depend on it.
    Reader(const char *data, qsizetype size) : at(data), end(data + size) {}

    template <typename T>
    T get()
    {
        T v{};
        // A value that does not fit in what is left gives zero and moves `at` to the end, so every
        // later get() fails too and callers need not check each read.
        if (end - at < qsizetype(sizeof v)) {
            bad = true;
            at = end;
            return v;
        }
        std::memcpy(&v, at, sizeof v);
        at += sizeof v;
        return v;
    }
    // Every element takes at least one byte, so a count larger than what is
    // left of the stream is damage, not a reason to allocate.
    quint32 count()
    {
        const quint32 n = get<quint32>();
        if (n > kMaxCount || qint64(n) > end - at) {
            bad = true;
            at = end;
            // Zero leaves the caller with an empty list, so its loop does not run on a damaged
            // count.
            return 0;
        }
        return n;
    }
    QString text()
    {
        const quint32 n = count();
        const qsizetype bytes = qsizetype(n) * qsizetype(sizeof(QChar));
        // count() has compared units with bytes, and a unit takes two. With 10 bytes left a count
        // of 6 passes there, but its 12 bytes are refused here.
        if (end - at < bytes) {
            bad = true;
            at = end;
            return QString();
        }
        QString s(qsizetype(n), Qt::Uninitialized);
        std::memcpy(s.data(), at, size_t(bytes));
        at += bytes;
        return s;
    }
    QString font()
    {
        const quint32 i = get<quint32>();
        if (i < fonts.size())
            return fonts[i];        // shared, not copied
        // Only the next unused number may bring a new name; a higher one would leave a gap in the
        // list. The position stays where it is here, so `bad` alone records this damage.
        if (i != fonts.size()) {
            bad = true;
            return QString();
        }
        fonts.push_back(text());
        return fonts.back();
    }
    template <typename E>
    E pick(quint8 v, quint8 last, E otherwise)
    {
        // A number above `last` becomes `otherwise` without setting `bad`. `last` must grow when
        // an enumerator is added, or the new value would be read as the default.
        return v <= last ? E(v) : otherwise;
    }
    void format(CharFormat &f)
    {
        f.font = font();
        f.size = get<double>();
        const quint8 b = get<quint8>();
        f.bold = b & 1;
        f.italic = b & 2;
        f.smallCaps = b & 4;
        f.caps = b & 8;
        f.strike = b & 16;
        f.doubleStrike = b & 32;
        f.hidden = b & 64;
        f.deleted = b & 128;
        f.position = pick(get<quint8>(), 2, VerticalPosition::Normal);
        f.underline = get<qint32>();
        f.spacing = get<qint32>();
    }
    void paragraph(Paragraph &p)
    {
        p.runs.resize(count());
        for (Run &r : p.runs) {
            r.text = text();
            r.kind = pick(get<quint8>(), 2, Run::Kind::Text);
            format(r.format);
            // Other kinds have no size in the stream, and their width and height keep what the
            // element already held.
            if (r.kind == Run::Kind::Picture) {
                r.width = get<qint32>();
                r.height = get<qint32>();
            }
        }
        ParagraphFormat &f = p.format;
        f.alignment = pick(get<quint8>(), 3, Alignment::Left);
        for (int *v : {&f.leftIndent, &f.rightIndent, &f.firstLineIndent, &f.spaceBefore, &f.spaceAfter})
            *v = get<qint32>();
        f.lineSpacing.rule = pick(get<quint8>(), 2, LineSpacing::Rule::Multiple);
        f.lineSpacing.value = get<qint32>();
        f.pageBreakBefore = get<quint8>() != 0;
        f.tabs.resize(count());
        for (TabStop &t : f.tabs) {
            t.position = get<qint32>();
            t.kind = pick(get<quint8>(), 4, TabStop::Kind::Left);
        }
        format(p.markFormat);
        p.label.text = text();
        p.label.follow = pick(get<quint8>(), 2, ListLabel::Follow::Nothing);
        format(p.label.format);
        p.section = get<qint32>();
        p.nestedWidth = get<qint32>();
        p.nestedRow = get<qint32>();
        p.nestedCell = get<qint32>();
        p.nestedDepth = get<qint32>();
    }
    void blocks(std::vector<Block> &blocks)
    {
        blocks.resize(count());
        for (Block &b : blocks) {
            // Once a read has failed, the blocks still to come would be filled from nothing but
            // zeros, so the walk ends here.
            if (bad)
                return;
            // Zero means a paragraph, and any other value is read as a table.
            if (get<quint8>() == 0) {
                b.kind = Block::Kind::Paragraph;
                paragraph(b.paragraph);
                continue;
            }
            b.kind = Block::Kind::Table;
            b.table.rows.resize(count());
            for (Row &row : b.table.rows) {
                format(row.endFormat);
                row.cantSplit = get<quint8>() != 0;
                row.cells.resize(count());
                for (Cell &c : row.cells) {
                    c.width = get<qint32>();
                    const quint8 merged = get<quint8>();
                    c.merged = merged != 0;
                    c.mergedAbove = merged & 2;
                    c.paragraphs.resize(count());
                    for (Paragraph &p : c.paragraphs)
                        paragraph(p);
                }
            }
        }
    }
    void notes(std::vector<Note> &notes)
    {
        notes.resize(count());
        for (Note &n : notes)
            blocks(n.blocks);
    }

    const char *at;
    const char *const end;
    // Once set it is not cleared, so one test after the whole walk is enough.
    bool bad = false;
    std::vector<QString> fonts;
};

} // namespace

QByteArray DocumentModel::serialize() const
{
    Writer w;
    // Room for small models up front; put() grows the buffer a few bytes at a time and would
    // otherwise reallocate often at the start.
    w.out.reserve(16384);
    w.put(kMagic);
    w.text(format);
    w.put(qint32(defaultTabWidth));
    w.count(sections.size());
    // Thirteen 32-bit numbers for each section. `newPage` goes ninth, as an int, which is why
    // deserialize() reads eight, then that one, then four.
    for (const Section &sec : sections)
        for (int v : {sec.pageWidth, sec.pageHeight, sec.marginLeft, sec.marginRight, sec.marginTop,
                      sec.marginBottom, sec.columns, sec.columnSpacing, int(sec.newPage), sec.headerTop,
                      sec.footerBottom, sec.header, sec.footer})
            w.put(qint32(v));
    w.blocks(body);
    w.notes(footnotes);
    w.notes(endnotes);
    w.notes(headers);
    w.count(fonts.size());
    // The declared names are written out in full and do not enter the Writer's own font list.
    for (const FontDeclaration &f : fonts) {
        w.text(f.name);
        w.text(f.alternate);
        w.put(quint8(f.kind));
        w.put(quint8(f.fixedPitch));
    }
    return w.out;
}

bool DocumentModel::deserialize(const QByteArray &data, DocumentModel &out)
{
    return deserialize(data.constData(), data.size(), out);
}

bool DocumentModel::deserialize(const char *data, qsizetype size, DocumentModel &out)
{
    Reader r(data, size);
    // A buffer too short for the mark reads as zero and fails here as well, before `out` is
    // touched. Any later failure leaves `out` partly filled, so it is to be used only when the
    // result is true.
    if (r.get<quint32>() != kMagic || r.bad)
        return false;
    out.format = r.text();
    out.defaultTabWidth = r.get<qint32>();
    out.sections.resize(r.count());
    for (Section &sec : out.sections) {
        for (int *v : {&sec.pageWidth, &sec.pageHeight, &sec.marginLeft, &sec.marginRight, &sec.marginTop,
                       &sec.marginBottom, &sec.columns, &sec.columnSpacing})
            *v = r.get<qint32>();
        sec.newPage = r.get<qint32>() != 0;
        for (int *v : {&sec.headerTop, &sec.footerBottom, &sec.header, &sec.footer})
            *v = r.get<qint32>();
    }
    // Body, footnotes, endnotes and headers must be read in the order written, because font
    // numbers refer to names met earlier in the stream.
    r.blocks(out.body);
    r.notes(out.footnotes);
    r.notes(out.endnotes);
    r.notes(out.headers);
    out.fonts.resize(r.count());
    for (FontDeclaration &f : out.fonts) {
        f.name = r.text();
        f.alternate = r.text();
        const quint8 kind = r.get<quint8>();
        f.kind = kind <= 5 ? FontDeclaration::Kind(kind) : FontDeclaration::Kind::Unknown;
        f.fixedPitch = r.get<quint8>() != 0;
    }
    // A stream may hold no sections. One default section then gives paragraphs with section index
    // 0 something to refer to.
    if (out.sections.empty())
        out.sections.push_back(Section{});
    // Both tests are needed: a truncated stream also ends with `at` at the end, but with `bad`
    // set, while bytes left over show that the two sides disagree on the layout.
    return !r.bad && r.at == r.end;
}

} // namespace wordproc
