// The text, rich text, HTML and Word exports of every shipped layout, short
// and long, are the same bytes whichever way they are made: from a report laid
// out whole, through the runner's file destination, or from the preview's
// Export. What the program itself writes is kept as a SHA-1 in
// golden/exports.sha1 (rewritten when DICTALYNE_UPDATE_GOLDEN is set), so a
// change to what any export writes shows. A Word document is kept by its
// parts' names and unpacked contents. An embedded picture is the image
// library's encoding, whose bytes differ from one machine to another: it is
// taken out of the kept bytes and compared by its decoded pixels instead.
#include "ReportFixture.h"
#include "platform/reports/PreviewWidget.h"
#include "platform/reports/ReportExport.h"
#include "support/ZipParts.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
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

// An export with its pictures taken out: the bytes the program wrote, each
// picture's payload replaced by a mark, and the pictures decoded.
struct Separated {
    QByteArray bytes;
    QList<QImage> pictures;
};

// Replaces each match of `payload` (its first group the encoded picture) by a
// mark and decodes the picture.
void takeOut(Separated& s, const QRegularExpression& payload, QByteArray (*decode)(const QByteArray&))
{
    QString text = QString::fromLatin1(s.bytes);
    QString kept;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : payload.globalMatch(text)) {
        kept += text.mid(from, m.capturedStart(1) - from) + "<picture>";
        from = m.capturedEnd(1);
        s.pictures << QImage::fromData(decode(m.captured(1).remove(QRegularExpression("\\s")).toLatin1()));
    }
    s.bytes = (kept + text.mid(from)).toLatin1();
}

Separated separated(const QString& path, ExportType type)
{
    Separated s;
    if (type == ExportType::WordDocument) {
        // A package by its parts' names and unpacked contents: how one zlib
        // or another packs the same parts is no change.
        for (const testing_support::ZipPart& p : testing_support::zipPartsOf(path)) {
            if (!p.checksumMatches) return {"damaged part " + p.name.toUtf8(), {}};
            s.bytes += p.name.toUtf8() + '\0';
            if (p.name.startsWith("word/media/")) s.pictures << QImage::fromData(p.data);
            else s.bytes += QByteArray::number(p.data.size()) + '\0' + p.data;
        }
        return s;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {"missing", {}};
    s.bytes = f.readAll();
    if (type == ExportType::RichText)
        takeOut(s, QRegularExpression("\\{\\\\pict\\\\pngblip[^\\n]*\\n([0-9a-f\\s]*)\\}"),
                [](const QByteArray& hex) { return QByteArray::fromHex(hex); });
    else if (type == ExportType::Html)
        takeOut(s, QRegularExpression("src=\"data:image/png;base64,([A-Za-z0-9+/=\\s]*)\""),
                [](const QByteArray& b64) { return QByteArray::fromBase64(b64); });
    return s;
}

// Whether two pictures show the same: the same size, and no channel of any
// pixel further apart than smoothing the edges can make it.
bool samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    constexpr int kTolerance = 2;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > kTolerance || std::abs(qGreen(p[col]) - qGreen(q[col])) > kTolerance
                || std::abs(qBlue(p[col]) - qBlue(q[col])) > kTolerance || std::abs(qAlpha(p[col]) - qAlpha(q[col])) > kTolerance)
                return false;
    }
    return true;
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
                // What the program wrote is kept; the pictures in it show the logo.
                const Separated written = separated(wholeFile, type);
                made.insert(key, QCryptographicHash::hash(written.bytes, QCryptographicHash::Sha1).toHex());
                for (const QImage& picture : written.pictures) EXPECT_TRUE(samePixels(picture, logo)) << "a picture";
                // The runner's file destination.
                ReportRequest toFile = request;
                toFile.destination = Destination::File;
                toFile.exportType = type;
                toFile.exportFile = f.env.folder() + "/run." + extensionFor(type);
                runner.run(toFile);
                EXPECT_EQ(sha1Of(toFile.exportFile), sha1Of(wholeFile)) << "the runner's file";
                if (!update) EXPECT_EQ(made[key].toStdString(), golden.value(key).toStdString()) << "the report laid out whole";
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
                const Separated exported = separated(file, type);
                EXPECT_EQ(QCryptographicHash::hash(exported.bytes, QCryptographicHash::Sha1).toHex().toStdString(), made[key].toStdString())
                    << key.toStdString() << ": the preview's Export";
                for (const QImage& picture : exported.pictures) EXPECT_TRUE(samePixels(picture, logo)) << "a picture";
            }
        }
    }
    if (update) {
        QFile out(goldenPath());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        for (auto it = made.cbegin(); it != made.cend(); ++it) out.write(it.key().toUtf8() + ' ' + it.value() + '\n');
    }
}
