// Every character a user can store reaches a file in a form its format
// allows: a vertical tab (what Word writes for a manual line break) as a line
// break, the rest of the control characters, U+FFFE and U+FFFF left out, a
// lone surrogate as U+FFFD, rich text's own \ { } escaped. A report export of
// a client and an invoice holding them stays readable to the end.
#include "ReportFixture.h"
#include "platform/reports/ReportExport.h"
#include "platform/text/FileText.h"
#include "support/ZipParts.h"

#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;
namespace ft = platform::filetext;

namespace {

const QChar kLoneHigh(char16_t(0xD83D)), kLoneLow(char16_t(0xDE00));

QString hostile(const char* latin)
{
    QString s = QString::fromLatin1(latin);
    s.replace('~', QChar(char16_t(0xFFFE))).replace('^', QChar(char16_t(0xFFFF)));
    return s;
}

// Bytes no file of ours may hold: control characters (line ends and tabs
// apart) and U+FFFE / U+FFFF in UTF-8.
QString firstForbidden(const QByteArray& b)
{
    for (qsizetype i = 0; i < b.size(); ++i) {
        const uchar c = uchar(b[i]);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return QString("byte %1 at %2").arg(c).arg(i);
    }
    for (const char* seq : {"\xEF\xBF\xBE", "\xEF\xBF\xBF"})
        if (b.contains(seq)) return QString("U+FFFE/U+FFFF at %1").arg(b.indexOf(seq));
    return {};
}

QString xmlError(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) r.readNext();
    return r.hasError() ? QString("%1 (line %2)").arg(r.errorString()).arg(r.lineNumber()) : QString();
}

} // namespace

TEST(FileText, EveryCharacterIsKeptBrokenOrLeftOutAsTheFormatsAllow)
{
    struct Case { QString in, clean, xml, rtf; };
    const QString replacement(QChar(QChar::ReplacementCharacter));
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");   // a pair of surrogates: kept
    const QList<Case> cases{
        {"plain text", "plain text", "plain text", "plain text"},
        {"Port\vland", "Port\nland", "Port<br/>land", "Port\\line land"},
        {"a\r\nb\rc\nd\fe", "a\nb\nc\nd\ne", "a<br/>b<br/>c<br/>d<br/>e", "a\\line b\\line c\\line d\\line e"},
        {QString("x") + QChar(0x2028) + "y" + QChar(0x2029) + "z" + QChar(0x85), "x\ny\nz\n", "x<br/>y<br/>z<br/>",
         "x\\line y\\line z\\line "},
        {QString("N") + QChar(0) + "U" + QChar(1) + "L" + QChar(0x1B) + "L" + QChar(0x7F) + QChar(0x9F), "NULL", "NULL", "NULL"},
        {hostile("A~B^C"), "ABC", "ABC", "ABC"},
        {QString("lone") + kLoneHigh + "x" + kLoneLow, "lone" + replacement + "x" + replacement,
         "lone" + replacement + "x" + replacement, "lone\\u-3?x\\u-3?"},
        {"a" + face + "b", "a" + face + "b", "a" + face + "b", "a\\u-10179?\\u-8704?b"},
        {"tab\there", "tab\there", "tab[tab]here", "tab\\tab here"},
        {"<&\"'>", "<&\"'>", "&lt;&amp;&quot;'&gt;", "<&\"'>"},
        {"\\ { }", "\\ { }", "\\ { }", "\\\\ \\{ \\}"},
        {QString::fromUtf8("Zo\xC3\xAB"), QString::fromUtf8("Zo\xC3\xAB"), QString::fromUtf8("Zo\xC3\xAB"), "Zo\\u235?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(ft::clean(c.in), c.clean);
        EXPECT_EQ(ft::xmlText(c.in, u"<br/>", u"[tab]"), c.xml);
        EXPECT_EQ(ft::rtfText(c.in), c.rtf);
    }
}

TEST(FileText, ReportExportsOfAHostileClientAreReadableToTheEnd)
{
    Fixture f;
    const QString street = hostile("12\x01 Main\x1b St \\ {A} ~^end");
    const QVariantList streetNul{QString("Nul") + QChar(0) + "Street 9"};
    f.db->execute("UPDATE Clients SET [City] = ?, [Street] = ? WHERE [Index] = ?", {"Port\vland", street, f.adams});
    f.db->execute("UPDATE Clients SET [Street] = ? WHERE [Index] = ?", {streetNul[0], f.obrien});
    f.db->execute("UPDATE Invoices SET [City] = ?, [Street] = ?, [Comment] = ? WHERE [Index] = ?",
                  {"Port\vland", street, hostile("Note\vsecond\x07 line ~{x}"), f.invoice1});
    // What a user stores comes back as stored: the export must cope with it.
    ASSERT_EQ(f.db->scalar("SELECT [Street] FROM Clients WHERE [Index] = ?", {f.obrien}).toString(), streetNul[0].toString());

    ReportRunner runner(f.db);
    struct Layout { const char* file; QString selection; };
    for (const Layout& l : {Layout{"Client_Details.rpt", {}}, Layout{"Avery5160.rpt", {}},
                            Layout{"e-Invoice.rpt", QString("{Invoices.Index} = %1").arg(f.invoice1)}}) {
        const ReportDocument doc = runner.render(f.request(l.file, l.selection));
        for (ExportType type : {ExportType::Text, ExportType::RichText, ExportType::Html, ExportType::WordDocument}) {
            const QString path = f.env.folder() + "/hostile." + extensionFor(type);
            SCOPED_TRACE((QString(l.file) + " as " + extensionFor(type)).toStdString());
            exportDocument(doc, type, path);
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            if (type == ExportType::WordDocument) {
                const QList<testing_support::ZipPart> parts = testing_support::zipParts(text);
                ASSERT_FALSE(parts.isEmpty());
                for (const testing_support::ZipPart& p : parts)
                    if (p.name.endsWith(".xml") || p.name.endsWith(".rels"))
                        EXPECT_EQ(xmlError(p.data), QString()) << p.name.toStdString();
                text = testing_support::zipPart(path, "word/document.xml");
            }
            EXPECT_EQ(firstForbidden(text), QString());
            // The line break where the vertical tab was, and the text after it.
            const QByteArray lineBreak = type == ExportType::Text       ? "\n"
                                         : type == ExportType::RichText ? "\\line "
                                         : type == ExportType::Html     ? "<br>"
                                                                        : "</w:t><w:br/><w:t xml:space=\"preserve\">";
            EXPECT_TRUE(text.contains("Port" + lineBreak + "land")) << text.toStdString();
            EXPECT_TRUE(text.contains(type == ExportType::RichText ? "St \\\\ \\{A\\} end" : "St \\ {A} end"));
            EXPECT_TRUE(text.contains("12 Main"));
            if (QString(l.file) != "e-Invoice.rpt") EXPECT_TRUE(text.contains("NulStreet 9")) << "a NUL cut the text";
        }
    }
}

// A tab typed into an invoice's comment shows as a blank on the page, and
// the text export sets it as one: its lines hold no tab or control
// character, so the labels right of the comment ("Payment:", "SubTotal:",
// "Tax:") end in one column in any viewer, whatever its tab stops.
TEST(FileText, ATabInACommentKeepsTheTextExportsColumns)
{
    Fixture f;
    f.db->execute("UPDATE Invoices SET [Comment] = ? WHERE [Index] = ?", {"Merci.\nligne1\tfin\nligne3", f.invoice1});
    ReportRunner runner(f.db);
    const QString text =
        exportText(runner.render(f.request("e-Invoice.rpt", QString("{Invoices.Index} = %1").arg(f.invoice1))));
    EXPECT_TRUE(text.contains("ligne1 fin")) << text.toStdString();
    QMap<QString, qsizetype> ends;   // where each label ends, a tab read at stops of eight
    for (const QString& line : text.split('\n')) {
        QString shown;
        for (const QChar c : line) {
            EXPECT_GE(c.unicode(), 0x20) << "control character " << int(c.unicode()) << " in: " << line.toStdString();
            shown += c == '\t' ? QString(8 - shown.size() % 8, ' ') : QString(c);
        }
        for (const QString label : {"Payment:", "SubTotal:", "Tax:"})
            if (!ends.contains(label) && shown.contains(label)) ends[label] = shown.indexOf(label) + label.size();
    }
    ASSERT_EQ(ends.size(), 3) << text.toStdString();
    EXPECT_EQ(ends["SubTotal:"], ends["Payment:"]) << text.toStdString();
    EXPECT_EQ(ends["Tax:"], ends["Payment:"]) << text.toStdString();
}
