// Reading fixture documents and asking for what the counting code uses.
#include "platform/wordproc/Document.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <functional>

using namespace wordproc;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(DICTALYNE_FIXTURES_DIR "/wordproc/") + QLatin1String(name);
}

std::vector<int> paragraphLines(const Document &d)
{
    std::vector<int> out;
    for (const ParagraphInfo &p : d.paragraphs())
        out.push_back(p.lines);
    return out;
}

// The text of the model's `i`th block, a paragraph once tables are
// converted to text.
QString bodyText(const Document &d, size_t i)
{
    return d.model().body.at(i).paragraph.text();
}

QByteArray hashOf(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A document of one block, read back from the model's serialized form as the
// counting process hands it over.
Document documentOf(const Block &b)
{
    DocumentModel m;
    m.body.push_back(b);
    DocumentModel back;
    EXPECT_TRUE(DocumentModel::deserialize(m.serialize(), back));
    return Document::fromModel(back);
}

struct LinesCase {
    const char *file;
    std::vector<int> lines;
};

// Test names show the fixture, not the bytes of the case.
void PrintTo(const LinesCase &c, std::ostream *os) { *os << c.file; }

class ParagraphLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(ParagraphLines, BreakAsAWordProcessorDoes)
{
    const LinesCase &c = GetParam();
    const Document d = Document::open(fixture(c.file));
    EXPECT_EQ(paragraphLines(d), c.lines) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, ParagraphLines,
    ::testing::Values(
        // 65 monospaced characters fill 6.5 inches exactly; one more wraps the
        // last word; 130 characters without a space split into two lines.
        LinesCase{"mono_fit.doc", {1, 2, 2}},
        // The same with a WordPerfect printer font, "Courier 10cpi".
        LinesCase{"wp_mono_fit.wpd", {1, 2}},
        LinesCase{"blank_paragraphs.doc", {1, 1, 1, 1, 1}},
        LinesCase{"indents_tabs.doc", {2, 2, 1}},
        // Table cell paragraphs row by row between the text before and after.
        LinesCase{"table.doc", {1, 1, 1, 1, 1, 1, 1, 1}},
        // Tables nested in cells: the empty mark ending a cell right after
        // its nested table takes no line where the cell holds nothing else;
        // after text of the cell's own before the table, and holding text,
        // it does (see docgen.py).
        LinesCase{"nested_table.doc", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1}},
        // Tables nested two and three deep: each empty mark ending a cell
        // right after the table in it takes no line, at any depth.
        LinesCase{"nested_table_deep.doc", {1, 1, 1, 0, 1, 1, 0, 1, 0, 0, 0, 1}},
        LinesCase{"wp_features.wpd", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // Tab stops set for indented WordPerfect paragraphs stand where the
        // page's edge puts them, not shifted by the indent (see wp5writer.py).
        LinesCase{"wp_tab_stops.wpd", {1, 2, 1}},
        // WordPerfect 6: absolute stops after a margin change; stops relative
        // to the margin, moved with it, reached by two tabs and after an
        // indent; absolute stops after an indent. Each pair of paragraphs
        // reaches the stop 10 characters before the margin (see
        // wp6writer.py); the reference word processor breaks them the same
        // with a font of the same pitch.
        LinesCase{"wp6_tab_stops.wpd", {1, 2, 1, 2, 1, 2, 1, 2, 1}},
        // WordPerfect 6 centre, right and decimal stops: the text a tab
        // brings to each ends before or past the next stop, and so the
        // paragraph takes one line or two; a stop read as any other kind
        // changes them (see wp6writer.py).
        LinesCase{"wp6_tab_kinds.wpd", {1, 1, 1, 2, 1, 2}},
        // WordPerfect for the Macintosh 2.x (its text right after the
        // prefix) and 3.x (after a resource fork), in "Courier": 65
        // characters fill the line, one more wraps (see wpmacwriter.py).
        LinesCase{"wpmac2_letter.wpd", {1, 1, 2, 1, 1}},
        LinesCase{"wpmac3_letter.wpd", {1, 1, 2, 1, 1}},
        // The list numbers stand before the text, the tab reaching the indent.
        LinesCase{"numbered_list.doc", {1, 1, 2, 1}}),
    [](const ::testing::TestParamInfo<LinesCase> &info) {
        std::string name = info.param.file;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Macintosh WordPerfect documents of both versions are read whole: every
// word, and the page their hard page starts.
TEST(DocumentWordPerfect, MacintoshDocumentsCountWhole)
{
    for (const char *name : {"wpmac2_letter.wpd", "wpmac3_letter.wpd"}) {
        const Document d = Document::open(fixture(name));
        EXPECT_EQ(d.statistics(Statistic::Words, false), 26) << name;
        EXPECT_EQ(d.statistics(Statistic::Characters, false), 175) << name;
        EXPECT_EQ(d.statistics(Statistic::Paragraphs, false), 5) << name;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), 2) << name;
    }
}

TEST(DocumentLists, LabelsComeFromTheListTablesAndAreNoText)
{
    const Document d = Document::open(fixture("numbered_list.doc"));
    const auto &body = d.model().body;
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[1].paragraph.label.text, QStringLiteral("1."));
    EXPECT_EQ(body[3].paragraph.label.text, QStringLiteral("3."));
    EXPECT_EQ(body[2].paragraph.format.leftIndent, 720);
    EXPECT_EQ(body[2].paragraph.format.firstLineIndent, -360);
    // "First item." has two words and its mark; the number adds none.
    EXPECT_EQ(d.paragraphs()[1].words, 3);
}

// One changed byte in a list level's start (2,228,225 in lower-case
// letters: a label of 85,701 letters before each item) is a damaged list
// table, not a count of thousands of lines.
TEST(DocumentLists, AListStartingPastTheLargestStartIsDamaged)
{
    QFile f(fixture("numbered_list.doc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray doc = f.readAll();
    // The fixture's list levels: start 1, decimal, "." after the number.
    const QByteArray level = QByteArray::fromHex("01000000000001000000000000000000000000000000000000100000");
    QTemporaryDir dir;
    struct Case {
        quint32 start;
        bool read;
    };
    for (const Case c : {Case{32767, true}, Case{32768, false}, Case{0x220001, false}}) {
        QByteArray bytes = doc;
        int levels = 0;
        for (qsizetype at = bytes.indexOf(level); at >= 0; at = bytes.indexOf(level, at + 1), ++levels) {
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((c.start >> (8 * i)) & 0xFF);
            bytes[at + 4] = 4;          // lower-case letters
        }
        ASSERT_GT(levels, 0);
        const QString path = dir.filePath(QStringLiteral("start%1.doc").arg(c.start));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        try {
            const Document d = Document::open(path);
            EXPECT_TRUE(c.read) << c.start << ": read with " << d.statistics(Statistic::Lines, false) << " lines";
        } catch (const DocumentError &e) {
            EXPECT_FALSE(c.read) << c.start;
            EXPECT_EQ(e.message().toStdString(), kDamagedDocumentMessage);
        }
    }
}

TEST(DocumentStatistics, CountsWordsCharactersAndParagraphs)
{
    const Document d = Document::open(fixture("bold_word.doc"));
    // "plain text with one bold word in the middle"
    EXPECT_EQ(d.statistics(Statistic::Words, false), 9);
    EXPECT_EQ(d.statistics(Statistic::Characters, false), 35);
    EXPECT_EQ(d.statistics(Statistic::CharactersWithSpaces, false), 43);
    EXPECT_EQ(d.statistics(Statistic::Paragraphs, false), 1);
    EXPECT_EQ(d.statistics(Statistic::Lines, false), 1);
    EXPECT_EQ(d.statistics(Statistic::Pages, false), 1);
    // By number, as the counting code asks: 0 words ... 5 characters with spaces.
    EXPECT_EQ(d.statistics(0, false), 9);
    EXPECT_EQ(d.statistics(5, true), 43);
    EXPECT_EQ(d.statistics(6, false), 0);
}

// The typographic spaces (en, em, thin, narrow no-break ...) are spaces: a
// blank form field's result of five en spaces holds no characters.
TEST(DocumentStatistics, TypographicSpacesAreSpaces)
{
    DocumentModel m;
    Block b;
    b.paragraph.runs.push_back(wordproc::Run{QStringLiteral(u"one\u2002two\u2003three\u2009four\u202Ffive "
                                                            u"\u2002\u2002\u2002\u2002\u2002"),
                                             CharFormat{}, wordproc::Run::Kind::Text});
    m.body.push_back(b);
    const Document d = Document::fromModel(m);
    EXPECT_EQ(d.statistics(Statistic::Words, false), 5);
    EXPECT_EQ(d.statistics(Statistic::Characters, false), 19);
    EXPECT_EQ(d.statistics(Statistic::CharactersWithSpaces, false), 19 + 10);
}

TEST(DocumentStatistics, BlankParagraphsHaveLinesButAreNoParagraphs)
{
    const Document d = Document::open(fixture("blank_paragraphs.doc"));
    EXPECT_EQ(d.statistics(Statistic::Lines, false), 5);
    // Two empty paragraphs are not counted; the one of spaces is.
    EXPECT_EQ(d.statistics(Statistic::Paragraphs, false), 3);
    // Blank lines: the paragraphs whose word count is the mark alone.
    EXPECT_EQ(d.blankLines(), 2);
    const auto &p = d.paragraphs();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[1].words, 1);
    EXPECT_EQ(p[3].words, 2);   // spaces, then the mark
    EXPECT_EQ(p[0].words, 5);   // four words and the mark
}

TEST(DocumentStatistics, NotesCountOnlyWhenAskedFor)
{
    const Document d = Document::open(fixture("notes.doc"));
    EXPECT_EQ(d.statistics(Statistic::Lines, false), 2);
    EXPECT_EQ(d.statistics(Statistic::Lines, true), 2 + 1 + 1);   // one line of footnote, one of endnote
    EXPECT_GT(d.statistics(Statistic::Words, true), d.statistics(Statistic::Words, false));
    EXPECT_GT(d.statistics(Statistic::Characters, true), d.statistics(Statistic::Characters, false));
    EXPECT_EQ(d.statistics(Statistic::Paragraphs, true), 4);
    EXPECT_EQ(d.statistics(Statistic::Paragraphs, false), 2);
    EXPECT_EQ(d.statistics(Statistic::Pages, true), d.statistics(Statistic::Pages, false));
}

TEST(DocumentTables, ConvertToTextWithCommasInMemoryOnly)
{
    const QString path = fixture("table.doc");
    const QByteArray before = hashOf(path);
    Document d = Document::open(path);
    EXPECT_EQ(d.tableCount(), 1);
    const qint64 endWithTable = d.contentEnd();
    d.convertTablesToText();
    EXPECT_EQ(d.tableCount(), 0);
    const auto &p = d.paragraphs();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(bodyText(d, 0), QStringLiteral("Before the table."));
    EXPECT_EQ(bodyText(d, 1), QStringLiteral("a1,b1,c1"));
    EXPECT_EQ(bodyText(d, 2), QStringLiteral("a2,b2,c2"));
    EXPECT_EQ(bodyText(d, 3), QStringLiteral("After the table."));
    // Each row's three cell marks and row-end mark became two commas and a
    // paragraph mark.
    EXPECT_EQ(d.contentEnd(), endWithTable - 2);
    EXPECT_EQ(hashOf(path), before);
}

TEST(DocumentTables, WordPerfectTable)
{
    Document d = Document::open(fixture("wp_features.wpd"));
    EXPECT_EQ(d.tableCount(), 1);
    d.convertTablesToText();
    ASSERT_GE(d.paragraphs().size(), 4u);
    EXPECT_EQ(bodyText(d, 3), QStringLiteral("a1,b1,c1"));
}

TEST(DocumentContent, EndCountsTextAndMarks)
{
    const Document d = Document::open(fixture("bold_word.doc"));
    // 43 characters and the final paragraph mark.
    EXPECT_EQ(d.contentEnd(), 44);
}

struct BadFile {
    const char *name;
    QByteArray bytes;
};

TEST(DocumentErrors, UnreadableFilesGiveAnErrorNotACrash)
{
    QTemporaryDir dir;
    QFile good(fixture("notes.doc"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray doc = good.readAll();
    const std::vector<BadFile> cases = {
        {"empty.doc", QByteArray()},
        {"text.doc", QByteArray("Just some plain text, not a document at all.\n")},
        {"truncated.doc", doc.left(doc.size() / 3)},
        {"header-only.doc", doc.left(512)},
        {"random.wpd", QByteArray(4096, '\x5a')},
    };
    for (const BadFile &c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        try {
            const Document d = Document::open(path);
            ADD_FAILURE() << c.name << " was read";
        } catch (const DocumentError &e) {
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
        }
    }
    EXPECT_THROW(Document::open(dir.filePath(QStringLiteral("missing.doc"))), DocumentError);
    EXPECT_THROW(Document::open(dir.path()), DocumentError);
}

TEST(DocumentErrors, EncryptedWordDocumentIsRefusedWithItsReason)
{
    QFile good(fixture("bold_word.doc"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray doc = good.readAll();
    // Set the "encrypted" flag in the file information block.
    const qsizetype fib = doc.indexOf(QByteArray("\xEC\xA5", 2));
    ASSERT_GT(fib, 0);
    doc[fib + 0x0B] = char(doc[fib + 0x0B] | 0x01);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.doc"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(doc);
    out.close();
    try {
        Document::open(path);
        ADD_FAILURE() << "an encrypted document was read";
    } catch (const DocumentError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("The document is password protected."));
    }
}

// A file whose own character count disagrees with the text read is an
// error for that file, never a count of what happened to be read.
TEST(DocumentErrors, TextThatDisagreesWithTheStoredCharacterCountIsAnError)
{
    QFile good(fixture("bold_word.doc"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray doc = good.readAll();
    const qsizetype fib = doc.indexOf(QByteArray("\xEC\xA5", 2));
    ASSERT_GT(fib, 0);
    auto stored = [&](const QByteArray &bytes) {
        const auto *p = reinterpret_cast<const uchar *>(bytes.constData() + fib + 0x4C);
        return qint32(p[0] | (p[1] << 8) | (p[2] << 16) | (quint32(p[3]) << 24));
    };
    ASSERT_EQ(stored(doc), 44);   // 43 characters and the final mark
    QTemporaryDir dir;
    for (const int delta : {-5, -1, 1, 5}) {
        QByteArray bytes = doc;
        const qint32 v = stored(doc) + delta;
        for (int i = 0; i < 4; ++i)
            bytes[fib + 0x4C + i] = char((quint32(v) >> (8 * i)) & 0xFF);
        const QString path = dir.filePath(QStringLiteral("count%1.doc").arg(delta));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        EXPECT_THROW(Document::open(path), DocumentError) << "stored count off by " << delta;
    }
    // The sound file still reads.
    EXPECT_EQ(Document::open(fixture("bold_word.doc")).contentEnd(), 44);
}

// Body text is laid out in its section's column; a paragraph of a table
// nested in a cell in that inner cell's width.
TEST(DocumentLayout, ColumnsAndNestedCellsNarrowTheText)
{
    CharFormat mono;
    mono.font = QStringLiteral("Courier New");       // 144 twips a character at 12 pt
    auto paragraph = [&](int characters) {
        Paragraph p;
        p.runs.push_back(wordproc::Run{QString(characters, QLatin1Char('x')), mono, wordproc::Run::Kind::Text});
        p.markFormat = mono;
        return p;
    };
    struct Case {
        const char *what;
        int columns, spacing, nestedWidth, characters, lines;
    };
    const std::vector<Case> cases = {
        {"one column of 6.5 inches holds 65", 1, 0, 0, 65, 1},
        {"two columns with a quarter inch between hold 31", 2, 360, 0, 31, 1},
        {"two columns: 32 wrap", 2, 360, 0, 32, 2},
        {"three columns hold 21 a line", 3, 0, 0, 43, 3},
        {"a nested cell of 1440 twips holds 10", 1, 0, 1440, 11, 2},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        m.sections[0].columns = c.columns;
        m.sections[0].columnSpacing = c.spacing;
        Block b;
        b.paragraph = paragraph(c.characters);
        if (c.nestedWidth > 0) {
            b.kind = Block::Kind::Table;
            Row row;
            Cell cell;
            b.paragraph.nestedWidth = c.nestedWidth;
            cell.paragraphs.push_back(b.paragraph);
            row.cells.push_back(cell);
            b.table.rows.push_back(row);
        }
        m.body.push_back(b);
        DocumentModel back;
        ASSERT_TRUE(DocumentModel::deserialize(m.serialize(), back)) << c.what;
        EXPECT_EQ(Document::fromModel(back).statistics(Statistic::Lines, false), c.lines) << c.what;
    }
}

// A cell that the cells below it are merged into (a picture beside a form's
// rows, say) spans their rows: its height is spread over them, not added to
// its first row.
TEST(DocumentLayout, ACellMergedDownSpreadsItsHeightOverTheRowsItSpans)
{
    CharFormat plain;
    auto paragraph = [&](const char *text) {
        Paragraph p;
        p.runs.push_back(wordproc::Run{QString::fromLatin1(text), plain, wordproc::Run::Kind::Text});
        return p;
    };
    struct Case {
        const char *what;
        bool mergedDown;
        int pages;
    };
    for (const Case &c : {Case{"merged down over 30 rows", true, 1}, Case{"each row its own cell", false, 2}}) {
        // 40 lines in the first cell, beside 30 rows of one line: as many
        // lines as a page holds and a half more when the rows add them.
        Block b;
        b.kind = Block::Kind::Table;
        for (int r = 0; r < 30; ++r) {
            Row row;
            Cell first, second;
            if (r == 0) {
                for (int k = 0; k < 40; ++k)
                    first.paragraphs.push_back(paragraph("tall"));
            } else {
                first.merged = first.mergedAbove = c.mergedDown;
                first.paragraphs.push_back(Paragraph{});
            }
            second.paragraphs.push_back(paragraph("row"));
            row.cells = {first, second};
            b.table.rows.push_back(row);
        }
        DocumentModel m;
        m.body.push_back(b);
        DocumentModel back;
        ASSERT_TRUE(DocumentModel::deserialize(m.serialize(), back)) << c.what;
        const Document d = Document::fromModel(back);
        EXPECT_EQ(d.statistics(Statistic::Lines, false), c.mergedDown ? 40 + 30 : 40 + 29 + 30) << c.what;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what;
    }
}

// Footnotes take room on the page that refers to them, and the separator
// above them a line of 12-point text, once a page. Lines of 12-point Times
// are 276 twips high, of 10-point 230: nine lines and a note's line fit in
// 2,880 twips, but not with the separator too.
// A page break inside a paragraph ends its line, as a manual line break
// does, and the text after it begins a new page; at the paragraph's end the
// mark's line is the new page's first. Each break separates words.
TEST(DocumentLayout, APageBreakInsideAParagraphBeginsANewPage)
{
    const struct {
        const char16_t *text;
        int lines, pages, words;
    } cases[] = {
        {u"one two", 1, 1, 2},
        {u"one\u2028two", 2, 1, 2},
        {u"one\ftwo", 2, 2, 2},
        {u"one\f", 2, 2, 1},
        {u"one\ftwo\fthree", 3, 3, 3},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        Paragraph p;
        p.runs.push_back(wordproc::Run{text, CharFormat{}, wordproc::Run::Kind::Text});
        DocumentModel m;
        m.body.emplace_back().paragraph = p;
        m.body.emplace_back();                              // and a paragraph after it
        const Document d = Document::fromModel(m);
        EXPECT_EQ(paragraphLines(d), (std::vector<int>{c.lines, 1})) << text.toStdString();
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << text.toStdString();
        EXPECT_EQ(d.statistics(Statistic::Words, false), c.words) << text.toStdString();
    }
}

TEST(DocumentLayout, AFootnoteSeparatorTakesALineOnEachPageWithNotes)
{
    CharFormat text;                                        // Times New Roman 12
    CharFormat note = text;
    note.size = 10;
    auto paragraph = [&](bool withNote) {
        Paragraph p;
        p.runs.push_back(wordproc::Run{QStringLiteral("Line"), text, wordproc::Run::Kind::Text});
        if (withNote)
            p.runs.push_back(wordproc::Run{QStringLiteral("1"), text, wordproc::Run::Kind::NoteReference});
        return p;
    };
    struct Case {
        const char *what;
        int lines;                  // one-line paragraphs (or one-cell table rows)
        std::vector<int> withNote;  // which of them refer to a note
        bool table;
        int textHeight;
        int pages;
    };
    const Case cases[] = {
        {"no note", 9, {}, false, 2880, 1},
        {"a note under nine lines", 9, {8}, false, 2880, 2},
        {"a note under eight lines", 8, {7}, false, 2880, 1},
        {"two notes share one separator", 8, {6, 7}, false, 3000, 1},
        {"a note under the ninth row", 9, {8}, true, 3000, 2},
        {"a note under the eighth row", 8, {7}, true, 3000, 1},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        m.sections.front().pageHeight = c.textHeight + 2 * 1440;
        Block table;
        table.kind = Block::Kind::Table;
        for (int k = 0; k < c.lines; ++k) {
            const bool withNote = std::find(c.withNote.begin(), c.withNote.end(), k) != c.withNote.end();
            if (withNote) {
                Block b;
                b.paragraph.runs.push_back(wordproc::Run{QStringLiteral("A note."), note, wordproc::Run::Kind::Text});
                m.footnotes.push_back(Note{{b}});
            }
            if (c.table) {
                Row row;
                row.cells.push_back(Cell{});
                row.cells.back().paragraphs.push_back(paragraph(withNote));
                table.table.rows.push_back(row);
            } else {
                m.body.emplace_back().paragraph = paragraph(withNote);
            }
        }
        if (c.table)
            m.body.push_back(table);
        const Document d = Document::fromModel(m);
        EXPECT_EQ(d.statistics(Statistic::Lines, false), c.lines) << c.what;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what;
    }
}

TEST(DocumentLayout, AHeaderOrFooterTallerThanItsMarginMovesTheText)
{
    // Forty 12-point lines (276 twips each) on a page with 11,040 twips
    // between its margins: exactly one page, unless the header or footer
    // reaches past its margin. A header's lines are not counted.
    CharFormat text;                                        // Times New Roman 12
    struct Case {
        const char *what;
        int headerLines, footerLines;   // 0: none
        int headerTop, footerBottom;
        int pages;
        // A Word document's header of lines "Item<tab>5" whose first stop
        // is a decimal one near the margin: a line each, as body text is
        // laid out (as a table cell's, each would take three).
        bool wordDecimalStop = false;
    };
    auto story = [&](const Case &c, int lines) {
        Note n;
        for (int k = 0; k < lines; ++k) {
            Paragraph &p = n.blocks.emplace_back().paragraph;
            p.runs.push_back(wordproc::Run{c.wordDecimalStop ? QStringLiteral("Item\t5") : QStringLiteral("Head"),
                                           text, wordproc::Run::Kind::Text});
            if (c.wordDecimalStop)
                p.format.tabs = {TabStop{9000, TabStop::Kind::Decimal}};
        }
        return n;
    };
    const Case cases[] = {
        {"no header or footer", 0, 0, 720, 720, 1},
        {"a header within the top margin", 2, 0, 720, 720, 1},
        {"a header past the top margin", 3, 0, 720, 720, 2},
        {"a header set lower", 1, 0, 1164, 720, 1},
        {"a header set lower still", 1, 0, 1165, 720, 2},
        {"a Word header with a decimal first stop, set lower", 1, 0, 1164, 720, 1, true},
        {"a footer within the bottom margin", 0, 2, 720, 720, 1},
        {"a footer past the bottom margin", 0, 3, 720, 720, 2},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        if (c.wordDecimalStop)
            m.format = QStringLiteral("Word");
        Section &sec = m.sections.front();
        sec.pageHeight = 11040 + 2 * 1440;
        sec.headerTop = c.headerTop;
        sec.footerBottom = c.footerBottom;
        if (c.headerLines > 0) {
            sec.header = int(m.headers.size());
            m.headers.push_back(story(c, c.headerLines));
        }
        if (c.footerLines > 0) {
            sec.footer = int(m.headers.size());
            m.headers.push_back(story(c, c.footerLines));
        }
        for (int k = 0; k < 40; ++k)
            m.body.emplace_back().paragraph.runs.push_back(
                wordproc::Run{QStringLiteral("Line"), text, wordproc::Run::Kind::Text});
        const Document d = Document::fromModel(m);
        EXPECT_EQ(d.statistics(Statistic::Lines, false), 40) << c.what;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what;
    }
}

TEST(DocumentLayout, ARowThatDoesNotFitBreaksBetweenLinesUnlessKeptWhole)
{
    // A page of 2,880 twips: ten 12-point lines (276 twips each). Six lines
    // of text, then two rows of one cell of six lines each.
    CharFormat text;                                        // Times New Roman 12
    auto lines = [&](int n) {
        Paragraph p;
        QString t = QStringLiteral("Line");
        for (int k = 1; k < n; ++k)
            t += QStringLiteral("\u2028Line");
        p.runs.push_back(wordproc::Run{t, text, wordproc::Run::Kind::Text});
        return p;
    };
    struct Case {
        const char *what;
        bool firstKeptWhole, secondKeptWhole;
        int pages;
    };
    const Case cases[] = {
        // four lines of the first row stay on the first page, its last two
        // and the second row fill the next
        {"rows that may break", false, false, 2},
        // the first row begins the second page whole, the second the third
        {"rows kept whole", true, true, 3},
        {"the first row kept whole, the second may break", true, false, 3},
        {"the first row may break, the second kept whole", false, true, 2},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        m.sections.front().pageHeight = 2880 + 2 * 1440;
        m.body.emplace_back().paragraph = lines(6);
        Block table;
        table.kind = Block::Kind::Table;
        for (bool keptWhole : {c.firstKeptWhole, c.secondKeptWhole}) {
            Row row;
            row.cantSplit = keptWhole;
            row.cells.push_back(Cell{});
            row.cells.back().paragraphs.push_back(lines(6));
            table.table.rows.push_back(row);
        }
        m.body.push_back(table);
        m.body.emplace_back();
        const Document d = Document::fromModel(m);
        EXPECT_EQ(d.statistics(Statistic::Lines, false), 19) << c.what;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what;
    }
}

TEST(DocumentLayout, ATableNestedInACellIsAsHighAsItsRowsTallestCells)
{
    CharFormat plain;
    auto paragraph = [&](const char *text, int nestedRow, int nestedCell) {
        Paragraph p;
        p.runs.push_back(wordproc::Run{QString::fromLatin1(text), plain, wordproc::Run::Kind::Text});
        p.nestedWidth = nestedRow > 0 ? 2000 : 0;
        p.nestedRow = nestedRow;
        p.nestedCell = nestedCell;
        return p;
    };
    struct Case {
        const char *what;
        int innerRows, innerCells;
        int pages;
    };
    // One outer cell holding a table of one-line cells: its rows side by
    // side take a row's height each, about 300 twips, where a page holds
    // 12,960. (Their lines stacked would fill a page and a third.)
    for (const Case &c : {Case{"30 rows of two cells", 30, 2, 1}, Case{"20 rows of three cells", 20, 3, 1},
                          Case{"30 rows of two, then the outer cell's own 20 lines", 30, 2, 2}}) {
        Block b;
        b.kind = Block::Kind::Table;
        Row row;
        Cell outer;
        outer.paragraphs.push_back(paragraph("before", 0, 0));
        for (int r = 1; r <= c.innerRows; ++r)
            for (int k = 0; k < c.innerCells; ++k)
                outer.paragraphs.push_back(paragraph("inner", r, k));
        if (c.pages == 2)
            for (int k = 0; k < 20; ++k)
                outer.paragraphs.push_back(paragraph("after", 0, 0));
        row.cells = {outer};
        b.table.rows.push_back(row);
        const Document d = documentOf(b);
        EXPECT_EQ(d.statistics(Statistic::Lines, false), int(outer.paragraphs.size())) << c.what;
        EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what;
    }
}

// The mark ending a cell right after a table nested in it takes no line and
// no height when it is empty; with text, a picture or a list label it is a
// line of its own, and so is an empty paragraph with more after it. The same
// holds in a cell of a table nested one or two deep, whose table is then
// followed by the empty marks of the cells around it.
TEST(DocumentLayout, AnEmptyCellMarkAfterANestedTableTakesNoRoom)
{
    CharFormat plain;
    // A paragraph in the one row of the table nested `depth` deep in the
    // outer cell (0: in the outer cell itself).
    auto paragraph = [&](const QString &text, int depth, Run::Kind kind = Run::Kind::Text) {
        Paragraph p;
        if (!text.isEmpty() || kind != Run::Kind::Text)
            p.runs.push_back(wordproc::Run{text, plain, kind});
        p.nestedWidth = depth > 0 ? 2000 : 0;
        p.nestedRow = p.nestedDepth = depth;
        return p;
    };
    struct Case {
        const char *what;
        std::function<void(Cell &, int depth)> end;
        int linesARow, pages;
        std::function<void(Cell &, int depth)> begin = {};   // what the cell holds before its table
    };
    // 35 rows, each one cell holding a one-row nested table: about 320 twips
    // a row where a page holds 12,960; every line more a row takes a page more.
    const std::vector<Case> cases = {
        {"an empty mark", [&](Cell &c, int depth) { c.paragraphs.push_back(paragraph(QString(), depth)); }, 1, 1},
        {"a mark with text",
         [&](Cell &c, int depth) { c.paragraphs.push_back(paragraph(QStringLiteral("end"), depth)); }, 2, 2},
        {"a mark with a picture",
         [&](Cell &c, int depth) {
             c.paragraphs.push_back(paragraph(QString(QChar(0x1)), depth, Run::Kind::Picture));
         },
         2, 2},
        {"a mark with a list label",
         [&](Cell &c, int depth) {
             Paragraph p = paragraph(QString(), depth);
             p.label.text = QStringLiteral("1.");
             c.paragraphs.push_back(p);
         },
         2, 2},
        {"an empty paragraph, then the mark with text",
         [&](Cell &c, int depth) {
             c.paragraphs.push_back(paragraph(QString(), depth));
             c.paragraphs.push_back(paragraph(QStringLiteral("end"), depth));
         },
         3, 3},
        // Only a cell that holds nothing but its tables ends with them: one
        // with text of its own before the table keeps the empty mark's line.
        {"text of the cell's own before the table, then an empty mark",
         [&](Cell &c, int depth) { c.paragraphs.push_back(paragraph(QString(), depth)); }, 3, 3,
         [&](Cell &c, int depth) { c.paragraphs.push_back(paragraph(QStringLiteral("own"), depth)); }},
    };
    for (int depth = 0; depth <= 2; ++depth)
        for (const Case &c : cases) {
            Block b;
            b.kind = Block::Kind::Table;
            for (int r = 0; r < 35; ++r) {
                Cell cell;
                if (c.begin)
                    c.begin(cell, depth);
                cell.paragraphs.push_back(paragraph(QStringLiteral("inner"), depth + 1));
                c.end(cell, depth);
                for (int around = depth - 1; around >= 0; --around)
                    cell.paragraphs.push_back(paragraph(QString(), around));
                Row row;
                row.cells = {cell};
                b.table.rows.push_back(row);
            }
            const Document d = documentOf(b);
            EXPECT_EQ(d.statistics(Statistic::Lines, false), 35 * c.linesARow) << c.what << " at depth " << depth;
            EXPECT_EQ(d.statistics(Statistic::Pages, false), c.pages) << c.what << " at depth " << depth;
        }
}

// Lines no text can make: a paragraph laid out in more lines than it has
// characters (a label of tens of thousands of letters read from a damaged list
// table) is refused as damaged, whatever read it; text and short labels in
// the narrowest cell, one character a line, are counted.
TEST(DocumentErrors, LinesBeyondWhatTheTextCanTakeAreRefused)
{
    CharFormat mono;
    mono.font = QStringLiteral("Courier New");
    struct Case {
        const char *what;
        int textCharacters, labelCharacters, cellWidth;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"a sound list item", 40, 2, 0, false},
        {"a word a line in the narrowest cell", 30, 0, 1, false},
        {"a number alone in the narrowest cell", 0, 3, 1, false},
        {"a label of tens of thousands of letters", 20, 50000, 0, true},
        {"the same in a cell", 20, 50000, 1440, true},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        Paragraph p;
        p.runs.push_back(wordproc::Run{QString(c.textCharacters, QLatin1Char('x')), mono, wordproc::Run::Kind::Text});
        p.markFormat = mono;
        p.label.text = QString(c.labelCharacters, QLatin1Char('a'));
        p.label.format = mono;
        Block b;
        b.paragraph = p;
        if (c.cellWidth > 0) {
            b.kind = Block::Kind::Table;
            Row row;
            Cell cell;
            cell.width = c.cellWidth;
            cell.paragraphs.push_back(p);
            row.cells.push_back(cell);
            b.table.rows.push_back(row);
        }
        m.body.push_back(b);
        const Document d = Document::fromModel(m);
        if (c.refused) {
            try {
                d.refuseCountsBeyondText();
                ADD_FAILURE() << c.what << ": counted " << d.statistics(Statistic::Lines, false) << " lines";
            } catch (const DocumentError &e) {
                EXPECT_EQ(e.message().toStdString(), kDamagedDocumentMessage) << c.what;
            }
        } else {
            EXPECT_NO_THROW(d.refuseCountsBeyondText()) << c.what;
        }
    }
}

// A paragraph whose mark and text are hidden is not shown: no line, in the
// body or before a cell's last paragraph. A cell's last paragraph holds the
// cell mark and always shows; a deleted paragraph mark shows with the
// revision marks. The flags survive the trip through the reader process.
TEST(DocumentLayout, HiddenParagraphsTakeNoLines)
{
    CharFormat shown;
    CharFormat hidden;
    hidden.hidden = true;
    CharFormat deleted = hidden;
    deleted.deleted = true;
    auto paragraph = [](const QString &text, const CharFormat &textFormat, const CharFormat &mark) {
        Paragraph p;
        if (!text.isEmpty())
            p.runs.push_back(wordproc::Run{text, textFormat, wordproc::Run::Kind::Text});
        p.markFormat = mark;
        return p;
    };
    struct Case {
        const char *what;
        Paragraph p;
        bool inCell;
        int lines;              // of the paragraph under test
    };
    const std::vector<Case> cases = {
        {"empty, hidden mark", paragraph(QString(), shown, hidden), false, 0},
        {"hidden text, hidden mark", paragraph(QStringLiteral("gone"), hidden, hidden), false, 0},
        {"shown text, hidden mark", paragraph(QStringLiteral("here"), shown, hidden), false, 1},
        {"hidden text, shown mark", paragraph(QStringLiteral("gone"), hidden, shown), false, 1},
        {"deleted mark", paragraph(QString(), deleted, deleted), false, 1},
        {"hidden, before a cell's last paragraph", paragraph(QString(), hidden, hidden), true, 0},
    };
    for (const Case &c : cases) {
        DocumentModel m;
        Block b;
        if (c.inCell) {
            b.kind = Block::Kind::Table;
            Row row;
            Cell cell;
            cell.paragraphs = {c.p, paragraph(QString(), hidden, hidden)};
            row.cells.push_back(cell);
            b.table.rows.push_back(row);
        } else {
            b.paragraph = c.p;
        }
        m.body.push_back(b);
        DocumentModel back;
        ASSERT_TRUE(DocumentModel::deserialize(m.serialize(), back)) << c.what;
        const Document d = Document::fromModel(back);
        ASSERT_FALSE(d.paragraphs().empty()) << c.what;
        EXPECT_EQ(d.paragraphs().front().lines, c.lines) << c.what;
        if (c.inCell)
            EXPECT_EQ(d.paragraphs().back().lines, 1) << c.what << ": the cell mark's paragraph";
    }
}

TEST(DocumentFormat, FoundFromContentNotName)
{
    QTemporaryDir dir;
    const QString renamed = dir.filePath(QStringLiteral("letter.doc"));
    ASSERT_TRUE(QFile::copy(fixture("wp_features.wpd"), renamed));
    EXPECT_EQ(detectFormat(renamed), FileFormat::WordPerfect);
    const Document d = Document::open(renamed);
    EXPECT_EQ(d.model().format, QStringLiteral("WordPerfect"));
    EXPECT_EQ(detectFormat(fixture("table.doc")), FileFormat::Word);
}

} // namespace

// The model read by the reader process comes back whole: every field, in the
// body, the notes and tables; and a stream cut short or changed anywhere is
// refused or read without harm, never read past its end.
TEST(DocumentModelHandOver, EveryFieldComesBackAndDamageIsRefused)
{
    CharFormat plain;
    CharFormat odd;
    odd.font = QStringLiteral("Courier New");
    odd.size = 10.5;
    odd.bold = odd.smallCaps = odd.strike = odd.hidden = true;
    odd.position = VerticalPosition::Subscript;
    odd.underline = UnderlineWavy;
    odd.spacing = -15;
    CharFormat other = odd;
    other.bold = other.smallCaps = other.strike = other.hidden = false;
    other.italic = other.caps = other.doubleStrike = other.deleted = true;
    other.font = QStringLiteral("Arial");
    Paragraph p;
    p.runs = {{QStringLiteral("Tab\there\u2028é"), odd, Run::Kind::Text},
              {QStringLiteral("1"), other, Run::Kind::NoteReference},
              {QStringLiteral("plain"), plain, Run::Kind::Text},
              {QString(), odd, Run::Kind::Picture, 2880, 1440}};
    p.format.alignment = Alignment::Justify;
    p.format.leftIndent = 720;
    p.format.rightIndent = -90;
    p.format.firstLineIndent = -360;
    p.format.spaceBefore = 120;
    p.format.spaceAfter = 240;
    p.format.lineSpacing = {LineSpacing::Rule::AtLeast, 300};
    p.format.pageBreakBefore = true;
    p.format.tabs = {{1440, TabStop::Kind::Right}, {2880, TabStop::Kind::Bar}};
    p.markFormat = other;
    p.label = {QStringLiteral("iv."), odd, ListLabel::Follow::Space};
    p.section = 1;
    p.nestedWidth = 2000;
    p.nestedRow = 3;
    p.nestedCell = 1;
    p.nestedDepth = 2;
    DocumentModel m;
    m.format = QStringLiteral("Word");
    m.defaultTabWidth = 360;
    m.sections = {Section{}, Section{11906, 16838, 1000, 1100, 1200, 1300, 2, 425}};
    Block para;
    para.paragraph = p;
    Block table;
    table.kind = Block::Kind::Table;
    Row row;
    row.endFormat = odd;
    row.cantSplit = true;
    Cell first;
    first.width = 3000;
    first.paragraphs = {p, Paragraph{}};
    Cell merged;
    merged.merged = merged.mergedAbove = true;
    merged.paragraphs = {Paragraph{}};
    row.cells = {first, merged};
    table.table.rows = {row, row};
    m.body = {para, table, Block{}};
    m.footnotes = {Note{{para}}, Note{{Block{}}}};
    m.endnotes = {Note{{table}}};
    m.headers = {Note{{para}}, Note{{table}}};
    m.sections[1].header = 0;
    m.sections[1].footer = 1;
    m.sections[1].headerTop = 500;
    m.sections[1].footerBottom = 600;
    m.fonts = {{QStringLiteral("Times New Roman"), QStringLiteral("Times"), FontDeclaration::Kind::Roman, false},
               {QStringLiteral("Courier New"), QString(), FontDeclaration::Kind::Modern, true}};

    const QByteArray bytes = m.serialize();
    DocumentModel back;
    ASSERT_TRUE(DocumentModel::deserialize(bytes, back));
    EXPECT_EQ(back.serialize(), bytes);
    ASSERT_EQ(back.body.size(), 3u);
    const Paragraph &q = back.body[0].paragraph;
    ASSERT_EQ(q.runs.size(), 4u);
    EXPECT_EQ(q.runs[0].text, p.runs[0].text);
    EXPECT_EQ(q.runs[0].format, odd);
    EXPECT_EQ(q.runs[1].format, other);
    EXPECT_EQ(q.runs[1].kind, Run::Kind::NoteReference);
    EXPECT_EQ(q.runs[3].kind, Run::Kind::Picture);
    EXPECT_EQ(q.runs[3].width, 2880);
    EXPECT_EQ(q.runs[3].height, 1440);
    EXPECT_EQ(q.markFormat, other);
    EXPECT_EQ(q.format.tabs, p.format.tabs);
    EXPECT_EQ(q.format.lineSpacing, p.format.lineSpacing);
    EXPECT_EQ(q.label.format, odd);
    EXPECT_EQ(q.nestedWidth, 2000);
    EXPECT_EQ(q.nestedRow, 3);
    EXPECT_EQ(q.nestedCell, 1);
    EXPECT_EQ(q.nestedDepth, 2);
    EXPECT_EQ(back.sections[1].columnSpacing, 425);
    EXPECT_EQ(back.sections[1].header, 0);
    EXPECT_EQ(back.sections[1].footer, 1);
    EXPECT_EQ(back.sections[1].headerTop, 500);
    EXPECT_EQ(back.sections[1].footerBottom, 600);
    ASSERT_EQ(back.headers.size(), 2u);
    EXPECT_EQ(back.headers[1].blocks[0].table.rows[0].endFormat, odd);
    EXPECT_TRUE(back.body[1].table.rows[1].cells[1].merged);
    EXPECT_TRUE(back.body[1].table.rows[1].cells[1].mergedAbove);
    EXPECT_EQ(back.endnotes[0].blocks[0].table.rows[0].endFormat, odd);
    EXPECT_TRUE(back.body[1].table.rows[0].cantSplit);
    EXPECT_TRUE(back.fonts[1].fixedPitch);

    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        DocumentModel partial;
        EXPECT_FALSE(DocumentModel::deserialize(bytes.left(cut), partial)) << "cut at " << cut;
    }
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0xA5);
        DocumentModel any;
        DocumentModel::deserialize(changed, any);     // refused or read, never a crash
    }
}
