#include "platform/wordproc/DocumentModel.h"

#include <QDataStream>
#include <QIODevice>

namespace wordproc {

QString Paragraph::text() const
{
    QString s;
    for (const Run &r : runs)
        s += r.text;
    return s;
}

namespace {

constexpr quint32 kMagic = 0x57504D32; // "WPM2"
// Sanity bounds for a model read back from a worker: a damaged stream must
// not make the reader allocate without limit.
constexpr quint32 kMaxCount = 50'000'000;

void put(QDataStream &s, const CharFormat &f)
{
    s << f.font << f.size << quint8(f.bold) << quint8(f.italic) << quint8(f.smallCaps) << quint8(f.caps)
      << quint8(f.strike) << quint8(f.doubleStrike) << quint8(quint8(f.hidden) | quint8(f.deleted) << 1) << quint8(f.position) << qint32(f.underline)
      << qint32(f.spacing);
}

void get(QDataStream &s, CharFormat &f)
{
    quint8 b, i, sc, c, st, ds, h, pos;
    qint32 ul, sp;
    s >> f.font >> f.size >> b >> i >> sc >> c >> st >> ds >> h >> pos >> ul >> sp;
    f.spacing = sp;
    f.bold = b; f.italic = i; f.smallCaps = sc; f.caps = c; f.strike = st; f.doubleStrike = ds; f.hidden = h & 1; f.deleted = (h & 2) != 0;
    f.position = pos <= 2 ? VerticalPosition(pos) : VerticalPosition::Normal;
    f.underline = ul;
}

// Every element takes at least one byte, so a count larger than what is
// left of the stream is damage, not a reason to allocate.
bool getCount(QDataStream &s, quint32 &n)
{
    s >> n;
    if (s.status() != QDataStream::Ok || n > kMaxCount)
        return false;
    const QIODevice *d = s.device();
    return !d || qint64(n) <= d->bytesAvailable();
}

void put(QDataStream &s, const Paragraph &p)
{
    s << quint32(p.runs.size());
    for (const Run &r : p.runs) {
        s << r.text << quint8(r.kind);
        put(s, r.format);
    }
    const ParagraphFormat &f = p.format;
    s << quint8(f.alignment) << qint32(f.leftIndent) << qint32(f.rightIndent) << qint32(f.firstLineIndent)
      << qint32(f.spaceBefore) << qint32(f.spaceAfter) << quint8(f.lineSpacing.rule) << qint32(f.lineSpacing.value)
      << quint8(f.pageBreakBefore) << quint32(f.tabs.size());
    for (const TabStop &t : f.tabs)
        s << qint32(t.position) << quint8(t.kind);
    put(s, p.markFormat);
    s << p.label.text << quint8(p.label.follow);
    put(s, p.label.format);
    s << qint32(p.section) << qint32(p.nestedWidth);
}

bool get(QDataStream &s, Paragraph &p)
{
    quint32 n;
    if (!getCount(s, n))
        return false;
    p.runs.resize(n);
    for (Run &r : p.runs) {
        quint8 kind;
        s >> r.text >> kind;
        r.kind = kind == 1 ? Run::Kind::NoteReference : Run::Kind::Text;
        get(s, r.format);
    }
    ParagraphFormat &f = p.format;
    quint8 al, rule, pbb;
    qint32 l, r, fi, sb, sa, lv;
    s >> al >> l >> r >> fi >> sb >> sa >> rule >> lv >> pbb;
    f.alignment = al <= 3 ? Alignment(al) : Alignment::Left;
    f.leftIndent = l; f.rightIndent = r; f.firstLineIndent = fi; f.spaceBefore = sb; f.spaceAfter = sa;
    f.lineSpacing.rule = rule <= 2 ? LineSpacing::Rule(rule) : LineSpacing::Rule::Multiple;
    f.lineSpacing.value = lv;
    f.pageBreakBefore = pbb;
    if (!getCount(s, n))
        return false;
    f.tabs.resize(n);
    for (TabStop &t : f.tabs) {
        qint32 pos;
        quint8 kind;
        s >> pos >> kind;
        t.position = pos;
        t.kind = kind <= 4 ? TabStop::Kind(kind) : TabStop::Kind::Left;
    }
    get(s, p.markFormat);
    quint8 follow;
    s >> p.label.text >> follow;
    p.label.follow = follow <= 2 ? ListLabel::Follow(follow) : ListLabel::Follow::Nothing;
    get(s, p.label.format);
    qint32 sec, nested;
    s >> sec >> nested;
    p.section = sec;
    p.nestedWidth = nested;
    return s.status() == QDataStream::Ok;
}

void put(QDataStream &s, const std::vector<Block> &blocks)
{
    s << quint32(blocks.size());
    for (const Block &b : blocks) {
        s << quint8(b.kind);
        if (b.kind == Block::Kind::Paragraph) {
            put(s, b.paragraph);
            continue;
        }
        s << quint32(b.table.rows.size());
        for (const Row &row : b.table.rows) {
            put(s, row.endFormat);
            s << quint32(row.cells.size());
            for (const Cell &c : row.cells) {
                s << qint32(c.width) << quint8(c.merged) << quint32(c.paragraphs.size());
                for (const Paragraph &p : c.paragraphs)
                    put(s, p);
            }
        }
    }
}

bool get(QDataStream &s, std::vector<Block> &blocks)
{
    quint32 n;
    if (!getCount(s, n))
        return false;
    blocks.resize(n);
    for (Block &b : blocks) {
        quint8 kind;
        s >> kind;
        if (kind == 0) {
            b.kind = Block::Kind::Paragraph;
            if (!get(s, b.paragraph))
                return false;
            continue;
        }
        b.kind = Block::Kind::Table;
        quint32 rows;
        if (!getCount(s, rows))
            return false;
        b.table.rows.resize(rows);
        for (Row &row : b.table.rows) {
            get(s, row.endFormat);
            quint32 cells;
            if (!getCount(s, cells))
                return false;
            row.cells.resize(cells);
            for (Cell &c : row.cells) {
                qint32 w;
                quint8 merged;
                quint32 paras;
                s >> w >> merged;
                c.width = w;
                c.merged = merged != 0;
                if (!getCount(s, paras))
                    return false;
                c.paragraphs.resize(paras);
                for (Paragraph &p : c.paragraphs)
                    if (!get(s, p))
                        return false;
            }
        }
    }
    return s.status() == QDataStream::Ok;
}

void put(QDataStream &s, const std::vector<Note> &notes)
{
    s << quint32(notes.size());
    for (const Note &n : notes)
        put(s, n.blocks);
}

bool get(QDataStream &s, std::vector<Note> &notes)
{
    quint32 n;
    if (!getCount(s, n))
        return false;
    notes.resize(n);
    for (Note &note : notes)
        if (!get(s, note.blocks))
            return false;
    return true;
}

} // namespace

QByteArray DocumentModel::serialize() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << format << qint32(defaultTabWidth) << quint32(sections.size());
    for (const Section &sec : sections)
        s << qint32(sec.pageWidth) << qint32(sec.pageHeight) << qint32(sec.marginLeft) << qint32(sec.marginRight)
          << qint32(sec.marginTop) << qint32(sec.marginBottom) << qint32(sec.columns) << qint32(sec.columnSpacing);
    put(s, body);
    put(s, footnotes);
    put(s, endnotes);
    s << quint32(fonts.size());
    for (const FontDeclaration &f : fonts)
        s << f.name << f.alternate << quint8(f.kind) << quint8(f.fixedPitch);
    return out;
}

bool DocumentModel::deserialize(const QByteArray &data, DocumentModel &out)
{
    QDataStream s(data);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, nsec = 0;
    qint32 tab = 0;
    s >> magic;
    if (magic != kMagic)
        return false;
    s >> out.format >> tab;
    out.defaultTabWidth = tab;
    if (!getCount(s, nsec))
        return false;
    out.sections.resize(nsec);
    for (Section &sec : out.sections) {
        qint32 v[8];
        for (qint32 &x : v)
            s >> x;
        sec = Section{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    }
    if (!get(s, out.body) || !get(s, out.footnotes) || !get(s, out.endnotes))
        return false;
    quint32 nfonts = 0;
    if (!getCount(s, nfonts))
        return false;
    out.fonts.resize(nfonts);
    for (FontDeclaration &f : out.fonts) {
        quint8 kind, fixed;
        s >> f.name >> f.alternate >> kind >> fixed;
        f.kind = kind <= 5 ? FontDeclaration::Kind(kind) : FontDeclaration::Kind::Unknown;
        f.fixedPitch = fixed != 0;
    }
    if (out.sections.empty())
        out.sections.push_back(Section{});
    return s.status() == QDataStream::Ok && s.atEnd();
}

} // namespace wordproc
