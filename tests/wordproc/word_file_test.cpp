// The Word 97-2003 reader of our own: small documents built here byte by
// byte (a compound file holding a file header, a piece table, property
// pages, a style sheet, a font table and sections), the development corpus
// where it is present, and damaged copies of both.
#include "platform/wordproc/ByteView.h"
#include "platform/wordproc/CompoundFile.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Readers.h"
#include "support/Corpus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace wordproc;

namespace {

struct Bytes {
    QByteArray b;
    Bytes &u8(int v) { b.append(char(v & 0xFF)); return *this; }
    Bytes &u16(int v) { return u8(v).u8(v >> 8); }
    Bytes &u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bytes &raw(const QByteArray &v) { b.append(v); return *this; }
    Bytes &utf16(const QString &s) { for (QChar c : s) u16(c.unicode()); return *this; }
    Bytes &padTo(int size) { if (b.size() < size) b.append(QByteArray(size - b.size(), '\0')); return *this; }
    int size() const { return int(b.size()); }
};

QByteArray sprm(quint16 code, std::initializer_list<int> operand)
{
    Bytes s;
    s.u16(code);
    for (int v : operand)
        s.u8(v);
    return s.b;
}

// The end of a table row of three cells, 1140, 8154 and 993 twips wide with a
// gap of 37, carrying `margins`.
QByteArray threeCellRowEnd(const QByteArray &margins)
{
    const int a = 1140, b = a + 8154, c = b + 993;
    return sprm(0x2416, {1}) + sprm(0x2417, {1}) + sprm(0x9602, {37, 0})
           + sprm(0xD608, {3 * 2 + 2 + 2, 0, 3, 0, 0, a & 0xFF, a >> 8, b & 0xFF, b >> 8, c & 0xFF, c >> 8})
           + margins;
}

// A compound file holding `streams` (each stored in whole 512-byte sectors;
// the small-stream cutoff is 0, so none goes to the small sectors).
QByteArray compoundFile(const std::vector<std::pair<QString, QByteArray>> &streams)
{
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF;
    std::vector<quint32> fat{0xFFFFFFFD, kEnd};             // the table itself, the directory
    QByteArray body;
    std::vector<quint32> starts;
    for (const auto &[name, data] : streams) {
        const quint32 first = quint32(fat.size());
        const int sectors = std::max(1, int((data.size() + 511) / 512));
        for (int i = 0; i < sectors; ++i)
            fat.push_back(i + 1 < sectors ? first + quint32(i) + 1 : kEnd);
        starts.push_back(first);
        QByteArray padded = data;
        padded.append(QByteArray(sectors * 512 - data.size(), '\0'));
        body.append(padded);
    }
    Bytes header;
    header.raw(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)).padTo(24);
    header.u16(0x3E).u16(3).u16(0xFFFE).u16(9).u16(6).padTo(44);
    header.u32(1).u32(1).u32(0).u32(0).u32(kEnd).u32(0).u32(kEnd).u32(0);   // FAT count, directory, cutoff 0...
    header.u32(0);                                          // the table's sector
    while (header.size() < 512)
        header.u32(kFree);
    Bytes fatSector;
    for (quint32 v : fat)
        fatSector.u32(v);
    while (fatSector.size() < 512)
        fatSector.u32(kFree);
    Bytes dir;
    const auto entry = [&](const QString &name, int type, quint32 left, quint32 right, quint32 child, quint32 start,
                           quint32 size) {
        const int at = dir.size();
        dir.utf16(name).u16(0).padTo(at + 64);
        dir.u16(int(2 * (name.size() + 1))).u8(type).u8(1).u32(left).u32(right).u32(child).padTo(at + 116);
        dir.u32(start).u32(size).u32(0);
    };
    entry(QStringLiteral("Root Entry"), 5, kFree, kFree, streams.empty() ? kFree : 1, kEnd, 0);
    for (size_t i = 0; i < streams.size(); ++i)
        entry(streams[i].first, 2, kFree, i + 1 < streams.size() ? quint32(i + 2) : kFree, kFree, starts[i],
              quint32(streams[i].second.size()));
    dir.padTo(512);
    return header.b + fatSector.b + dir.b + body;
}

// A Word document: its paragraphs' text (8-bit), a property list per
// paragraph and a run of bold characters.
struct StyleSpec {
    QByteArray paragraphSprms, characterSprms;              // a paragraph style based on style 0
};

struct DocSpec {
    QByteArray text;                                        // paragraphs end in \r (or \a in tables)
    std::vector<QByteArray> paragraphSprms;                 // per run of paragraph properties, in order
    std::vector<int> paragraphStyles;                       // per run (0 where not given)
    std::vector<int> paragraphEnds;                         // where each run ends (default: after each mark)
    int paragraphOffset = 0;                                // shifts the runs' file positions
    std::vector<StyleSpec> styles;                          // styles 1, 2, ...
    bool list = false;                                      // one list: "1." at 720, hanging 360
    // The list's override changes its level anew: these indents, this start.
    QByteArray overrideIndents;
    int overrideStart = 1;
    QByteArray labelSprms;                                  // the list level's character properties (its number's)
    QByteArray data;                                        // the data stream (none when empty)
    int boldFrom = -1, boldTo = -1;                         // character positions
    QByteArray boldSprms = sprm(0x0835, {1});               // that run's properties (bold unless given)
    QByteArray properties;                                  // the document properties (none when empty)
    QString font = QStringLiteral("Arial");
    // Sections: where each ends (after its mark) and its properties (none
    // given: one section over the whole text).
    std::vector<std::pair<int, QByteArray>> sections;
    // The first section's header and footer (of its odd pages), each its
    // paragraphs and the mark that closes its story; their paragraphs take
    // `paragraphSprms` after the main text's.
    QByteArray header, footer;
};

QByteArray wordDocument(const DocSpec &spec)
{
    constexpr int kTextAt = 1536, kChpPage = 4, kPapPage = 5;
    // The table stream: style sheet, piece table, page tables, fonts, sections.
    Bytes table;
    std::map<int, std::pair<int, int>> places;
    const auto place = [&](int index, int start) { places[index] = {start, table.size() - start}; };
    int at = table.size();
    table.u16(18).u16(int(spec.styles.size()) + 1).u16(10).padTo(at + 20);     // a 10-byte base
    const auto addStyle = [&](int index, int base, const QByteArray &papx, const QByteArray &chpx) {
        Bytes style;
        style.u16(0).u16((base << 4) | 1).u16(2).u16(0).u16(0);    // paragraph style, two UPXs
        style.u16(6).utf16(QStringLiteral("Style%1").arg(index)).u16(0);
        style.u16(int(2 + papx.size())).u16(index).raw(papx);
        if (style.size() % 2)
            style.u8(0);
        style.u16(int(chpx.size())).raw(chpx);
        table.u16(style.size()).raw(style.b);
    };
    addStyle(0, 0xFFF, QByteArray(), QByteArray());
    for (size_t i = 0; i < spec.styles.size(); ++i)
        addStyle(int(i) + 1, 0, spec.styles[i].paragraphSprms, spec.styles[i].characterSprms);
    place(1, at);
    if (spec.list) {
        at = table.size();
        table.u16(1).u32(77).u32(0);
        for (int i = 0; i < 9; ++i)
            table.u16(0xFFF);
        table.u8(1).u8(0);                                  // a simple list
        place(73, at);
        // A level: start, number format, follow, sizes of its properties,
        // its paragraph and character properties, its number text ("<level 1>.").
        const auto level = [&](int start, const QByteArray &indents) {
            table.u32(quint32(start)).u8(0).u8(0).padTo(table.size() + 9).u8(0).u32(0).u32(0);
            table.u8(int(spec.labelSprms.size())).u8(int(indents.size())).u8(0).u8(0).raw(indents).raw(spec.labelSprms);
            table.u16(2).u16(0).u16('.');
        };
        level(1, sprm(0x840F, {0xD0, 0x02}) + sprm(0x8411, {0x98, 0xFE}));
        at = table.size();
        const bool changed = !spec.overrideIndents.isEmpty();
        table.u32(1).u32(77).u32(0).u32(0).u8(changed ? 1 : 0).u8(0).u8(0).u8(0);
        if (changed) {
            // its one changed level: start, level 0 given anew with its start
            table.u32(0xFFFFFFFF).u32(quint32(spec.overrideStart)).u8(0x30).u8(0).u8(0).u8(0);
            level(spec.overrideStart, spec.overrideIndents);
        }
        place(74, at);
    }
    at = table.size();
    // The main text, then the header stories and the mark that closes them.
    const bool stories = !spec.header.isEmpty() || !spec.footer.isEmpty();
    const QByteArray text = stories ? spec.text + spec.header + spec.footer + "\r" : spec.text;
    const int chars = int(text.size());
    const int mainChars = int(spec.text.size());
    table.u8(2).u32(16).u32(0).u32(quint32(chars)).u16(0).u32(quint32(kTextAt * 2) | 0x40000000u).u16(0);
    place(33, at);
    at = table.size();
    table.u32(kTextAt).u32(quint32(kTextAt + chars)).u32(kChpPage);
    place(12, at);
    at = table.size();
    table.u32(kTextAt).u32(quint32(kTextAt + chars)).u32(kPapPage);
    place(13, at);
    at = table.size();
    Bytes ffn;
    ffn.u8(0x24).u16(400).u8(0).u8(0).padTo(39).utf16(spec.font).u16(0);
    table.u16(1).u16(0).u8(ffn.size()).raw(ffn.b);
    place(15, at);
    // Each section's properties lie in the main stream, after the property pages.
    constexpr int kSectionsAt = (kPapPage + 1) * 512;
    QByteArray sectionProperties;
    at = table.size();
    if (spec.sections.empty()) {
        table.u32(0).u32(quint32(mainChars)).u16(0).u32(0xFFFFFFFF).u16(0).u32(0);
    } else {
        table.u32(0);
        for (const auto &section : spec.sections)
            table.u32(quint32(section.first));
        for (const auto &section : spec.sections) {
            table.u16(0).u32(quint32(kSectionsAt + sectionProperties.size())).u16(0).u32(0);
            sectionProperties += Bytes().u16(int(section.second.size())).raw(section.second).b;
        }
    }
    place(6, at);
    if (stories) {
        // Six separator stories (none), then the section's six: even and odd
        // header, even and odd footer, first page's header and footer.
        const quint32 h = quint32(spec.header.size()), f = h + quint32(spec.footer.size());
        at = table.size();
        for (const quint32 cp : {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, h, h, f, f, f})
            table.u32(cp);
        place(11, at);
    }
    if (!spec.properties.isEmpty()) {
        at = table.size();
        table.raw(spec.properties);
        place(31, at);
    }

    // The character page: one run, or three with the bold one between.
    Bytes chp;
    std::vector<std::pair<int, int>> runs;                  // [from, to) and 0/1 bold
    if (spec.boldFrom == 0) {
        runs = {{0, 1}, {spec.boldTo, 0}};
    } else if (spec.boldFrom > 0) {
        runs = {{0, 0}, {spec.boldFrom, 1}, {spec.boldTo, 0}};
    } else {
        runs = {{0, 0}};
    }
    QByteArray chpPage(512, '\0');
    const int crun = int(runs.size());
    const auto put32 = [](QByteArray &page, int offset, quint32 v) {
        for (int i = 0; i < 4; ++i)
            page[offset + i] = char((v >> (8 * i)) & 0xFF);
    };
    for (int i = 0; i < crun; ++i)
        put32(chpPage, 4 * i, quint32(kTextAt + runs[size_t(i)].first));
    put32(chpPage, 4 * crun, quint32(kTextAt + chars));
    const QByteArray &bold = spec.boldSprms;
    chpPage[500] = char(bold.size());
    chpPage.replace(501, bold.size(), bold);
    for (int i = 0; i < crun; ++i)
        chpPage[4 * (crun + 1) + i] = char(runs[size_t(i)].second ? 250 : 0);
    chpPage[511] = char(crun);

    // The paragraph page: a run per paragraph mark, or as given.
    QByteArray papPage(512, '\0');
    std::vector<int> ends = spec.paragraphEnds;
    for (int i = 0; i < chars && spec.paragraphEnds.empty(); ++i)
        if (text[i] == '\r' || text[i] == '\a')
            ends.push_back(i + 1);
    const int prun = int(ends.size());
    put32(papPage, 0, quint32(kTextAt + spec.paragraphOffset));
    int free = 510;
    for (int i = 0; i < prun; ++i) {
        put32(papPage, 4 * (i + 1), quint32(kTextAt + spec.paragraphOffset + ends[size_t(i)]));
        const int istd = size_t(i) < spec.paragraphStyles.size() ? spec.paragraphStyles[size_t(i)] : 0;
        QByteArray papx = Bytes().u16(istd).b
                          + (size_t(i) < spec.paragraphSprms.size() ? spec.paragraphSprms[size_t(i)] : QByteArray());
        if (papx.size() % 2)
            papx.append('\0');
        const int need = 2 + int(papx.size());
        free -= need + (need % 2);
        free &= ~1;
        papPage[free] = 0;
        papPage[free + 1] = char(papx.size() / 2);
        papPage.replace(free + 2, papx.size(), papx);
        papPage[4 * (prun + 1) + 13 * i] = char(free / 2);
    }
    papPage[511] = char(prun);

    Bytes main;
    main.u16(0xA5EC).u16(193).u16(0).u16(0).u16(0).u16(0x0200).padTo(32);
    main.u16(14).padTo(34 + 28).u16(22);
    const int lw = main.size();
    main.padTo(lw + 88);
    main.b.replace(lw + 12, 4, Bytes().u32(quint32(mainChars)).b);
    main.b.replace(lw + 20, 4, Bytes().u32(quint32(spec.header.size() + spec.footer.size())).b);
    main.u16(93);
    const int fcLcb = main.size();
    main.padTo(fcLcb + 93 * 8);
    for (const auto &[index, p] : places)
        main.b.replace(fcLcb + 8 * index, 8, Bytes().u32(quint32(p.first)).u32(quint32(p.second)).b);
    main.padTo(kTextAt).raw(text).padTo(kChpPage * 512).raw(chpPage).raw(papPage).raw(sectionProperties);
    std::vector<std::pair<QString, QByteArray>> streams{{QStringLiteral("WordDocument"), main.b},
                                                        {QStringLiteral("1Table"), table.b}};
    if (!spec.data.isEmpty())
        streams.emplace_back(QStringLiteral("Data"), spec.data);
    return compoundFile(streams);
}

QString paragraphText(const Paragraph &p)
{
    return p.text();
}

TEST(ByteView, RefusesReadsOutsideItself)
{
    const char data[4] = {1, 2, 3, 4};
    const ByteView v(data, 4);
    EXPECT_EQ(v.u32(0), 0x04030201u);
    EXPECT_EQ(v.u16(2), 0x0403);
    EXPECT_THROW(v.u16(3), MalformedFile);
    EXPECT_THROW(v.u8(4), MalformedFile);
    EXPECT_THROW(v.sub(2, 3), MalformedFile);
    EXPECT_THROW(v.u32(0xFFFFFFFFFFFFFFFFull), MalformedFile);
    EXPECT_EQ(v.clipped(3, 10).size(), 1u);
    EXPECT_TRUE(v.clipped(9, 1).empty());
}

TEST(CompoundFile, FindsStreamsUnderTheRoot)
{
    const QByteArray big(1500, 'x');
    const QByteArray file = compoundFile({{QStringLiteral("One"), QByteArray("abc")}, {QStringLiteral("Two"), big}});
    const CompoundFile cf(ByteView(file.constData(), size_t(file.size())));
    const auto one = cf.stream(QStringLiteral("One"));
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(one->data()), qsizetype(one->size())), QByteArray("abc"));
    const auto two = cf.stream(QStringLiteral("Two"));
    ASSERT_TRUE(two.has_value());
    EXPECT_EQ(two->size(), 1500u);
    EXPECT_FALSE(cf.stream(QStringLiteral("Three")).has_value());
}

TEST(CompoundFile, ScatteredStreamsReadAsStreamsInOnePiece)
{
    QByteArray content(1500, Qt::Uninitialized);
    for (int i = 0; i < content.size(); ++i)
        content[i] = char('a' + (i / 512) * 7 + i % 5);
    const QByteArray file = compoundFile({{QStringLiteral("One"), content}});
    // The stream's three sectors in order in the file: read in place.
    const CompoundFile inOrder(ByteView(file.constData(), size_t(file.size())));
    const auto whole = inOrder.stream(QStringLiteral("One"));
    ASSERT_TRUE(whole.has_value());
    EXPECT_FALSE(whole->isCopy());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(whole->data()), qsizetype(whole->size())), content);
    // Its second and third parts swapped in the file, the chain going
    // 2 -> 4 -> 3: the same bytes, gathered.
    QByteArray scattered = file;
    scattered.replace(512 + 4 * 2, 4, Bytes().u32(4).b);
    scattered.replace(512 + 4 * 4, 4, Bytes().u32(3).b);
    scattered.replace(512 + 4 * 3, 4, Bytes().u32(0xFFFFFFFE).b);
    const QByteArray third = file.mid(5 * 512, 512);
    scattered.replace(5 * 512, 512, file.mid(4 * 512, 512));
    scattered.replace(4 * 512, 512, third);
    const CompoundFile gathered(ByteView(scattered.constData(), size_t(scattered.size())));
    const auto read = gathered.stream(QStringLiteral("One"));
    ASSERT_TRUE(read.has_value());
    EXPECT_TRUE(read->isCopy());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(read->data()), qsizetype(read->size())), content);
}

TEST(CompoundFile, ChainsThatLeaveTheFileOrLoopAreRefused)
{
    QByteArray file = compoundFile({{QStringLiteral("One"), QByteArray(1500, 'x')}});
    // The stream's second sector points back at its first: a loop.
    QByteArray looped = file;
    looped.replace(512 + 4 * 3, 4, Bytes().u32(2).b);
    const CompoundFile cf(ByteView(looped.constData(), size_t(looped.size())));
    EXPECT_THROW(cf.stream(QStringLiteral("One")), MalformedFile);
    // Cut short: the stream's last sector is gone.
    const QByteArray cut = file.left(file.size() - 600);
    const CompoundFile shortFile(ByteView(cut.constData(), size_t(cut.size())));
    EXPECT_THROW(shortFile.stream(QStringLiteral("One")), MalformedFile);
}

TEST(WordFile, ReadsParagraphsRunsAndFonts)
{
    DocSpec spec;
    spec.text = "Hello world\rBold here\r";
    spec.boldFrom = 12;
    spec.boldTo = 16;
    spec.paragraphSprms = {sprm(0x2403, {1}), sprm(0x845E, {0xD0, 0x02})};    // centred; left indent 720
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 2u);
    EXPECT_EQ(paragraphText(m.body[0].paragraph), QStringLiteral("Hello world"));
    EXPECT_EQ(m.body[0].paragraph.format.alignment, Alignment::Center);
    const Paragraph &second = m.body[1].paragraph;
    EXPECT_EQ(paragraphText(second), QStringLiteral("Bold here"));
    EXPECT_EQ(second.format.leftIndent, 720);
    ASSERT_EQ(second.runs.size(), 2u);
    EXPECT_EQ(second.runs[0].text, QStringLiteral("Bold"));
    EXPECT_TRUE(second.runs[0].format.bold);
    EXPECT_FALSE(second.runs[1].format.bold);
    EXPECT_EQ(second.runs[0].format.font, QStringLiteral("Arial"));
    EXPECT_EQ(second.runs[0].format.size, 10.0);
    ASSERT_EQ(m.fonts.size(), 1u);
    EXPECT_EQ(m.fonts[0].name, QStringLiteral("Arial"));
    EXPECT_EQ(m.sections.size(), 1u);
    EXPECT_EQ(m.sections[0].marginLeft, 1800);
}

TEST(WordFile, FieldCodesAreHiddenAndTheirResultsKept)
{
    DocSpec spec;
    spec.text = "A \x13 PAGE \x14" "7\x15 B\r";
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 1u);
    EXPECT_EQ(paragraphText(m.body[0].paragraph), QStringLiteral("A 7 B"));
}

// Each row's cells are as wide as its own row-end mark says, less the gap
// on either side of the text.
TEST(WordFile, TableCellsTakeTheirWidthsFromTheirOwnRowEnd)
{
    const auto rowEnd = [](int first, int second) {
        return sprm(0x2416, {1}) + sprm(0x2417, {1}) + sprm(0x9602, {108, 0})
               + sprm(0xD608, {2 * 3 + 2, 0, 2, 0, 0, first & 0xFF, first >> 8, (first + second) & 0xFF,
                               (first + second) >> 8});
    };
    const QByteArray inTable = sprm(0x2416, {1});
    DocSpec spec;
    spec.text = "Before\rA\aB\a\aC\aD\a\aAfter\r";
    spec.paragraphSprms = {QByteArray(), inTable, inTable, rowEnd(2000, 3000), inTable, inTable, rowEnd(1500, 4500),
                           QByteArray()};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 3u);
    ASSERT_EQ(m.body[1].kind, Block::Kind::Table);
    const Table &t = m.body[1].table;
    ASSERT_EQ(t.rows.size(), 2u);
    ASSERT_EQ(t.rows[0].cells.size(), 2u);
    EXPECT_EQ(t.rows[0].cells[0].width, 2000 - 216);
    EXPECT_EQ(t.rows[0].cells[1].width, 3000 - 216);
    EXPECT_EQ(t.rows[1].cells[0].width, 1500 - 216);
    EXPECT_EQ(t.rows[1].cells[1].width, 4500 - 216);
    EXPECT_EQ(paragraphText(t.rows[1].cells[1].paragraphs[0]), QStringLiteral("D"));
    EXPECT_EQ(paragraphText(m.body[2].paragraph), QStringLiteral("After"));
}

// A row's cell margins are its padding where the row gives one, whatever its
// gap says (later versions keep the gap only to place the table's edge, and
// write it even where it differs from the margins: 70 or 28 against 108 in
// real files, 0 against 108 from other writers); a row with a gap and no
// padding (Word 97) has the gap on either side of the text. A cell's own
// padding wins over the row's.
TEST(WordFile, CellMarginsAreTheRowsPaddingWhereGivenAndOtherwiseItsGap)
{
    const auto padding = [](quint16 code, int first, int lim, int sides, int width) {
        return sprm(code, {6, first, lim, sides, 3, width & 0xFF, width >> 8});
    };
    const QByteArray inTable = sprm(0x2416, {1});
    DocSpec spec;
    spec.text = "A\aB\aC\a\aD\aE\aF\a\aG\aH\aI\a\a";
    spec.paragraphSprms = {inTable, inTable, inTable,
                           threeCellRowEnd(padding(0xD634, 0, 1, 0x05, 0) + padding(0xD634, 0, 1, 0x0A, 108)),
                           inTable, inTable, inTable,
                           threeCellRowEnd(QByteArray()),
                           inTable, inTable, inTable,
                           threeCellRowEnd(padding(0xD634, 0, 1, 0x0A, 108) + padding(0xD632, 1, 2, 0x02, 0))};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 1u);
    const Table &t = m.body[0].table;
    ASSERT_EQ(t.rows.size(), 3u);
    const auto widths = [&](size_t row) {
        std::vector<int> w;
        for (const Cell &cell : t.rows[row].cells)
            w.push_back(cell.width);
        return w;
    };
    EXPECT_EQ(widths(0), (std::vector<int>{1140 - 216, 8154 - 216, 993 - 216}));
    EXPECT_EQ(widths(1), (std::vector<int>{1140 - 74, 8154 - 74, 993 - 74}));
    EXPECT_EQ(widths(2), (std::vector<int>{1140 - 216, 8154 - 108, 993 - 216}));
}

// Arial 8 tables whose cells (1140, 8154 and 993 twips, a gap of 37 and a
// padding of 108: text areas of 924, 7938 and 777) set stops at or past
// their right edge. The counts are the word processor's layout of the same
// rows: a stop past the edge keeps the text after it on the line, centred
// text is moved back to end at the edge, and text that does not fit after a
// stop inside the cell takes the tab down with it.
TEST(WordFile, CellTabStopsAtOrPastTheCellsEdge)
{
    const auto tabs = [](int position, int kind) {
        return sprm(0xC60D, {1 + 1 + 3, 0, 1, position & 0xFF, position >> 8, kind});
    };
    constexpr int kLeft = 0, kCenter = 1, kRight = 2;
    const QByteArray rowEnd = threeCellRowEnd(sprm(0xD634, {6, 0, 3, 0x0A, 3, 108, 0}));
    const QByteArray inTable = sprm(0x2416, {1});
    DocSpec spec;
    spec.styles = {StyleSpec{QByteArray(), sprm(0x4A43, {16, 0})}};
    spec.text = "Item\t5\aDescription\t5\ax\a\a"
                "Item\t5\aDescription of the work\t12.50\ax\a\a"
                "Item\t12.5\aDescription of the work\t12.50\ax\a\a";
    spec.paragraphSprms = {inTable + tabs(1000, kLeft), inTable + tabs(8154, kRight), inTable, rowEnd,
                           inTable + tabs(1000, kRight), inTable + tabs(8154, kCenter), inTable, rowEnd,
                           inTable + tabs(700, kLeft), inTable + tabs(8000, kLeft), inTable, rowEnd};
    spec.paragraphStyles = std::vector<int>(12, 1);
    const Document d = Document::fromModel(readWordDocument(wordDocument(spec)));
    std::vector<int> lines;
    for (const ParagraphInfo &p : d.paragraphs())
        lines.push_back(p.lines);
    EXPECT_EQ(lines, (std::vector<int>{1, 1, 1, 1, 1, 1, 3, 1, 1}));
}

// The same table with a decimal stop at 900 in its first cell: the text
// before the tab is aligned on it, the tab goes to a default stop past the
// cell's edge and moves down, where it starts the line alone, and the number
// comes on a third line (the word processor's layout of this row).
TEST(WordFile, ADecimalFirstStopAlignsACellsTextWithoutATab)
{
    const QByteArray rowEnd = threeCellRowEnd(sprm(0xD634, {6, 0, 3, 0x0A, 3, 108, 0}));
    const QByteArray inTable = sprm(0x2416, {1});
    DocSpec spec;
    spec.styles = {StyleSpec{QByteArray(), sprm(0x4A43, {16, 0})}};
    spec.text = "Item\t5\ax\ay\a\a";
    spec.paragraphSprms = {inTable + sprm(0xC60D, {5, 0, 1, 900 & 0xFF, 900 >> 8, 3}), inTable, inTable, rowEnd};
    spec.paragraphStyles = std::vector<int>(4, 1);
    const Document d = Document::fromModel(readWordDocument(wordDocument(spec)));
    ASSERT_EQ(d.paragraphs().size(), 3u);
    EXPECT_EQ(d.paragraphs()[0].lines, 3);
}

TEST(WordFile, TabStopsAreAddedWithTheirKinds)
{
    // cb, none deleted, two added at 1440 (right) and 2880 (decimal)
    DocSpec spec;
    spec.text = "a\tb\tc\r";
    spec.paragraphSprms = {sprm(0xC60D, {8, 0, 2, 0xA0, 0x05, 0x40, 0x0B, 2, 3})};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    const auto &tabs = m.body[0].paragraph.format.tabs;
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], (TabStop{1440, TabStop::Kind::Right}));
    EXPECT_EQ(tabs[1], (TabStop{2880, TabStop::Kind::Decimal}));
}

// A page break that ends a run of paragraph properties before the
// paragraph's mark: the text before it is in its own style's font.
TEST(WordFile, TextBeforeABreakKeepsItsOwnStyle)
{
    DocSpec spec;
    spec.text = "Plain text\x0cHeading\r";
    spec.styles = {StyleSpec{QByteArray(), sprm(0x0835, {1})}};      // style 1: bold
    spec.paragraphEnds = {11, 19};
    spec.paragraphStyles = {0, 1};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 1u);
    const Paragraph &p = m.body[0].paragraph;
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_FALSE(p.runs[0].format.bold);
    EXPECT_EQ(p.runs[0].text, QStringLiteral("Plain text"));
    EXPECT_TRUE(p.runs[1].format.bold);
    EXPECT_EQ(p.runs[1].text, QStringLiteral("\fHeading"));      // the page break, then the text
}

// A page break that opens a paragraph comes before it; one after a drawn
// object's anchor ends the anchor's line on its page, and what follows it
// (the mark, or text) begins the next page.
TEST(WordFile, APageBreakAfterADrawnObjectsAnchorEndsTheAnchorsLine)
{
    const struct {
        const char *text;
        bool anchor;                // the first character is a drawn object's anchor
        bool breakBefore;
        int lines;
        int pages;
    } cases[] = {
        {"\x0cText\r", false, true, 1, 1},
        {"\x08\x0c\r", true, false, 2, 2},
        {"\x08\x0cText\r", true, false, 2, 2},
        {"\x08Text\r", true, false, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QByteArray(c.text).toHex().constData());
        DocSpec spec;
        spec.text = c.text;
        if (c.anchor) {
            spec.boldFrom = 0;
            spec.boldTo = 1;
            spec.boldSprms = sprm(0x0855, {1});             // special
        }
        const Document doc = Document::fromModel(readWordDocument(wordDocument(spec)));
        ASSERT_EQ(doc.model().body.size(), 1u);
        EXPECT_EQ(doc.model().body[0].paragraph.format.pageBreakBefore, c.breakBefore);
        EXPECT_EQ(doc.statistics(Statistic::Lines, false), c.lines);
        EXPECT_EQ(doc.statistics(Statistic::Pages, false), c.pages);
    }
}

// Characters marked special that are not one of the special codes (a
// picture, a note reference, a field mark, ...) are ordinary text: a form
// field's result of en spaces carries the mark and shows.
TEST(WordFile, SpecialMarkedCharactersOutsideTheSpecialCodesAreText)
{
    DocSpec spec;
    spec.text = "Form: \x01xxxxx\r";
    spec.boldFrom = 6;
    spec.boldTo = 12;
    spec.boldSprms = sprm(0x0855, {1});                     // special
    const Document doc = Document::fromModel(readWordDocument(wordDocument(spec)));
    ASSERT_EQ(doc.model().body.size(), 1u);
    EXPECT_EQ(paragraphText(doc.model().body[0].paragraph), QStringLiteral("Form: xxxxx"));
    EXPECT_EQ(doc.statistics(Statistic::Characters, false), 10);
}

// An inline picture takes the room its descriptor in the data stream gives
// (goal size, cropped, then scaled) on its line, and makes its line as high:
// it is not text, so the counts of characters and words do not see it.
TEST(WordFile, InlinePicturesTakeTheirShownSizeOnTheLine)
{
    struct Case {
        const char *what;
        int goal, scale, crop;          // twips, thousandths, twips off each side
        int at;                         // the descriptor's place in the data stream
        int lines;                      // of "Before <picture> after"
        int pages;                      // of three paragraphs each holding the picture
    };
    const Case cases[] = {
        {"wider than the line: a line of its own", 9000, 1000, 0, 64, 3, 3},
        {"scaled to half: fits beside the text", 9000, 500, 0, 64, 1, 1},
        {"cropped to 4000: fits beside the text", 9000, 1000, 2500, 64, 1, 3},
        {"no descriptor there: takes no room", 9000, 1000, 0, 4000, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes picture;
        picture.padTo(64).u32(68).u16(0x44).u16(0x64).padTo(64 + 28);
        picture.u16(c.goal).u16(7000).u16(c.scale).u16(c.scale).u16(c.crop).u16(0).u16(c.crop).u16(0).padTo(64 + 68);
        const QByteArray located = sprm(0x0855, {1}) + sprm(0x6A03, {c.at & 0xFF, c.at >> 8, 0, 0});

        DocSpec inText;
        inText.text = "Before \x01 after\r";
        inText.boldFrom = 7;
        inText.boldTo = 8;
        inText.boldSprms = located;
        inText.data = picture.b;
        const Document line = Document::fromModel(readWordDocument(wordDocument(inText)));
        EXPECT_EQ(line.statistics(Statistic::Lines, false), c.lines);
        EXPECT_EQ(line.statistics(Statistic::Characters, false), 11);
        EXPECT_EQ(line.statistics(Statistic::Words, false), 2);

        DocSpec tall;                   // 7000 twips high unscaled: two do not fit on a page
        tall.text = "\x01\r\x01\r\x01\r";
        tall.boldFrom = 0;
        tall.boldTo = 5;
        tall.boldSprms = located;
        tall.data = picture.b;
        const Document pages = Document::fromModel(readWordDocument(wordDocument(tall)));
        EXPECT_EQ(pages.statistics(Statistic::Lines, false), 3);
        EXPECT_EQ(pages.statistics(Statistic::Pages, false), c.pages);
    }
}

// Text deleted with revision marks shows, struck through, while the
// document shows its revision marks (as Word keeps it by default), and takes
// its room on the lines; once they are hidden only the final text shows.
TEST(WordFile, DeletedTextShowsWhileTheDocumentShowsItsRevisionMarks)
{
    const QByteArray deleted = QByteArray("gone ").repeated(80);
    const auto properties = [](bool shown) {
        Bytes dop;
        dop.padTo(7).u8(shown ? 0x18 : 0).padTo(10).u16(720).padTo(88);     // revisions on screen and printed
        return dop.b;
    };
    struct Case {
        const char *what;
        QByteArray properties;
        bool shown;
    };
    for (const Case &c : {Case{"shown", properties(true), true}, Case{"hidden", properties(false), false},
                          Case{"no document properties", QByteArray(), false}}) {
        SCOPED_TRACE(c.what);
        DocSpec spec;
        spec.text = "Kept " + deleted + "\r";
        spec.boldFrom = 5;
        spec.boldTo = 5 + int(deleted.size());
        spec.boldSprms = sprm(0x0800, {1});                 // deleted revision
        spec.properties = c.properties;
        const Document doc = Document::fromModel(readWordDocument(wordDocument(spec)));
        ASSERT_EQ(doc.model().body.size(), 1u);
        const Paragraph &p = doc.model().body[0].paragraph;
        ASSERT_EQ(p.runs.size(), 2u);
        EXPECT_TRUE(p.runs[1].format.deleted);
        EXPECT_EQ(p.runs[1].format.hidden, !c.shown);
        EXPECT_EQ(doc.statistics(Statistic::Characters, false), c.shown ? 4 + 320 : 4);
        if (c.shown)
            EXPECT_GT(doc.statistics(Statistic::Lines, false), 1);
        else
            EXPECT_EQ(doc.statistics(Statistic::Lines, false), 1);
    }
}

// A toggled property set to 0x81 is the opposite of what the style has.
TEST(WordFile, ToggledPropertiesFollowTheStyle)
{
    DocSpec spec;
    spec.text = "Bold style\r";
    spec.styles = {StyleSpec{QByteArray(), sprm(0x0835, {1})}};
    spec.paragraphStyles = {1};
    spec.boldFrom = 0;
    spec.boldTo = 4;
    const DocumentModel m = readWordDocument(wordDocument(spec));
    const Paragraph &p = m.body[0].paragraph;
    ASSERT_EQ(p.runs.size(), 1u);       // "bold on" over a bold style: all bold
    EXPECT_TRUE(p.runs[0].format.bold);
}

// A paragraph in a list takes the list level's indents over its style's,
// and its own over both.
TEST(WordFile, ListIndentsComeBetweenStyleAndParagraph)
{
    DocSpec spec;
    spec.text = "First\rSecond\rThird\r";
    spec.list = true;
    spec.styles = {StyleSpec{sprm(0x840F, {0xA0, 0x05}), QByteArray()}};    // style 1: left 1440
    spec.paragraphStyles = {1, 1, 1};
    const QByteArray inList = sprm(0x460B, {1, 0});
    spec.paragraphSprms = {inList, inList + sprm(0x840F, {0xD0, 0x07}), QByteArray()};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 3u);
    EXPECT_EQ(m.body[0].paragraph.format.leftIndent, 720);
    EXPECT_EQ(m.body[0].paragraph.format.firstLineIndent, -360);
    EXPECT_EQ(m.body[0].paragraph.label.text, QStringLiteral("1."));
    EXPECT_EQ(m.body[1].paragraph.format.leftIndent, 2000);
    EXPECT_EQ(m.body[1].paragraph.label.text, QStringLiteral("2."));
    EXPECT_EQ(m.body[2].paragraph.format.leftIndent, 1440);
    EXPECT_TRUE(m.body[2].paragraph.label.text.isEmpty());
}

// A list's number is shown in the paragraph mark's character properties with
// the list level's own over them (here bold at 20 points); the text keeps
// its own.
TEST(WordFile, AListNumberTakesItsLevelsCharacterPropertiesOverTheMarks)
{
    DocSpec spec;
    spec.text = "First\r";
    spec.list = true;
    spec.paragraphSprms = {sprm(0x460B, {1, 0})};
    for (const bool ownProperties : {false, true}) {
        spec.labelSprms = ownProperties ? sprm(0x0835, {1}) + sprm(0x4A43, {40, 0}) : QByteArray();
        const DocumentModel m = readWordDocument(wordDocument(spec));
        ASSERT_EQ(m.body.size(), 1u);
        const Paragraph &p = m.body[0].paragraph;
        EXPECT_EQ(p.label.text, QStringLiteral("1."));
        EXPECT_EQ(p.label.format.bold, ownProperties);
        EXPECT_EQ(p.label.format.size, ownProperties ? 20.0 : p.markFormat.size);
        EXPECT_EQ(p.label.format.font, p.markFormat.font);
        EXPECT_FALSE(p.markFormat.bold);
    }
}

// A list override that gives a level anew (as documents converted from
// older numbering do) takes that level's indents and start, not the list's.
TEST(WordFile, AListOverridesLevelGivenAnewIsTheOneUsed)
{
    DocSpec spec;
    spec.text = "First\rSecond\r";
    spec.list = true;
    spec.overrideIndents = sprm(0x840F, {0x8A, 0x05}) + sprm(0x8411, {0xC6, 0xFD});     // left 1418, hanging 570
    spec.overrideStart = 4;
    const QByteArray inList = sprm(0x460B, {1, 0});
    spec.paragraphSprms = {inList, inList};
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 2u);
    EXPECT_EQ(m.body[0].paragraph.format.leftIndent, 1418);
    EXPECT_EQ(m.body[0].paragraph.format.firstLineIndent, -570);
    EXPECT_EQ(m.body[0].paragraph.label.text, QStringLiteral("4."));
    EXPECT_EQ(m.body[1].paragraph.label.text, QStringLiteral("5."));
}

// A section that begins on the same page (a continuous break) adds no page,
// and the mark ending a section is no page break of its own, even alone in
// its paragraph.
TEST(WordFile, ASectionBeginsANewPageOnlyWhenItsBreakSaysSo)
{
    const struct {
        const char *text;
        int breakKind;                  // -1: not given (a new page)
        int pages;
    } cases[] = {
        {"One\x0cTwo\r", 0, 1},
        {"One\x0cTwo\r", -1, 2},
        {"One\x0cTwo\r", 2, 2},
        {"One\r\x0cTwo\r", 0, 1},
        {"One\r\x0cTwo\r", 2, 2},
    };
    for (const auto &c : cases) {
        DocSpec spec;
        spec.text = c.text;
        const int firstEnd = int(spec.text.indexOf('\x0c')) + 1;
        const QByteArray second = c.breakKind < 0 ? QByteArray() : sprm(0x3009, {c.breakKind});
        spec.sections = {{firstEnd, QByteArray()}, {int(spec.text.size()), second}};
        const Document doc = Document::fromModel(readWordDocument(wordDocument(spec)));
        EXPECT_EQ(doc.statistics(Statistic::Pages, false), c.pages) << c.text << " break " << c.breakKind;
        EXPECT_EQ(doc.statistics(Statistic::Lines, false), spec.text.count('\x0c') + spec.text.count('\r'))
            << c.text;
    }
}

// One changed byte of a section's page size, margins or header distance,
// or of a paragraph's spacing (in the text, a header or a footer), reads as
// a page no word processor sets up or a space no page holds, and lays a page
// out for every few characters: such a document is refused as damaged, never
// counted. The same document with the sizes a letter page has is counted.
TEST(WordFile, APageOrSpacingNoPageCanHoldIsRefusedAsDamage)
{
    const QByteArray text = "A letter of a few words, long enough to fill more than one line of a narrow page.\r"
                            "Yours sincerely\r";
    const auto u16 = [](int code, int v) { return sprm(quint16(code), {v & 0xFF, (v >> 8) & 0xFF}); };
    const QByteArray letter = u16(0xB01F, 12240) + u16(0xB020, 15840) + u16(0xB021, 1800) + u16(0xB022, 1800)
                              + u16(0x9023, 1440) + u16(0x9024, 1440) + u16(0xB017, 720) + u16(0xB018, 720);
    // Lines at least 22 inches apart.
    const QByteArray tallLines = sprm(0x6412, {0xFF, 0x7F, 0, 0});
    const struct {
        const char *what;
        QByteArray section;             // given after the letter's own
        QByteArray paragraph;           // the text's first paragraph's
        QByteArray header, footer;      // the header's and the footer's paragraph's
    } cases[] = {
        {"a page 0 twips wide", u16(0xB01F, 0), {}},
        {"a page 1 twip high", u16(0xB020, 1), {}},
        {"a page 45 inches wide", u16(0xB01F, 0xFFFF), {}},
        {"margins wider than the page", u16(0xB021, 0xFFFF), {}},
        {"a header 45 inches from the top", u16(0xB017, 0xFFFF), {}},
        {"a footer 45 inches from the bottom", u16(0xB018, 0xFFFF), {}},
        {"space before a paragraph of 22 inches", {}, u16(0xA413, 0x7FFF)},
        {"space after a paragraph of 45 inches", {}, u16(0xA414, 0xFFFF)},
        {"space before a header paragraph of 22 inches", {}, {}, u16(0xA413, 0x7FFF), {}},
        {"space after a footer paragraph of 45 inches", {}, {}, {}, u16(0xA414, 0xFFFF)},
        {"a header line 22 inches high", {}, {}, tallLines, {}},
        {"a footer line 22 inches high", {}, {}, {}, tallLines},
    };
    const auto spec = [&](const QByteArray &section, const QByteArray &paragraph, const QByteArray &header,
                          const QByteArray &footer) {
        DocSpec d;
        d.text = text;
        d.header = "Smith & Partners, Solicitors\r\r";
        d.footer = "Confidential\r\r";
        d.sections = {{int(text.size()), letter + section}};
        d.paragraphSprms = {paragraph, QByteArray(), header, QByteArray(), footer};
        return d;
    };
    const DocumentModel letterModel = readWordDocument(wordDocument(spec({}, {}, {}, {})));
    ASSERT_EQ(letterModel.headers.size(), 2u);          // the header and the footer are read and measured
    const Document sound = Document::fromModel(letterModel);
    EXPECT_EQ(sound.statistics(Statistic::Lines, false), 2);
    EXPECT_EQ(sound.statistics(Statistic::Pages, false), 1);
    for (const auto &c : cases) {
        try {
            const Document d =
                Document::fromModel(readWordDocument(wordDocument(spec(c.section, c.paragraph, c.header, c.footer))));
            ADD_FAILURE() << c.what << ": counted as " << d.statistics(Statistic::Lines, false) << " lines on "
                          << d.statistics(Statistic::Pages, false) << " pages";
        } catch (const DocumentError &e) {
            EXPECT_EQ(e.message().toStdString(), kDamagedDocumentMessage) << c.what;
        }
    }
}

// Property pages that describe text elsewhere in the file (not one mark
// ends a run of paragraph properties): the text is read in the default
// formats, as word processors show it.
TEST(WordFile, PropertyPagesOfOtherTextLeaveTheDefaultFormats)
{
    DocSpec spec;
    spec.text = "One\rTwo\r";
    spec.paragraphOffset = 512;
    spec.paragraphSprms = {sprm(0x2403, {1}), sprm(0x2403, {1})};
    spec.boldFrom = 0;
    spec.boldTo = 3;
    const DocumentModel m = readWordDocument(wordDocument(spec));
    ASSERT_EQ(m.body.size(), 2u);
    EXPECT_EQ(paragraphText(m.body[0].paragraph), QStringLiteral("One"));
    EXPECT_EQ(m.body[0].paragraph.format.alignment, Alignment::Left);
    EXPECT_FALSE(m.body[0].paragraph.runs[0].format.bold);
    // Some marks covered and others not: the pages are damaged.
    spec.paragraphOffset = 0;
    spec.paragraphEnds = {4};
    try {
        (void)readWordDocument(wordDocument(spec));
        ADD_FAILURE() << "read";
    } catch (const DocumentError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("does not match"))) << qPrintable(e.message());
    }
}

// Properties too large for their page sit in the data stream: a table row
// end kept there still ends its row; a list running past the end of the
// stream gives what is there, and one outside it nothing.
TEST(WordFile, ParagraphPropertiesInTheDataStreamAreRead)
{
    const QByteArray rowEnd = sprm(0x2416, {1}) + sprm(0x2417, {1}) + sprm(0x9602, {108, 0})
                              + sprm(0xD608, {2 * 3 + 2, 0, 2, 0, 0, 0xD0, 0x07, 0xA0, 0x0F});
    const QByteArray inTable = sprm(0x2416, {1});
    struct Case {
        const char *what;
        int offset;                     // of the list's length in the data stream
        int length;                     // as the stream gives it
        int cellWidth;                  // of the row's first cell; -1: no row
    };
    const Case cases[] = {
        {"in the data stream", 300, -1, 2000 - 216},
        {"running past its end", 300, 0x7FFF, 2000 - 216},
        {"outside the stream", 5000, -1, -1},
    };
    for (const Case &c : cases) {
        DocSpec spec;
        spec.text = "A\aB\a\aAfter\r";
        spec.data = QByteArray(300, '\0');
        const int length = c.length >= 0 ? c.length : int(rowEnd.size());
        spec.data.append(char(length & 0xFF)).append(char(length >> 8)).append(rowEnd);
        spec.paragraphSprms = {inTable, inTable, sprm(0x6646, {c.offset & 0xFF, c.offset >> 8, 0, 0}), QByteArray()};
        const DocumentModel m = readWordDocument(wordDocument(spec));
        if (c.cellWidth < 0) {
            // Not known as a row end: the cells' paragraphs stay in an unfinished row.
            EXPECT_EQ(m.body[0].kind, Block::Kind::Table) << c.what;
            EXPECT_EQ(m.body[0].table.rows[0].cells[0].width, 0) << c.what;
            continue;
        }
        ASSERT_EQ(m.body.size(), 2u) << c.what;
        ASSERT_EQ(m.body[0].kind, Block::Kind::Table) << c.what;
        EXPECT_EQ(m.body[0].table.rows[0].cells[0].width, c.cellWidth) << c.what;
        EXPECT_EQ(m.body[0].table.rows[0].cells[1].width, 2000 - 216) << c.what;
    }
}

// The text the pieces hold must be exactly the stories the header counts,
// and the property runs in order.
TEST(WordFile, TextOfAnotherLengthOrRunsOutOfOrderAreRefused)
{
    DocSpec spec;
    spec.text = "Hello world\rBold here\r";
    spec.boldFrom = 12;
    spec.boldTo = 16;
    const QByteArray doc = wordDocument(spec);
    const qsizetype fib = doc.indexOf(QByteArray("\xEC\xA5\xC1\x00", 4));
    ASSERT_GT(fib, 0);
    for (const int delta : {-1, 1}) {
        QByteArray bytes = doc;
        bytes[fib + 64 + 12] = char(int(spec.text.size()) + delta);
        EXPECT_THROW(readWordDocument(bytes), DocumentError) << delta;
    }
    // The character page's second run boundary before its first.
    const qsizetype page = doc.indexOf(QByteArray("\x00\x06\x00\x00\x0C\x06\x00\x00", 8));
    ASSERT_GT(page, 0);
    QByteArray swapped = doc;
    swapped[page + 5] = 0x05;
    swapped[page + 4] = char(0xF0);
    EXPECT_THROW(readWordDocument(swapped), DocumentError);
    EXPECT_NO_THROW(readWordDocument(doc));
}

// Damaged copies: every one is read or refused with the document's own
// error, none crashes or hangs (run under the sanitizers to see reads
// outside the file).
void expectReadOrRefused(const QByteArray &content)
{
    try {
        (void)readWordDocument(content);
    } catch (const DocumentError &) {
    }
}

void damage(const QByteArray &original, int copies)
{
    quint32 seed = 12345;
    const auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
    for (int i = 0; i < copies; ++i) {
        QByteArray copy = original;
        switch (i % 3) {
        case 0: copy.truncate(qsizetype(next() % quint32(copy.size()))); break;
        case 1:
            for (int k = 0; k < 8; ++k)
                copy[qsizetype(next() % quint32(copy.size()))] = char(next());
            break;
        default: {
            // A table place or length pointing anywhere.
            const qsizetype at = qsizetype(next() % quint32(copy.size() - 4)) & ~qsizetype(3);
            copy.replace(at, 4, Bytes().u32(next() % 2 ? 0xFFFFFFF0u : next()).b);
            break;
        }
        }
        expectReadOrRefused(copy);
    }
}

TEST(WordFile, DamagedCopiesAreReadOrRefused)
{
    DocSpec spec;
    spec.text = "Hello world\rBold here\r";
    spec.boldFrom = 12;
    spec.boldTo = 16;
    damage(wordDocument(spec), 600);
    EXPECT_THROW(readWordDocument(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)), DocumentError);
}

// A Word file's verdict as the program reads it from disk (its sectors
// loaded as the reader reaches them) and as read whole into memory: the
// model's bytes, or the refusal's message.
QByteArray verdictFromDisk(const QString &path)
{
    try {
        return readDocument(path).serialize();
    } catch (const DocumentError &e) {
        return "refused: " + e.message().toUtf8();
    }
}

QByteArray verdictWhole(const QByteArray &content)
{
    try {
        return readWordDocument(content).serialize();
    } catch (const DocumentError &e) {
        return "refused: " + e.message().toUtf8();
    }
}

// Sound and damaged copies (cut anywhere, bytes changed, places pointing
// anywhere) read the same from disk as whole.
void expectSameFromDisk(const QByteArray &original, int copies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    quint32 seed = 777;
    const auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
    for (int i = 0; i <= copies; ++i) {
        QByteArray copy = original;
        if (i > 0 && i % 3 == 0)
            copy.truncate(qsizetype(next() % quint32(copy.size())) + 1);
        else if (i > 0 && i % 3 == 1)
            for (int k = 0; k < 8; ++k)
                copy[qsizetype(next() % quint32(copy.size()))] = char(next());
        else if (i > 0)
            copy.replace(qsizetype(next() % quint32(copy.size() - 4)) & ~qsizetype(3), 4, Bytes().u32(next()).b);
        const QString path = dir.filePath(QStringLiteral("copy%1.doc").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(copy);
        f.close();
        EXPECT_EQ(verdictFromDisk(path), verdictWhole(copy)) << "copy " << i;
    }
}

TEST(WordFile, ReadFromDiskPartByPartAsReadWhole)
{
    DocSpec spec;
    spec.text = "Hello world\rBold here\r";
    spec.boldFrom = 12;
    spec.boldTo = 16;
    spec.data = QByteArray(9000, 'p');              // a data stream of many sectors
    expectSameFromDisk(wordDocument(spec), 90);
    // A file too large to be read whole at once is read part by part.
    spec.data = QByteArray(300 * 1024, 'p');
    expectSameFromDisk(wordDocument(spec), 45);
    const QDir fixtures(QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc"));
    for (const QString &name : fixtures.entryList({QStringLiteral("*.doc")}, QDir::Files))
        expectSameFromDisk(readWholeFile(fixtures.filePath(name)), 12);
}

int openFiles()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size());
}

// A Word document found by a read ahead is read from that same opening: the
// same as read alone, and no file is left open whatever is read next.
TEST(WordFile, ADocumentReadAheadReadsAsAloneAndLeavesNoFileOpen)
{
    const QDir fixtures(QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc"));
    const QString a = fixtures.filePath(QStringLiteral("notes.doc"));
    const QString b = fixtures.filePath(QStringLiteral("table.doc"));
    const QByteArray aloneA = verdictWhole(readWholeFile(a)), aloneB = verdictWhole(readWholeFile(b));
    const int before = openFiles();
    readAhead(a);
    EXPECT_EQ(verdictFromDisk(a), aloneA);
    EXPECT_EQ(openFiles(), before);
    readAhead(a);
    EXPECT_EQ(verdictFromDisk(b), aloneB);         // another than the one read ahead
    EXPECT_EQ(verdictFromDisk(a), aloneA);
    EXPECT_EQ(openFiles(), before);
    readAhead(a);
    readAhead(b);                                   // a second read ahead before any reading
    EXPECT_EQ(verdictFromDisk(b), aloneB);
    EXPECT_EQ(openFiles(), before);
}

QStringList corpusFiles()
{
    const QDir dir(testing_support::corpusFolder() + QStringLiteral("/word-dev"));
    QStringList out;
    for (const QString &name : dir.entryList({QStringLiteral("*.doc")}, QDir::Files))
        out << dir.filePath(name);
    return out;
}

// Every document of the corpus is read.
TEST(WordFile, DevelopmentCorpusIsRead)
{
    const QStringList files = corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no development corpus at " << testing_support::corpusLookedFor().toStdString();
    for (const QString &f : files) {
        try {
            const DocumentModel m = readWordDocument(readWholeFile(f));
            EXPECT_FALSE(m.body.empty()) << qPrintable(f);
        } catch (const DocumentError &e) {
            ADD_FAILURE() << qPrintable(f) << ": " << qPrintable(e.message());
        }
    }
}

// Every document of the corpus reads the same from disk as whole.
TEST(WordFile, DevelopmentCorpusReadsTheSameFromDiskAsWhole)
{
    const QStringList files = corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no development corpus at " << testing_support::corpusLookedFor().toStdString();
    for (const QString &f : files)
        EXPECT_EQ(verdictFromDisk(f), verdictWhole(readWholeFile(f))) << qPrintable(f);
}

TEST(WordFile, DamagedCorpusCopiesAreReadOrRefused)
{
    const QStringList files = corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no development corpus at " << testing_support::corpusLookedFor().toStdString();
    for (int i = 0; i < files.size() && i < 20; ++i)
        damage(readWholeFile(files[i]), 30);
}

} // namespace
