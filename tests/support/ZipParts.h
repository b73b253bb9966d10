#pragma once
// The parts of a zip package (.docx, .xlsx) read back, whatever their
// compression: tests compare what a package holds, not how a given zlib
// packed it.
#include <QByteArray>
#include <QList>
#include <QString>

namespace testing_support {

struct ZipPart {
    QString name;
    int method = -1;          // 0 stored, 8 deflated
    qint64 packedSize = 0;    // as the archive holds it
    QByteArray data;          // unpacked; empty when it could not be read
    bool checksumMatches = false;
};

// Every part in the archive's directory order; empty when it is no zip.
QList<ZipPart> zipParts(const QByteArray& archive);
QList<ZipPart> zipPartsOf(const QString& path);
// One part's contents, empty when it is not there.
QByteArray zipPart(const QString& path, const QString& name);

} // namespace testing_support
