#include "platform/wordproc/FontMetrics.h"

#include "platform/wordproc/FontCache.h"
#include "platform/wordproc/InstalledFonts.h"

#include <QHash>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

namespace wordproc {

namespace {

// Families known by name, lower case, and their metric-compatible stand-ins.
const QHash<QString, QString> &knownFamilies()
{
    static const QHash<QString, QString> map = {
        {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"}, {"times roman", "Liberation Serif"},
        {"tms rmn", "Liberation Serif"}, {"cg times", "Liberation Serif"}, {"dutch", "Liberation Serif"},
        {"roman", "Liberation Serif"}, {"times new roman ps", "Liberation Serif"}, {"nimbus roman", "Nimbus Roman"},
        {"arial", "Liberation Sans"}, {"helvetica", "Liberation Sans"}, {"helv", "Liberation Sans"},
        {"swiss", "Liberation Sans"}, {"univers", "Liberation Sans"}, {"cg univers", "Liberation Sans"},
        {"arial narrow", "Liberation Sans Narrow"}, {"helvetica narrow", "Liberation Sans Narrow"},
        {"swiss narrow", "Liberation Sans Narrow"},
        {"courier new", "Liberation Mono"}, {"courier", "Liberation Mono"}, {"letter gothic", "Liberation Mono"},
        {"prestige elite", "Liberation Mono"}, {"pica", "Liberation Mono"}, {"elite", "Liberation Mono"},
        {"line printer", "Liberation Mono"}, {"lineprinter", "Liberation Mono"}, {"orator", "Liberation Mono"},
        {"calibri", "Carlito"}, {"cambria", "Caladea"},
        {"nimbus sans narrow", "Nimbus Sans Narrow"},
        {"verdana", "DejaVu Sans"}, {"bitstream vera sans", "DejaVu Sans"}, {"tahoma", "DejaVu Sans Condensed"},
        {"ms sans serif", "Liberation Sans"}, {"ms serif", "Liberation Serif"}, {"new york", "Liberation Serif"},
        {"timesnewromanpsmt", "Liberation Serif"}, {"times new (w1)", "Liberation Serif"},
        {"monotype corsiva", "Z003"}, {"georgia", "DejaVu Serif"},
        {"palatino", "P052"}, {"palatino linotype", "P052"}, {"book antiqua", "P052"}, {"zapf calligraphic", "P052"},
        {"bookman", "URW Bookman"}, {"bookman old style", "URW Bookman"}, {"itc bookman", "URW Bookman"},
        {"century schoolbook", "C059"}, {"new century schoolbook", "C059"}, {"century", "C059"},
        {"avant garde", "URW Gothic"}, {"itc avant garde gothic", "URW Gothic"}, {"century gothic", "URW Gothic"},
        {"zapf chancery", "Z003"}, {"itc zapf chancery", "Z003"},
        {"symbol", "Standard Symbols PS"}, {"zapf dingbats", "D050000L"},
    };
    return map;
}

// Pitch fonts with no "cpi" in the name, and their pitch.
double impliedPitch(const QString &base)
{
    if (base == "pica" || base == "courier" || base == "courier new")
        return 0;                       // Courier keeps the document size
    if (base == "elite" || base == "prestige elite")
        return 12;
    if (base == "line printer" || base == "lineprinter")
        return 16.67;
    return 0;
}

bool installed(const QString &family)
{
    static thread_local QHash<QString, bool> cache;
    auto it = cache.constFind(family);
    if (it != cache.constEnd())
        return *it;
    const bool has = installedfonts::hasFamily(family);
    if (cache.size() > 4096)
        cache.clear();
    cache.insert(family, has);
    return has;
}

// The generic family a font's name suggests, or nothing when it suggests none.
QString hintedBy(const QString &lower)
{
    static const QStringList mono = {"mono", "courier", "cpi", "typewriter", "gothic", "console", "consolas",
                                     "lucida console", "fixed", "terminal", "pitch", "ocr"};
    static const QStringList sans = {"sans", "arial", "helv", "swiss", "univers", "verdana", "tahoma", "segoe",
                                     "trebuchet", "futura", "optima", "gill", "franklin", "frutiger", "lucida",
                                     "geneva", "chicago", "myriad", "avenir", "calibri", "candara", "corbel"};
    for (const QString &m : mono)
        if (lower.contains(m) && !lower.contains("century gothic") && !lower.contains("avant garde"))
            return QStringLiteral("Liberation Mono");
    for (const QString &s : sans)
        if (lower.contains(s))
            return QStringLiteral("Liberation Sans");
    return QString();
}

QString genericFor(const QString &lower)
{
    const QString hinted = hintedBy(lower);
    return hinted.isEmpty() ? QStringLiteral("Liberation Serif") : hinted;
}

// Fonts declared by the document being laid out (its font table), by
// lower-case name. A declaration changes what a name maps to, so the maps
// built from names are emptied when one changes.
struct Declared {
    QString alternate;
    FontDeclaration::Kind kind = FontDeclaration::Kind::Unknown;
    bool fixedPitch = false;
    bool operator==(const Declared &) const = default;
};
thread_local QHash<QString, Declared> t_declared;

// What a document font name and style were found to be: the face and the
// size a pitch font is laid out at.
struct NameEntry {
    FontFace *face = nullptr;
    double pitchSize = 0;
};
struct NameKey {
    QString name;
    bool bold = false;
    bool italic = false;
    bool operator==(const NameKey &) const = default;
};
struct NameKeyHash {
    size_t operator()(const NameKey &k) const noexcept { return qHash(k.name) ^ (size_t(k.bold) << 1) ^ size_t(k.italic); }
};
// Looked up once per name and style in a run of the program, not per run
// of text: kept across documents, and only a name whose declaration changes
// is looked up again.
thread_local std::unordered_map<NameKey, NameEntry, NameKeyHash> t_names;
// The last few answers, while t_names holds them: runs in a row mostly
// share their font or go between two or three (the text, a word in bold,
// the paragraph marks).
struct RecentName {
    NameKey key;
    const NameEntry *entry = nullptr;
};
thread_local std::array<RecentName, 4> t_recent;
thread_local size_t t_recentNext = 0;

void forgetRecentNames()
{
    for (RecentName &r : t_recent)
        r.entry = nullptr;
}

void forgetName(const QString &lowerName)
{
    forgetRecentNames();
    for (auto it = t_names.begin(); it != t_names.end();)
        it = it->first.name.trimmed().compare(lowerName, Qt::CaseInsensitive) == 0 ? t_names.erase(it) : std::next(it);
}

QString byKind(const Declared &d, const QString &lower)
{
    // What the name itself says goes first (word processors fall back on a
    // face matched by name before the font table's class).
    if (const QString hinted = hintedBy(lower); !hinted.isEmpty())
        return hinted;
    if (d.fixedPitch || d.kind == FontDeclaration::Kind::Modern)
        return QStringLiteral("Liberation Mono");
    if (d.kind == FontDeclaration::Kind::Swiss)
        return QStringLiteral("Liberation Sans");
    if (d.kind == FontDeclaration::Kind::Roman)
        return QStringLiteral("Liberation Serif");
    return genericFor(lower);
}

} // namespace

void declareFonts(const std::vector<FontDeclaration> &fonts)
{
    for (const FontDeclaration &f : fonts) {
        const QString key = f.name.trimmed().toLower();
        if (key.isEmpty())
            continue;
        const Declared d{f.alternate.trimmed(), f.kind, f.fixedPitch};
        auto it = t_declared.find(key);
        if (it != t_declared.end() && *it == d)
            continue;
        if (t_declared.size() > 4096) {
            t_declared.clear();
            t_names.clear();
            forgetRecentNames();
        }
        t_declared.insert(key, d);
        forgetName(key);
    }
}

namespace {

// Printer font names are read by hand rather than with regular
// expressions: compiling the expressions, once per run, took longer than
// counting a page, and such names are few.
//
// Characters as the name rules read them: ASCII digits, letters and the
// underscore make words; the ASCII blanks separate a number from its unit.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= 0x09 && u <= 0x0D);
}

bool wordEndsAt(const QString &s, qsizetype at)
{
    return at >= s.size() || !isWordChar(s[at]);
}

// Where a number at `at` ("12", "12.5") ends.
qsizetype numberEnd(const QString &s, qsizetype at)
{
    while (at < s.size() && isDigit(s[at]))
        ++at;
    if (at + 1 < s.size() && s[at] == QLatin1Char('.') && isDigit(s[at + 1])) {
        at += 2;
        while (at < s.size() && isDigit(s[at]))
            ++at;
    }
    return at;
}

// Where a number at `at` followed by blanks and one of `units` ends; -1
// when none follows it.
qsizetype measureEnd(const QString &s, qsizetype at, std::initializer_list<QLatin1String> units, bool wholeWord)
{
    qsizetype k = numberEnd(s, at);
    while (k < s.size() && isBlank(s[k]))
        ++k;
    for (const QLatin1String unit : units)
        if (QStringView(s).sliced(k).startsWith(unit) && (!wholeWord || wordEndsAt(s, k + unit.size())))
            return k + unit.size();
    return -1;
}

// The length of the noise (a bracketed part, a size or pitch, a style word
// or a number, a dash or comma) that starts at `at`, or 0.
qsizetype noiseAt(const QString &s, qsizetype at)
{
    static const QLatin1String words[] = {
        QLatin1String("bold"),      QLatin1String("italic"),   QLatin1String("oblique"),
        QLatin1String("regular"),   QLatin1String("roman"),    QLatin1String("medium"),
        QLatin1String("normal"),    QLatin1String("light"),    QLatin1String("book"),
        QLatin1String("demi"),      QLatin1String("heavy"),    QLatin1String("black"),
        QLatin1String("condensed"), QLatin1String("extended"), QLatin1String("wide"),
        QLatin1String("portrait"),  QLatin1String("landscape"), QLatin1String("ps"),
        QLatin1String("ttf"),       QLatin1String("tt"),       QLatin1String("w1"),
        QLatin1String("w2")};
    const QChar c = s[at];
    if (c == QLatin1Char('(')) {
        for (qsizetype k = at + 1; k < s.size() && s[k] != QLatin1Char('\n'); ++k)
            if (s[k] == QLatin1Char(')'))
                return k + 1 - at;
    }
    if (c == QLatin1Char('-') || c == QLatin1Char(','))
        return 1;
    if (!isWordChar(c) || (at > 0 && isWordChar(s[at - 1])))
        return 0;
    if (isDigit(c)) {
        const qsizetype end = measureEnd(s, at, {QLatin1String("cpi"), QLatin1String("pt"), QLatin1String("point")}, true);
        if (end >= 0)
            return end - at;
        qsizetype k = at;
        while (k < s.size() && isDigit(s[k]))
            ++k;
        return wordEndsAt(s, k) ? k - at : 0;
    }
    for (const QLatin1String w : words)
        if (QStringView(s).sliced(at).startsWith(w) && wordEndsAt(s, at + w.size()))
            return w.size();
    return 0;
}

} // namespace

QString fontNameStem(const QString &lowerName)
{
    QString out;
    out.reserve(lowerName.size());
    for (qsizetype at = 0; at < lowerName.size();) {
        if (const qsizetype n = noiseAt(lowerName, at); n > 0) {
            out += QLatin1Char(' ');
            at += n;
        } else {
            out += lowerName[at++];
        }
    }
    return out.simplified();
}

std::optional<double> fontNamePitch(const QString &lowerName)
{
    for (qsizetype at = 0; at < lowerName.size(); ++at)
        if (isDigit(lowerName[at]) && measureEnd(lowerName, at, {QLatin1String("cpi")}, false) >= 0)
            return QStringView(lowerName).sliced(at, numberEnd(lowerName, at) - at).toDouble();
    return std::nullopt;
}

FontChoice chooseFont(const QString &documentFontName)
{
    FontChoice c;
    QString name = documentFontName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Times New Roman");
    // A font that is installed under its own name is used as it is, unless a
    // metric-compatible stand-in is known for it.
    QString lower = name.toLower();
    auto it = knownFamilies().constFind(lower);
    if (it != knownFamilies().constEnd() && installed(*it)) {
        c.family = *it;
        const double p = impliedPitch(lower);
        if (p > 0)
            c.pitchSize = 120.0 / p;
        return c;
    }
    if (installed(name)) {
        c.family = name;
        return c;
    }
    // WordPerfect printer fonts: "Courier 10cpi", "Roman 10cpi Bold",
    // "Dutch 801 Roman", "Swiss 721 Bold Italic", "Helvetica (W1)".
    if (const std::optional<double> pitch = fontNamePitch(lower)) {
        if (*pitch >= 4 && *pitch <= 30)
            c.pitchSize = 120.0 / *pitch;   // a monospaced face is 0.6 em wide
        c.family = QStringLiteral("Liberation Mono");
    }
    c.bold = lower.contains(QStringLiteral("bold")) || lower.contains(QStringLiteral("heavy"))
             || lower.contains(QStringLiteral("black")) || lower.contains(QStringLiteral("demi"));
    c.italic = lower.contains(QStringLiteral("italic")) || lower.contains(QStringLiteral("oblique"));
    if (!c.family.isEmpty())
        return c;
    const bool romanAlone = lower.trimmed() == QLatin1String("roman");
    QString base = fontNameStem(lower);
    if (romanAlone)
        base = QStringLiteral("roman");
    if (base.isEmpty() && lower.contains(QStringLiteral("roman")))
        base = QStringLiteral("roman");
    it = knownFamilies().constFind(base);
    if (it != knownFamilies().constEnd() && installed(*it)) {
        c.family = *it;
        const double p = impliedPitch(base);
        if (p > 0)
            c.pitchSize = 120.0 / p;
        return c;
    }
    // First word alone ("Dutch 801 SWA" -> "dutch").
    const QString first = base.section(QLatin1Char(' '), 0, 0);
    it = knownFamilies().constFind(first);
    if (it != knownFamilies().constEnd() && installed(*it)) {
        c.family = *it;
        return c;
    }
    // What the document's font table says: its substitute name, else a
    // family of the font's class and pitch.
    const auto declared = t_declared.constFind(lower);
    if (declared != t_declared.constEnd()) {
        const QString alt = declared->alternate.toLower();
        if (!alt.isEmpty() && alt != lower) {
            auto a = knownFamilies().constFind(alt);
            // A substitute of another class than the font's own (a sans
            // serif face standing in for a serif one) is not what a word
            // processor falls back on: the class decides then.
            const bool classed = declared->kind == FontDeclaration::Kind::Roman
                                 || declared->kind == FontDeclaration::Kind::Swiss
                                 || declared->kind == FontDeclaration::Kind::Modern;
            const bool otherClass = classed && a != knownFamilies().constEnd() && *a != byKind(*declared, lower);
            if (otherClass) {
                c.family = byKind(*declared, lower);
                return c;
            }
            if (a != knownFamilies().constEnd() && installed(*a)) {
                c.family = *a;
                return c;
            }
            if (installed(declared->alternate)) {
                c.family = declared->alternate;
                return c;
            }
        }
        c.family = byKind(*declared, lower);
        return c;
    }
    c.family = genericFor(lower);
    return c;
}

namespace {

// FreeType, one per thread (a library handle is not shared between threads).
class FreeType {
public:
    FreeType()
    {
        if (FT_Init_FreeType(&m_library) != 0)
            m_library = nullptr;
    }
    ~FreeType()
    {
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FreeType(const FreeType &) = delete;
    FreeType &operator=(const FreeType &) = delete;
    FT_Library library() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

// Shared by the faces opened with it, so that it ends after the last of
// them whichever of the per-thread caches ends first.
std::shared_ptr<FreeType> freeType()
{
    static thread_local const std::shared_ptr<FreeType> ft = std::make_shared<FreeType>();
    return ft;
}

// A face read straight from its font file: design advances from the
// horizontal metrics, the characters from the Unicode character map. The
// measures kept from earlier runs come first; the file is opened only for a
// character not measured before.
class FileFace final : public FontFace {
public:
    // From the measures kept between runs.
    FileFace(FontFile file, const fontcache::FaceMeasures &kept) : m_file(std::move(file))
    {
        m_upem = kept.unitsPerEm;
        m_line = kept.lineHeight;
        for (const fontcache::FaceMeasures::Char &c : kept.chars) {
            if (c.ch < 0x10000)
                designSlot(c.ch) = c.advance;
            else
                m_high.insert(c.ch, c.advance);
            if (c.missing)
                m_missing.insert(c.ch, true);
        }
    }

    // From the open file; `face` must be scalable, and is taken.
    FileFace(FontFile file, std::shared_ptr<FreeType> library, FT_Face face) : m_file(std::move(file))
    {
        attach(std::move(library), face);
        m_upem = m_face->units_per_EM > 0 ? m_face->units_per_EM : 2048;
        m_line = lineHeightUnits();
        fontcache::rememberFace(m_file, m_upem, m_line);
    }

    ~FileFace() override
    {
        if (m_face)
            FT_Done_Face(m_face);
    }
    FileFace(const FileFace &) = delete;
    FileFace &operator=(const FileFace &) = delete;

    const std::int16_t *quickAdvances(int sizeTwips) override { return sizedBlock(sizeTwips, 0); }

    int advance(char32_t ch, int sizeTwips) override
    {
        // A document uses a few sizes of a face: the common characters'
        // advances at each are kept as they were worked out (those that fit
        // the table's 16 bits: all but a huge size's).
        if (ch < kSizedChars) {
            std::int16_t &slot = sizedBlock(sizeTwips, ch)[ch % kSizedBlock];
            if (slot >= 0)
                return slot;
            const int v = int(std::lround(double(design(ch)) * sizeTwips / m_upem));
            if (slot == kNotWorkedOut)
                slot = v >= 0 && v <= std::numeric_limits<std::int16_t>::max() ? std::int16_t(v) : kTooLarge;
            return v;
        }
        return int(std::lround(double(design(ch)) * sizeTwips / m_upem));
    }

    int lineHeight(int sizeTwips) const override { return int(std::lround(m_line * sizeTwips / m_upem)); }

    bool hasGlyph(char32_t ch) override
    {
        design(ch);
        return !m_missing.contains(ch);
    }

private:
    void attach(std::shared_ptr<FreeType> library, FT_Face face)
    {
        m_library = std::move(library);
        m_face = face;
        for (int i = 0; i < m_face->num_charmaps; ++i) {
            FT_CharMap cm = m_face->charmaps[i];
            if (cm->encoding == FT_ENCODING_UNICODE)
                m_unicode = cm;
            else if ((cm->encoding == FT_ENCODING_APPLE_ROMAN || cm->encoding == FT_ENCODING_ADOBE_LATIN_1)
                     && (!m_unicode || m_unicode->encoding != FT_ENCODING_UNICODE))
                m_unicode = cm;
            else if ((cm->encoding == FT_ENCODING_ADOBE_CUSTOM || cm->encoding == FT_ENCODING_MS_SYMBOL) && !m_symbol)
                m_symbol = cm;
        }
        if (m_unicode)
            FT_Set_Charmap(m_face, m_unicode);
    }

    // Opens the file for a character the kept measures do not have.
    bool opened()
    {
        if (m_face)
            return true;
        if (m_openFailed)
            return false;
        std::shared_ptr<FreeType> library = freeType();
        FT_Face face = nullptr;
        if (!library->library()
            || FT_New_Face(library->library(), m_file.path.constData(), m_file.index, &face) != 0) {
            m_openFailed = true;
            return false;
        }
        attach(std::move(library), face);
        return true;
    }

    // A single line: the font's horizontal-header ascent, descent and line
    // gap (design units), which reproduces the reference word processor's
    // line heights for the metric-compatible families.
    double lineHeightUnits() const
    {
        double line = 0;
        if (const auto *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(m_face, FT_SFNT_HHEA)))
            line = double(hhea->Ascender) - double(hhea->Descender) + double(hhea->Line_Gap);
        if (line <= 0)
            if (const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF)
                line = double(os2->usWinAscent) + double(os2->usWinDescent);
        if (line <= 0)
            line = double(m_face->height);
        return line;
    }

    // Advances are kept per size for the characters below kSizedChars (the
    // Latin, Greek and Cyrillic letters and the general punctuation: quotes,
    // dashes, bullets), in blocks made when one of their characters is first
    // measured: most documents touch one or two blocks, and every size of
    // every face a run meets keeps its own, so they are kept small.
    static constexpr char32_t kSizedChars = 0x2100;
    static constexpr char32_t kSizedBlock = kQuickChars;
    static constexpr size_t kSizesKept = 8;
    static constexpr std::int16_t kNotWorkedOut = -1, kTooLarge = -2;
    struct Sized {
        int size = 0;
        std::array<std::unique_ptr<std::int16_t[]>, kSizedChars / kSizedBlock> blocks;
    };

    // A block of the basic plane's design advances is made when one of its
    // characters is first measured: a document and the measures kept for a
    // face touch a few small blocks (the letters, the punctuation), and
    // every face a run meets keeps its own.
    static constexpr char32_t kDesignBlock = 64;
    float &designSlot(char32_t ch)
    {
        const std::uint16_t index = std::uint16_t(ch / kDesignBlock);
        if (m_lastDesign < m_design.size() && m_design[m_lastDesign].first == index)
            return m_design[m_lastDesign].second[ch % kDesignBlock];
        auto it = std::find_if(m_design.begin(), m_design.end(), [index](const auto &b) { return b.first == index; });
        if (it == m_design.end()) {
            auto block = std::make_unique_for_overwrite<float[]>(kDesignBlock);
            std::fill_n(block.get(), kDesignBlock, -1.0f);
            it = m_design.insert(m_design.end(), {index, std::move(block)});
        }
        m_lastDesign = size_t(it - m_design.begin());
        return it->second[ch % kDesignBlock];
    }

    // The block of advances at `size` that holds `ch` (< kSizedChars).
    std::int16_t *sizedBlock(int size, char32_t ch)
    {
        Sized &sized = advancesAt(size);
        std::unique_ptr<std::int16_t[]> &block = sized.blocks[ch / kSizedBlock];
        if (!block) {
            block = std::make_unique_for_overwrite<std::int16_t[]>(kSizedBlock);
            std::fill_n(block.get(), kSizedBlock, kNotWorkedOut);
        }
        return block.get();
    }

    Sized &advancesAt(int size)
    {
        if (m_lastSized < m_sized.size() && m_sized[m_lastSized].size == size)
            return m_sized[m_lastSized];
        for (size_t i = 0; i < m_sized.size(); ++i)
            if (m_sized[i].size == size) {
                m_lastSized = i;
                return m_sized[i];
            }
        // Bounded: past a few sizes the oldest is worked out afresh.
        if (m_sized.size() < kSizesKept) {
            m_sized.emplace_back();
            m_lastSized = m_sized.size() - 1;
        } else {
            m_lastSized = (m_lastSized + 1) % kSizesKept;
            m_sized[m_lastSized] = Sized();
        }
        m_sized[m_lastSized].size = size;
        return m_sized[m_lastSized];
    }

    float design(char32_t ch)
    {
        if (ch < 0x10000) {
            float &slot = designSlot(ch);
            if (slot < 0)
                slot = lookup(ch);
            return slot;
        }
        auto it = m_high.constFind(ch);
        if (it != m_high.constEnd())
            return *it;
        const float v = lookup(ch);
        m_high.insert(ch, v);
        return v;
    }

    FT_UInt glyphIndex(char32_t ch)
    {
        // A lone surrogate or a value past Unicode is read as the
        // replacement character.
        if ((ch >= 0xD800 && ch < 0xE000) || ch > 0x10FFFF)
            ch = 0xFFFD;
        FT_UInt glyph = FT_Get_Char_Index(m_face, ch);
        if (glyph == 0 && m_symbol) {
            // A symbol font may map its characters only in its symbol map.
            FT_Set_Charmap(m_face, m_symbol);
            glyph = FT_Get_Char_Index(m_face, ch);
            if (m_unicode)
                FT_Set_Charmap(m_face, m_unicode);
        }
        // Faces without a no-break space or tab take the space's room.
        if (glyph == 0 && (ch == 0xA0 || ch == 0x09))
            glyph = FT_Get_Char_Index(m_face, 0x20);
        return glyph;
    }

    float lookup(char32_t ch)
    {
        if (!opened()) {
            m_missing.insert(ch, true);     // the file went away since its measures were kept
            return 0.0f;
        }
        const FT_UInt glyph = glyphIndex(ch);
        FT_Fixed advance = 0;
        const float v = FT_Get_Advance(m_face, glyph, FT_LOAD_NO_SCALE, &advance) == 0 ? float(advance) : 0.0f;
        if (glyph == 0)
            m_missing.insert(ch, true);
        fontcache::rememberChar(m_file, ch, v, glyph == 0);
        return v;
    }

    FontFile m_file;
    std::shared_ptr<FreeType> m_library;
    FT_Face m_face = nullptr;
    bool m_openFailed = false;
    FT_CharMap m_unicode = nullptr;
    FT_CharMap m_symbol = nullptr;
    double m_upem = 2048;
    double m_line = 0;
    std::vector<std::pair<std::uint16_t, std::unique_ptr<float[]>>> m_design;    // by block of characters
    size_t m_lastDesign = 0;
    QHash<char32_t, float> m_high;
    QHash<char32_t, bool> m_missing;
    std::vector<Sized> m_sized;
    size_t m_lastSized = 0;
};

} // namespace

std::unique_ptr<FontFace> installedFace(const QString &family, bool bold, bool italic)
{
    FontFile file = installedfonts::fileFor(family, bold, italic);
    if (file.path.isEmpty())
        return nullptr;
    if (const std::optional<fontcache::FaceMeasures> kept = fontcache::face(file))
        return std::make_unique<FileFace>(std::move(file), *kept);
    std::shared_ptr<FreeType> library = freeType();
    FT_Face face = nullptr;
    if (library->library() && FT_New_Face(library->library(), file.path.constData(), file.index, &face) == 0) {
        if (FT_IS_SCALABLE(face))
            return std::make_unique<FileFace>(std::move(file), std::move(library), face);
        FT_Done_Face(face);
    }
    return nullptr;
}

namespace {

// Used only when no font at all can be loaded: an average width.
class NullFace final : public FontFace {
public:
    int advance(char32_t ch, int sizeTwips) override { return ch == ' ' ? sizeTwips / 4 : sizeTwips / 2; }
    int lineHeight(int sizeTwips) const override { return sizeTwips * 115 / 100; }
    bool hasGlyph(char32_t) override { return true; }
};

} // namespace

FontFace &fontFace(const QString &documentFontName, bool bold, bool italic, double *pitchSize)
{
    // Faces are kept per installed family and style (a handful); document
    // font names map onto them. The name map is bounded, so a stream of
    // documents with ever new font names cannot grow it without end.
    static thread_local std::unordered_map<QString, std::unique_ptr<FontFace>> faces;
    // (a document's runs share the name's text, so most names are found the
    // same without comparing a character)
    for (const RecentName &r : t_recent)
        if (r.entry && r.key.bold == bold && r.key.italic == italic && r.key.name.size() == documentFontName.size()
            && (r.key.name.constData() == documentFontName.constData() || r.key.name == documentFontName)) {
            if (pitchSize)
                *pitchSize = r.entry->pitchSize;
            return *r.entry->face;
        }
    NameKey key{documentFontName, bold, italic};
    auto it = t_names.find(key);
    if (it == t_names.end()) {
        if (t_names.size() > 4096) {
            t_names.clear();
            forgetRecentNames();
        }
        const FontChoice choice = chooseFont(documentFontName);
        const bool b = bold || choice.bold, i = italic || choice.italic;
        const QString faceKey = choice.family + QLatin1Char('\x1f') + QLatin1Char(b ? 'b' : '-')
                                + QLatin1Char(i ? 'i' : '-');
        auto fit = faces.find(faceKey);
        if (fit == faces.end()) {
            std::unique_ptr<FontFace> face = installedFace(choice.family, b, i);
            if (!face)
                face = std::make_unique<NullFace>();
            fit = faces.emplace(faceKey, std::move(face)).first;
        }
        it = t_names.emplace(key, NameEntry{fit->second.get(), choice.pitchSize}).first;
    }
    // (unordered_map keeps its elements in place when it grows; an erase
    // forgets the recent answers)
    t_recent[t_recentNext] = {std::move(key), &it->second};
    t_recentNext = (t_recentNext + 1) % t_recent.size();
    if (pitchSize)
        *pitchSize = it->second.pitchSize;
    return *it->second.face;
}

} // namespace wordproc
