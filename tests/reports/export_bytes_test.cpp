// The text, rich text, HTML and Word exports of every shipped layout, short
// and long, are the same bytes whichever way they are made: from a report laid
// out whole, through the runner's file destination, or from the preview's
// Export. Each file's SHA-1 is kept in golden/exports.sha1 (rewritten when
// DICTALYNE_UPDATE_GOLDEN is set), so a change to what any export writes shows.
// A Word document's is that of its parts' names and unpacked contents: how
// one zlib or another packs the same parts is no change.
#include "ReportFixture.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportExport.h"
#include "support/ZipParts.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace reports;
using namespace reports_test;

namespace {

const QList<ExportType> kFlowTypes{ExportType::Text, ExportType::RichText, ExportType::Html, ExportType::WordDocument};

QByteArray sha1Of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "missing";
    const QByteArray bytes = f.readAll();
    if (!path.endsWith(".docx")) return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const testing_support::ZipPart& p : testing_support::zipParts(bytes)) {
        if (!p.checksumMatches) return "damaged part " + p.name.toUtf8();
        h.addData(p.name.toUtf8() + '\0' + QByteArray::number(p.data.size()) + '\0');
        h.addData(p.data);
    }
    return h.result().toHex();
}

QString goldenPath() { return QString(DICTALYNE_SOURCE_DIR) + "/tests/reports/golden/exports.sha1"; }

QMap<QString, QByteArray> readGolden()
{
    QMap<QString, QByteArray> m;
    QFile f(goldenPath());
    if (!f.open(QIODevice::ReadOnly)) return m;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2) m.insert(QString::fromUtf8(parts[0]), parts[1]);
    }
    return m;
}

// The runner every case uses: the invoice layouts get a logo, so the
// pictures of the rich text and Word exports are written too.
void addLogo(ReportRunner& runner, const QImage& logo)
{
    runner.setSectionFormatHook("Section3", [logo](SectionFormat& s) {
        if (ReportObject* o = s.object("Logo")) {
            o->image = logo;
            o->rect.setSize(QSizeF(1440, 720));
        }
    });
}

} // namespace

TEST(ExportBytes, EveryShippedLayoutShortAndLongExportsTheKeptBytesByEveryRoute)
{
    const bool update = qEnvironmentVariableIsSet("DICTALYNE_UPDATE_GOLDEN");
    const QMap<QString, QByteArray> golden = readGolden();
    if (!update) ASSERT_FALSE(golden.isEmpty()) << goldenPath().toStdString();
    QMap<QString, QByteArray> made;
    const QImage logo = testLogo();
    for (const int rows : {0, 250}) {
        Fixture f;
        if (rows > 0) fill(f, rows);
        ReportRunner runner(f.db);
        addLogo(runner, logo);
        for (const QString& name : QDir(layoutFolder()).entryList({"*.rpt", "*.dsr"})) {
            const ReportRequest request = f.request(name);
            const ReportDocument whole = runner.render(request);
            for (ExportType type : kFlowTypes) {
                const QString key = QString("%1.%2.%3").arg(QFileInfo(name).completeBaseName()).arg(rows).arg(extensionFor(type));
                SCOPED_TRACE(key.toStdString());
                const QString wholeFile = f.env.folder() + "/whole." + extensionFor(type);
                exportDocument(whole, type, wholeFile);
                made.insert(key, sha1Of(wholeFile));
                // The runner's file destination.
                ReportRequest toFile = request;
                toFile.destination = Destination::File;
                toFile.exportType = type;
                toFile.exportFile = f.env.folder() + "/run." + extensionFor(type);
                runner.run(toFile);
                EXPECT_EQ(sha1Of(toFile.exportFile), made[key]) << "the runner's file";
                if (!update) EXPECT_EQ(made[key], golden.value(key)) << "the report laid out whole";
            }
        }
        // The preview's Export, on a long report only (its pages are the runner's).
        if (rows == 0) continue;
        for (const char* name : {"Expenditure.rpt", "Invoices.dsr"}) {
            ReportRequest request = f.request(name);
            PreviewWidget* shown = nullptr;
            runner.setPreviewHost([&](PreviewWidget* p, const ReportRequest&) { shown = p; });
            request.destination = Destination::Window;
            runner.run(request);
            ASSERT_TRUE(shown);
            std::unique_ptr<PreviewWidget> preview(shown);
            ASSERT_GT(preview->pageCount(), 3) << name;
            for (ExportType type : kFlowTypes) {
                const QString key = QString("%1.%2.%3").arg(QFileInfo(name).completeBaseName()).arg(rows).arg(extensionFor(type));
                const QString file = f.env.folder() + "/preview." + extensionFor(type);
                preview->exportTo(type, file);
                EXPECT_EQ(sha1Of(file), made[key]) << key.toStdString() << ": the preview's Export";
            }
        }
    }
    if (update) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (auto it = made.cbegin(); it != made.cend(); ++it) out.write(it.key().toUtf8() + ' ' + it.value() + '\n');
    }
}
