/*
 * Reads a zip archive in memory from its back: the end record gives the number of parts and the
 * directory's start, and each directory entry leads to a local header with the part's bytes behind
 * it. Stored parts are taken as they are, deflated ones unpacked through zlib, and both checked
 * against the directory's length and checksum.
 */
#include "support/ZipParts.h"

#include <QFile>
#include <QtEndian>
#include <zlib.h>

namespace testing_support {

namespace {

quint16 u16(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qint64 at) { return qFromLittleEndian<quint32>(b.constData() + at); }

QByteArray inflateRaw(const QByteArray& packed, qint64 size)
{
    QByteArray out(size, '\0');
    z_stream z{};
    // Negative window bits, as a zip part is bare deflate data without zlib's header and trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    // The stream must end just as the buffer fills; one longer or shorter than the stated size
    // gives nothing.
    const bool whole = rc == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    return whole ? out : QByteArray();
}

} // namespace

QList<ZipPart> zipParts(const QByteArray& a)
{
    QList<ZipPart> parts;
    // The end record is the last thing of an archive without a comment.
    const qint64 end = a.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > a.size()) return parts;
    const int count = u16(a, end + 10);
    qint64 at = u32(a, end + 16);
    for (int i = 0; i < count; ++i) {
        // One bad record discards the parts already read.
        if (at + 46 > a.size() || u32(a, at) != 0x02014b50) return {};
        ZipPart p;
        p.method = u16(a, at + 10);
        const quint32 crc = u32(a, at + 16);
        p.packedSize = u32(a, at + 20);
        const qint64 size = u32(a, at + 24);
        const int nameLen = u16(a, at + 28), extraLen = u16(a, at + 30), commentLen = u16(a, at + 32);
        const qint64 local = u32(a, at + 42);
        p.name = QString::fromUtf8(a.mid(at + 46, nameLen));
        at += 46 + nameLen + extraLen + commentLen;
        if (local + 30 > a.size() || u32(a, local) != 0x04034b50) return {};
        // The local header's extra field can differ in length from the directory's, so its own
        // lengths count: header at 0, name of 8, no extra, data at 38.
        const qint64 dataAt = local + 30 + u16(a, local + 26) + u16(a, local + 28);
        const QByteArray packed = a.mid(dataAt, p.packedSize);
        if (p.method == 0) p.data = packed;
        else if (p.method == 8) p.data = inflateRaw(packed, size);
        p.checksumMatches = p.data.size() == size
                            && quint32(crc32(0L, reinterpret_cast<const Bytef*>(p.data.constData()), uInt(p.data.size()))) == crc;
        parts << p;
    }
    return parts;
}

QList<ZipPart> zipPartsOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return zipParts(f.readAll());
}

QByteArray zipPart(const QString& path, const QString& name)
{
    for (const ZipPart& p : zipPartsOf(path))
        if (p.name == name) return p.data;
    return {};
}

} // namespace testing_support
