// The faces read straight from the font files measure exactly as the GUI
// font database's faces for the same family and style: the same file is
// chosen, every character takes the same room and has the same line height.
// The GUI side is the reference here (the tests run with an application).
#include "platform/wordproc/FontMetrics.h"
#include "platform/wordproc/InstalledFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

using namespace wordproc;

namespace {

// The GUI font database's face, measured in design units.
struct GuiFace {
    QRawFont raw;
    double upem = 0;

    GuiFace(const QString &family, bool bold, bool italic)
    {
        QFont f(family);
        f.setBold(bold);
        f.setItalic(italic);
        f.setKerning(false);
        f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::NoFontMerging));
        f.setPixelSize(100);
        raw = QRawFont::fromFont(f);
        upem = raw.unitsPerEm() > 0 ? raw.unitsPerEm() : 2048;
        raw.setPixelSize(upem);
    }

    // Design advance, and whether the character has a glyph.
    std::pair<double, bool> measure(char32_t ch) const
    {
        const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&ch, 1));
        if (glyphs.isEmpty())
            return {0.0, false};
        const QList<QPointF> adv = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
        return {adv.isEmpty() ? 0.0 : double(float(adv.first().x())), glyphs.first() != 0};
    }

    double lineHeight() const
    {
        const QByteArray hhea = raw.fontTable("hhea");
        auto s16 = [&](int at) { return int(qint16(quint16(quint8(hhea[at]) << 8 | quint8(hhea[at + 1])))); };
        return hhea.size() >= 10 ? s16(4) - s16(6) + s16(8) : 0;
    }
};

QStringList installedFamilies()
{
    QStringList out;
    for (QString f : QFontDatabase::families()) {
        if (const qsizetype at = f.indexOf(QStringLiteral(" ["));  at > 0)
            f = f.left(at);
        if (!out.contains(f))
            out << f;
    }
    return out;
}

// The characters compared: all of the first blocks, then a spread over the
// rest of the basic plane (surrogates and the last code points included).
std::vector<char32_t> sampleCharacters()
{
    std::vector<char32_t> chars;
    for (char32_t c = 0; c < 0x800; ++c)
        chars.push_back(c);
    for (char32_t c = 0x800; c < 0x10000; c += 13)
        chars.push_back(c);
    for (char32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu, 0xF020u,
                       0xF0B7u, 0xFFFDu, 0xD800u, 0xDFFFu, 0xFFFFu, 0x1F600u})
        chars.push_back(c);
    return chars;
}

TEST(InstalledFonts, EveryInstalledFamilyAndStyleMeasuresAsTheGuiFontDatabase)
{
    const std::vector<char32_t> chars = sampleCharacters();
    const QStringList families = installedFamilies();
    ASSERT_FALSE(families.isEmpty());
    int compared = 0;
    for (const QString &family : families) {
        for (int style = 0; style < 4; ++style) {
            const bool bold = style & 1, italic = style & 2;
            const GuiFace gui(family, bold, italic);
            std::unique_ptr<FontFace> ours = installedFace(family, bold, italic);
            const QString what = family + (bold ? " bold" : "") + (italic ? " italic" : "");
            if (!gui.raw.isValid()) {
                EXPECT_EQ(ours, nullptr) << qPrintable(what);
                continue;
            }
            ASSERT_NE(ours, nullptr) << qPrintable(what);
            ++compared;
            // At 64 twips a design unit the advance is the design advance
            // to a 64th, the precision the GUI side keeps.
            const int upem = int(gui.upem), fine = upem * 64;
            if (const double line = gui.lineHeight(); line > 0)
                EXPECT_EQ(ours->lineHeight(upem), int(std::lround(line))) << qPrintable(what);
            int differing = 0;
            for (char32_t ch : chars) {
                const auto [advance, has] = gui.measure(ch);
                const bool same = ours->advance(ch, fine) == int(std::lround(advance * 64)) && ours->hasGlyph(ch) == has;
                if (!same && ++differing <= 3)
                    ADD_FAILURE() << qPrintable(what) << " U+" << std::hex << unsigned(ch) << std::dec << ": gui "
                                  << advance << (has ? "" : " (no glyph)") << ", ours " << ours->advance(ch, fine) / 64.0
                                  << (ours->hasGlyph(ch) ? "" : " (no glyph)");
            }
            EXPECT_EQ(differing, 0) << qPrintable(what);
        }
    }
    EXPECT_GT(compared, 40);
}

// Names a document may give: installed as they are, through the font
// configuration's aliases, or not at all.
TEST(InstalledFonts, AFamilyIsInstalledWhereTheGuiFontDatabaseHasIt)
{
    QStringList names = installedFamilies();
    names << "Times" << "Helvetica" << "Courier" << "Arial" << "Times New Roman" << "Courier New" << "Palatino"
          << "Bookman" << "Serif" << "Sans Serif" << "Monospace" << "sans-serif" << "Century" << "Book Antiqua"
          << "Garamond" << "Wingdings" << "Symbol" << "MS Mincho" << "Arial Unicode MS" << "Zqx Nowhere"
          << "liberation serif" << "C059" << "c059 [urw]";
    for (const QString &name : names) {
        const bool gui = QFontDatabase::families().contains(name, Qt::CaseInsensitive) || QFontDatabase::hasFamily(name);
        EXPECT_EQ(installedfonts::hasFamily(name), gui) << qPrintable(name);
    }
}

} // namespace

namespace {

// Every stand-in the layout names for a font a document may give is
// installed, so the font is counted by the stand-in's widths: a machine
// without one counts those documents' lines by another font's widths (Tahoma
// by Liberation Sans) without a word.
TEST(InstalledFonts, EveryStandInTheLayoutNamesIsInstalled)
{
    const struct {
        const char *document, *standIn;
    } fonts[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},  {"Arial Narrow", "Liberation Sans Narrow"},
        {"Courier New", "Liberation Mono"},      {"Roman 10cpi", "Liberation Mono"}, {"Calibri", "Carlito"},
        {"Cambria", "Caladea"},                  {"Palatino", "P052"},          {"Bookman Old Style", "URW Bookman"},
        {"Century Schoolbook", "C059"},          {"Century Gothic", "URW Gothic"}, {"Zapf Chancery", "Z003"},
        {"Verdana", "DejaVu Sans"},              {"Tahoma", "DejaVu Sans Condensed"}, {"Georgia", "DejaVu Serif"},
        {"Symbol", "Standard Symbols PS"},       {"Zapf Dingbats", "D050000L"},
    };
    for (const auto &f : fonts) {
        // A machine with the document's own font installed counts by it.
        if (installedfonts::hasFamily(QString::fromLatin1(f.document)))
            continue;
        EXPECT_EQ(chooseFont(QString::fromLatin1(f.document)).family.toStdString(), f.standIn) << f.document;
        EXPECT_NE(installedFace(QString::fromLatin1(f.standIn), false, false), nullptr) << f.standIn;
    }
}

} // namespace
