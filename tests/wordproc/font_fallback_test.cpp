// Which installed face lays out a font that is not installed, as the
// document's font table declares it.
#include "platform/wordproc/FontMetrics.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace wordproc;

namespace {

struct Case {
    const char *name;
    const char *alternate;
    FontDeclaration::Kind kind;
    const char *family;
};

// A substitute of another class than the font's own is passed over for the
// class; the name's own hint comes before the class.
TEST(FontFallback, DeclaredFontsFallBackByNameThenClass)
{
    // Row by row: a serif substitute for a Swiss font is passed over for the class; a substitute
    // that agrees with the Roman class gives the serif face; with no substitute, the name leads to
    // Liberation Mono although the class is Swiss; and a name that tells nothing leaves the class
    // to decide. The names must be ones no machine has installed.
    const Case cases[] = {
        {"Gill Sans Zq", "Times New Roman", FontDeclaration::Kind::Swiss, "Liberation Sans"},
        {"Zqx Book", "Times New Roman", FontDeclaration::Kind::Roman, "Liberation Serif"},
        {"TradeGothic Zq", "", FontDeclaration::Kind::Swiss, "Liberation Mono"},
        {"Zqy Grotesk", "", FontDeclaration::Kind::Swiss, "Liberation Sans"},
    };
    for (const Case &c : cases) {
        // chooseFont is given only the name, so the kind and the alternate reach it through what
        // declareFonts keeps; the declaration has to come first.
        declareFonts({FontDeclaration{QString::fromLatin1(c.name), QString::fromLatin1(c.alternate), c.kind, false}});
        EXPECT_EQ(chooseFont(QString::fromLatin1(c.name)).family, QString::fromLatin1(c.family)) << c.name;
    }
}

// A printer font's name is read as the patterns below read it: the
// hand-written reading must give the same stem and pitch for every name.
TEST(FontNames, StemAndPitchReadAsThePatternsRead)
{
    // Takes the leftmost number that runs up to "cpi": "1.5.3cpi" gives 5.3, since "1.5" is
    // followed by a point. Without the Unicode option \d and \s match ASCII only, so the name with
    // U+0660 before "cpi" has no pitch.
    static const QRegularExpression cpi(QStringLiteral("(\\d+(?:\\.\\d+)?)\\s*cpi"));
    // Word boundaries decide what goes: "dutch 801 roman 12pt" is left as "dutch", but "10pts",
    // "w1w2" and "font_10pt" stay whole, as letters, digits and underscore all count as word
    // characters. A bracket is taken up to the first closing one, so "((x))" leaves a ")", and an
    // unclosed bracket stays.
    static const QRegularExpression noise(QStringLiteral(
        "\\(.*?\\)|\\b\\d+(\\.\\d+)?\\s*(cpi|pt|point)\\b|\\b(bold|italic|oblique|regular|roman|medium|normal|"
        "light|book|demi|heavy|black|condensed|extended|wide|portrait|landscape|ps|ttf|tt|w1|w2|\\d+)\\b|[-,]"));
    // Names met in real documents, then made-up ones at the edges.
    const char16_t *const names[] = {
        u"&#26032",
        u"Algerian",
        u"Aptos",
        u"Aptos Display",
        u"Arial",
        u"Arial  (TT)",
        u"Arial Black",
        u"Arial CYR",
        u"Arial Narrow",
        u"Arial Unicode MS",
        u"BankGothic Md BT",
        u"Book Antiqua",
        u"Bookman Old Style",
        u"CG Times",
        u"Calibri",
        u"Cambria",
        u"Cambria Math",
        u"Century",
        u"Comic Sans MS",
        u"Courier",
        u"Courier 10cpi",
        u"Courier New",
        u"Courier10 BT",
        u"DejaVu Sans",
        u"Futura Hv BT",
        u"Futura Lt BT",
        u"Futura Md BT",
        u"Garamond",
        u"Geneva",
        u"Georgia",
        u"Gill Sans MT",
        u"GoudyHandtooled BT",
        u"HCOGH F+ Trade Gothic",
        u"Haettenschweiler",
        u"Helvetica",
        u"Imprint MT Shadow",
        u"Liberation Sans",
        u"Liberation Serif",
        u"Lucida Bright",
        u"Lucida Grande",
        u"Lucida Sans Unicode",
        u"MS Gothic",
        u"MS Mincho",
        u"MS PGothic",
        u"Marlett",
        u"Maryland",
        u"MingLiU",
        u"Monotype Sorts",
        u"New York",
        u"OpenSymbol",
        u"OzHandicraft BT",
        u"PMingLiU",
        u"PXxxxxxx",
        u"Pragmatica",
        u"PragmaticaWINCTT",
        u"Roman 10cpi",
        u"Segoe UI",
        u"SimSun",
        u"StarSymbol",
        u"Symbol",
        u"TIMES",
        u"Tahoma",
        u"Times",
        u"Times New (W1)",
        u"Times New Roman",
        u"TimesNewRomanPSMT",
        u"Tms Rmn",
        u"Trade Gothic",
        u"TradeGothic",
        u"Univers",
        u"Univers 45 Light",
        u"Univers 55",
        u"Verdana",
        u"Wingdings",
        u"Wingdings 2",
        u"Wingdings 3",
        u"inherit",
        u"xxxxxxx",
        u"\u00cb\u00ce\u00cc\u00e5",
        u"\u5b8b\u4f53",
        u"\u65b0\u7d30\u660e\u9ad4",
        u"\u7d30\u660e\u9ad4",
        u"\u83ef\u5eb7\u4e2d\u6977\u9ad4",
        u"\uff2d\uff33 \u30b4\u30b7\u30c3\u30af",
        u"\uff2d\uff33 \u660e\u671d",
        u"\uff2d\uff33 \uff30\u30b4\u30b7\u30c3\u30af",
        u"\uff2d\uff33 \uff30\u660e\u671d",
        u"Dutch 801 Roman 12pt",
        u"Swiss 721 Bold Italic",
        u"Helvetica (W1)",
        u"Roman 10cpi Bold",
        u"Courier 12.5 cpi",
        u"Line Printer 16.67cpi",
        u"0cpi Mono",
        u"Font (unclosed",
        u"Font (a\u000ab) x",
        u"a(b)c(d)",
        u"x10cpi",
        u"1.5.3cpi",
        u"10 pt",
        u"10point",
        u"10pts",
        u"12pt-bold",
        u"w1w2",
        u"Arial,Bold",
        u"Arial-BoldMT",
        u"ttf tt ttx",
        u"Times_New 12",
        u"Zapf 12.",
        u"  roman  ",
        u"",
        u"Bold",
        u"\u00c9clat 12pt",
        u"CG Times (WN)",
        u"Roman\u000910\u0009cpi",
        u"Roman 10\u000bcpi",
        u"12\u00a0pt",
        u"ps2",
        u"book-antiqua",
        u"font_10pt",
        u"10pt_x",
        u"(",
        u")",
        u"()",
        u"((x))",
        u"a(b\u000dc)",
        u"a(b\u2028c)",
        u"roman",
        u"romans",
        u"12.pt",
        u"12.5.pt",
        u"7 point bold",
        u"8cpi9",
        u"courier 10cpi 12pt",
        u"x 10 cpi",
        u"1\u0660cpi",
        u"\u00bd cpi",
        u"abc 12 w1 w2 w3",
    };
    for (const char16_t *name : names) {
        // The patterns are written in lower case and have no case-insensitive option, so the name
        // is lowered first; the functions under test get the same lowered text.
        const QString lower = QString::fromUtf16(name).toLower();
        QString stem = lower;
        // A space, not nothing, takes the place of each match, so that "a(b)c(d)" becomes "a c"
        // and not "ac".
        stem.replace(noise, QStringLiteral(" "));
        // simplified() trims the ends and collapses white space, so fontNameStem has to return its
        // text already in that form; a name that is all noise, such as "bold", gives an empty
        // stem.
        EXPECT_EQ(fontNameStem(lower).toStdString(), stem.simplified().toStdString()) << qPrintable(lower);
        const QRegularExpressionMatch m = cpi.match(lower);
        const std::optional<double> pitch = fontNamePitch(lower);
        // Stops the test on a disagreement, so that below a pitch always has its captured number.
        // A pitch of 0, from "0cpi mono", is still a pitch and must not be returned as none.
        ASSERT_EQ(pitch.has_value(), m.hasMatch()) << qPrintable(lower);
        if (pitch)
            EXPECT_EQ(*pitch, m.captured(1).toDouble()) << qPrintable(lower);
    }
}

} // namespace
