#pragma once
// The structures of a Word 97-2003 binary document, read from its compound
// file: the file information block, the piece table and the text of every
// story, the character and paragraph property pages, the style sheet, the
// font table, list definitions, section descriptions and the note
// references.
//
// Everything is read once, when the file is opened, into tables indexed by
// file position; the properties of a character or a paragraph are then
// found by a binary search and computed from the style sheet and the
// property modifiers (sprms) of its property list. Every read is checked
// against the end of its stream: damage throws MalformedFile.

#include "platform/wordproc/ByteView.h"
#include "platform/wordproc/CompoundFile.h"
#include "platform/wordproc/DocumentModel.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace wordproc::word {

// Character properties, as far as counting needs them.
struct Chp {
    std::uint16_t font = 0;             // index into the font table
    std::uint16_t halfPoints = 20;
    bool bold = false, italic = false, strike = false, doubleStrike = false;
    bool smallCaps = false, caps = false, vanish = false, deleted = false;
    bool special = false;               // the character is a special one (note mark, field mark, picture, symbol)
    std::uint8_t position = 0;          // 0 normal, 1 superscript, 2 subscript
    std::uint8_t underline = 0;
    std::int16_t spacing = 0;
    std::uint16_t symbol = 0;           // the character a symbol stands for
    std::uint32_t picture = kNoPicture; // a picture character's descriptor in the data stream
    static constexpr std::uint32_t kNoPicture = 0xFFFFFFFF;
};

// The room an inline picture takes on its line, in twips.
struct PictureSize {
    int width = 0, height = 0;
};

struct CellPadding {
    int first = 0, lim = 0;             // cells [first, lim)
    int left = -1, right = -1;          // twips; -1: not given
};

// A table row's properties, given with its row-end mark.
struct Tap {
    std::vector<int> boundaries;        // cell boundaries: one more than cells
    std::vector<std::uint16_t> cellFlags;
    int gapHalf = 0;
    CellPadding defaultPadding;
    std::vector<CellPadding> cellPadding;
    bool cantSplit = false;             // the row is kept whole on one page
    bool operator==(const Tap &) const = default;
};
// Cell flags in a row definition.
constexpr std::uint16_t kFirstMerged = 0x0001, kMerged = 0x0002, kVertMerge = 0x0020, kVertRestart = 0x0040;

// Paragraph properties.
struct Pap {
    std::uint16_t style = 0;
    std::uint8_t justification = 0;
    int left = 0, right = 0, firstLine = 0;
    int before = 0, after = 0;
    int line = 240;
    bool multipleLine = true;
    bool pageBreakBefore = false;
    std::vector<TabStop> tabs;          // sorted by position
    bool inTable = false, rowEnd = false, innerCell = false, innerRowEnd = false;
    int depth = 0;                      // table depth as the paragraph gives it (0: not given)
    int listFormat = 0, listLevel = 0;  // list override index (1-based; 0: no list) and level
    Tap row;
};

struct Sep {
    int pageWidth = 12240, pageHeight = 15840;
    int left = 1800, right = 1800, top = 1440, bottom = 1440;
    int columns = 1;                    // count
    int columnSpacing = 720;
    bool evenlySpaced = true;
    int firstColumnSpacing = 0;         // after the first column, when not evenly spaced
    int breakKind = 2;                  // how the section begins: 0 continuous, 1 new column, 2 new page, 3 even, 4 odd page
    int headerTop = 720;                // from the page's top edge to its header
    int footerBottom = 720;             // from the page's bottom edge to its footer
};

struct ListLevel {
    int start = 1;
    int numberFormat = 0;
    int follow = 0;                     // 0 tab, 1 space, 2 nothing
    std::u16string text;                // the number text; characters below 9 stand for a level's number
    ByteView paragraphSprms;
    ByteView characterSprms;            // the number's own character properties
};

struct List {
    std::uint32_t id = 0;
    std::vector<ListLevel> levels;      // 1 or 9
};

enum class StoryKind { Main, Footnote, Header, Annotation, Endnote, TextBox, HeaderTextBox };

class WordFile {
public:
    // Reads the document's structures. Throws DocumentError for an
    // encrypted or unsupported file, MalformedFile for a damaged one.
    // With a `source`, `content` need hold only the file's header at first
    // (see CompoundFile).
    explicit WordFile(const QByteArray &content, ByteSource *source = nullptr);

    // The document text, every story end to end (character positions as
    // the file counts them).
    const std::u16string &text() const { return m_text; }
    // Where each story starts and ends.
    std::uint32_t storyStart(StoryKind kind) const;
    std::uint32_t storyLength(StoryKind kind) const { return m_ccp[int(kind)]; }

    // The properties of the character at `cp`, and the first position after
    // it from which they may differ. They build on the style of the
    // paragraph properties covering the character (`paragraphStyle` where
    // none do).
    const Chp &chpAt(std::uint32_t cp, std::uint16_t paragraphStyle, std::uint32_t &until) const;
    // The properties of the paragraph whose mark is at `cp`; `described`
    // tells whether the file's paragraph tables cover that mark (a file
    // without them, or whose tables describe other text, has the default
    // properties throughout).
    // (The properties stay until the next call.)
    const Pap &papAt(std::uint32_t cp, bool *described = nullptr) const;

    // Sections of the main text: where each ends, and its properties.
    const std::vector<std::uint32_t> &sectionEnds() const { return m_sectionEnds; }
    const std::vector<Sep> &sections() const { return m_seps; }

    const std::vector<FontDeclaration> &fonts() const { return m_fonts; }
    QString fontName(std::uint16_t index) const;
    int defaultTabWidth() const { return m_defaultTab; }
    // Whether the document shows its revision marks, deleted text struck
    // through in its place (false also when the file gives no properties).
    bool showsRevisions() const { return m_showsRevisions; }
    // The shown size of the picture whose descriptor lies at `at` in the
    // data stream (its goal size, cropped and scaled); 0 x 0 when the
    // stream holds no such descriptor there.
    PictureSize pictureSize(std::uint32_t at) const;
    const std::vector<std::uint32_t> &footnoteReferences() const { return m_footnoteRefs; }
    // Where the header and footer stories begin within the header text:
    // six separators first, then six a section (even and odd header, even
    // and odd footer, first page's header and footer); story i runs to
    // where i + 1 begins. Empty when the file has none.
    const std::vector<std::uint32_t> &headerStories() const { return m_headerStories; }
    // The list that list override `index` (1-based) uses, or null.
    const List *listFor(int index) const;
    // A list level's number as it is shown: the paragraph mark's character
    // properties with the level's own over them.
    Chp labelChp(const Chp &mark, const ListLevel &level) const;

private:
    struct Piece {
        std::uint32_t cpFirst, cpLim;
        std::uint32_t fc;               // byte offset of the piece's first character
        bool compressed;
        ByteView sprms;                 // the piece's own property list (may be empty)
    };
    struct Run {
        std::uint32_t fcFirst, fcLim;
        ByteView sprms;                 // for paragraphs: style index, then the list
    };
    struct Style {
        std::uint16_t base = 0xFFF;
        std::uint8_t kind = 0;          // 1 paragraph, 2 character
        ByteView paragraphSprms, characterSprms;
        int state = 0;                  // 0 not resolved, 1 being resolved, 2 resolved
        Pap pap;
        Chp chp;
    };

    void readFib();
    void readPieces();
    void readRuns(std::uint32_t fc, std::uint32_t lcb, bool paragraphs, std::vector<Run> &into);
    void readStyles();
    const Style *style(std::uint16_t index, int depth = 0) const;
    void readFonts();
    void readLists();
    void readSections();
    void readNotes();
    void readHeaderStories();
    void dropRunsOfOtherText();
    void applyChp(Chp &chp, ByteView sprms, const Chp &styleChp, int depth = 0) const;
    void applyPap(Pap &pap, ByteView sprms, bool fromDataStream = false) const;
    const Piece *pieceAt(std::uint32_t cp) const;
    // The index of the first of `items` (sorted by `key`) whose key is past
    // `v`, as std::upper_bound finds it. The text is walked in order, so
    // the search mostly ends where the one before it did (`hint`), or just
    // after: those are looked at first.
    template <typename T, typename Key>
    static std::size_t upperBound(const std::vector<T> &items, std::uint64_t v, std::size_t &hint, Key key)
    {
        const std::size_t n = items.size();
        for (std::size_t i = hint; i <= n && i <= hint + 1; ++i)
            if ((i == 0 || key(items[i - 1]) <= v) && (i == n || key(items[i]) > v))
                return hint = i;
        const auto it = std::upper_bound(items.begin(), items.end(), v,
                                         [&key](std::uint64_t x, const T &item) { return x < key(item); });
        return hint = std::size_t(it - items.begin());
    }
    Pap papFrom(const Run *run, const Piece &piece) const;
    ByteView table(int index) const;    // an (fc, lcb) place of the header, in the table stream

    QByteArray m_content;               // the file, which the streams may be views of
    CompoundFile::Stream m_main, m_table, m_data;
    ByteView m_mainView, m_tableView, m_dataView;
    std::uint16_t m_nFib = 0;
    std::array<std::uint32_t, 7> m_ccp{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_places;
    std::vector<Piece> m_pieces;
    std::u16string m_text;
    std::vector<Run> m_chpRuns, m_papRuns;
    mutable std::vector<Style> m_styles;
    Chp m_defaultChp;
    std::vector<FontDeclaration> m_fonts;
    std::vector<QString> m_fontNames;   // by index, empty ones kept
    std::vector<List> m_lists;
    // Each list override: the list it uses, and where it changes levels of
    // that list, the list as changed (an index into m_overrideLists; -1: none).
    struct Override {
        std::uint32_t id = 0;
        int list = -1;
    };
    std::vector<Override> m_overrides;
    std::vector<List> m_overrideLists;
    std::vector<std::uint32_t> m_sectionEnds;
    std::vector<Sep> m_seps;
    std::vector<std::uint32_t> m_footnoteRefs;   // sorted
    std::vector<std::uint32_t> m_headerStories;  // in order
    int m_defaultTab = 720;
    bool m_showsRevisions = false;
    // chpAt's cache: the last run's properties
    mutable Chp m_chpCache;
    mutable std::uint32_t m_cacheFirst = 1, m_cacheLim = 0;
    mutable std::uint16_t m_cacheStyle = 0xFFFF;
    // Where the last searches of the pieces and runs ended.
    mutable std::size_t m_pieceHint = 0, m_chpHint = 0, m_papHint = 0, m_chpPapHint = 0;

    // Properties worked out lately, by what they were worked out from (a
    // style, a run's property list and its piece's): a document's paragraphs
    // and runs mostly share a few lists, and working one out means reading
    // all of its modifiers. (The lists are views of the file's memory, which
    // stays while the file is read.)
    struct Sources {
        std::uint16_t style;
        ByteView own, piece;
        bool operator==(const Sources &o) const
        {
            return style == o.style && same(own, o.own) && same(piece, o.piece);
        }
        static bool same(ByteView a, ByteView b)
        {
            return a.size() == b.size() && (a.size() == 0 || std::memcmp(a.data(), b.data(), a.size()) == 0);
        }
    };
    template <typename Properties>
    struct Recent {
        static constexpr std::size_t kKept = 8;
        std::array<std::pair<Sources, Properties>, kKept> entries;
        std::size_t used = 0, next = 0;
        const Properties *find(const Sources &from) const
        {
            for (std::size_t i = 0; i < used; ++i)
                if (entries[i].first == from)
                    return &entries[i].second;
            return nullptr;
        }
        const Properties &keep(const Sources &from, Properties properties)
        {
            const std::size_t at = next;
            entries[at].first = from;
            entries[at].second = std::move(properties);
            next = (next + 1) % kKept;
            used = std::max(used, next == 0 ? kKept : next);
            return entries[at].second;
        }
    };
    mutable Recent<Chp> m_recentChps;
    mutable Recent<Pap> m_recentPaps;
};

} // namespace wordproc::word
