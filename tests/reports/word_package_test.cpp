// A Word export is a zip package other programs open: its text parts deflated
// as word processors store them, every part whole and its checksum right.
#include "ReportFixture.h"
#include "platform/reports/ReportExport.h"
#include "support/ZipParts.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;
using testing_support::ZipPart;

TEST(WordPackage, TextPartsAreDeflatedAndEveryPartReadsBackWhole)
{
    Fixture f;
    fill(f, 250);
    ReportRunner runner(f.db);
    const QImage logo = testLogo();
    // The hook keeps its own copy of the image and passes over a Section3 without a Logo object.
    // The picture is what the check for word/media/image1.png relies on.
    runner.setSectionFormatHook("Section3", [logo](SectionFormat& s) {
        if (ReportObject* o = s.object("Logo")) o->image = logo;
    });
    const QString path = f.env.folder() + "/Invoices.docx";
    exportDocument(runner.render(f.request("Invoices.dsr")), ExportType::WordDocument, path);

    const QList<ZipPart> parts = testing_support::zipPartsOf(path);
    QStringList names;
    for (const ZipPart& p : parts) names << p.name;
    // The order matters for the first four entries only; the parts checked after them may stand
    // anywhere.
    EXPECT_EQ(names.mid(0, 4), QStringList({"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "word/document.xml"}));
    EXPECT_TRUE(names.contains("word/_rels/document.xml.rels"));
    EXPECT_TRUE(names.contains("word/media/image1.png"));
    for (const ZipPart& p : parts) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_TRUE(p.checksumMatches);
        EXPECT_FALSE(p.data.isEmpty());
        // In a zip, method 0 is stored and 8 is deflated. A stored picture is as large packed as
        // unpacked, so it must leave the loop before the size comparison.
        if (p.name.endsWith(".png")) {
            EXPECT_EQ(p.method, 0) << "a picture is compressed already";
            continue;
        }
        EXPECT_EQ(p.method, 8) << "a text part is deflated";
        EXPECT_LT(p.packedSize, p.data.size());
    }
    const auto doc = std::find_if(parts.begin(), parts.end(), [](const ZipPart& p) { return p.name == "word/document.xml"; });
    // Stops the test here when the part is absent, since the lines below dereference the iterator.
    ASSERT_NE(doc, parts.end());
    EXPECT_GT(doc->data.size(), 200000);
    // A part of 250,000 bytes, for example, must pack into fewer than 25,000.
    EXPECT_LT(doc->packedSize * 10, doc->data.size()) << "the page's repeated markup packs tightly";
    EXPECT_TRUE(doc->data.endsWith("</w:document>\n"));

    // The archive tool of the system agrees.
    QProcess unzip;
    unzip.start("unzip", {"-tq", path});
    // Also fails when unzip can't be started, so the test needs that tool installed.
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
}
