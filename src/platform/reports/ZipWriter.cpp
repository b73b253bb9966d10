/*
 * Writes a zip archive in one forward pass, going back only to complete the header of a part whose
 * sizes were unknown when it began. For each part a local header goes out first, then its bytes,
 * and the part is remembered in entries_, from which finish() writes the directory. written_
 * counts the bytes sent and supplies every offset, so the device must stand at position 0 when
 * writing starts. The calls begin(), put() and end() belong together: no other part may start
 * between them, and finish() comes last.
 */
#include "platform/reports/ZipWriter.h"

#include "platform/reports/ExportIo.h"
#include "platform/reports/ReportError.h"

#include <QIODevice>
#include <QtEndian>
#include <zlib.h>

namespace reports {

namespace {

constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr quint16 kUtf8Names = 0x0800;
// Every part carries one fixed time (1 January 2000), so the same report
// gives the same package.
constexpr quint16 kDosTime = 0;
// A DOS date packs the years since 1980 above bit 9, the month above bit 5 and the day below: 20 *
// 512 + 32 + 1 = 10273.
constexpr quint16 kDosDate = (2000 - 1980) << 9 | 1 << 5 | 1;

void le16(QByteArray& b, quint16 v) { char c[2]; qToLittleEndian(v, c); b.append(c, 2); }
void le32(QByteArray& b, quint32 v) { char c[4]; qToLittleEndian(v, c); b.append(c, 4); }

} // namespace

quint32 crc32Of(const QByteArray& data)
{
    // The inner call with a null buffer returns zlib's starting checksum, which the outer call
    // then carries over the data.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
}

// A raw deflate stream (no zlib wrapper: the zip entry is the wrapper),
// handing back the compressed bytes as they become ready.
class ZipWriter::Deflater {
public:
    explicit Deflater(const QString& package) : package_(package)
    {
        // The negative window size is what makes zlib leave out its own header and trailer.
        if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw ReportError(err::ExportFailed, QString("The compressor for the %1 could not be started.").arg(package_));
    }
    ~Deflater() { deflateEnd(&z_); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // Compresses one piece and returns what is ready, which may be nothing, as zlib can hold input
    // back until later. The last call must pass true to flush the rest.
    QByteArray feed(const QByteArray& data, bool last)
    {
        QByteArray out;
        // zlib's input pointer is not const by default, but deflate() only reads from it.
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
        z_.avail_in = uInt(data.size());
        const int flush = last ? Z_FINISH : Z_NO_FLUSH;
        int rc = Z_OK;
        do {
            char chunk[1 << 16];
            z_.next_out = reinterpret_cast<Bytef*>(chunk);
            z_.avail_out = sizeof chunk;
            rc = deflate(&z_, flush);
            if (rc == Z_STREAM_ERROR) throw ReportError(err::ExportFailed, QString("The %1 could not be compressed.").arg(package_));
            // A full output buffer may mean more is waiting, so the loop goes round again; on the
            // last piece it runs until zlib reports the end of the stream. Z_BUF_ERROR is harmless
            // here: it says only that a further call had nothing to do.
            out.append(chunk, int(sizeof chunk - z_.avail_out));
        } while (z_.avail_out == 0 || (last && rc != Z_STREAM_END));
        return out;
    }

private:
    QString package_;
    z_stream z_{};
};

ZipWriter::ZipWriter(QIODevice& out, const QString& contents, const QString& package)
    : contents_(contents), package_(package), out_(out)
{
}
ZipWriter::~ZipWriter() = default;

void ZipWriter::add(const QString& name, const QByteArray& data)
{
    begin(name);
    put(data);
    end();
}

void ZipWriter::addStored(const QString& name, QIODevice& from, qint64 at, quint32 size, quint32 crc)
{
    // Size and checksum are known beforehand, so the header is complete at once and needs no
    // patching. Stored bytes have the same packed and full size.
    header(Entry{name.toUtf8(), kStored, crc, size, size, offset()});
    copyInto(from, at, size, out_);
    // copyInto() writes to the device directly, past write(), so the count is brought up to date
    // by hand; otherwise later offsets would be wrong.
    written_ += size;
}

void ZipWriter::begin(const QString& name)
{
    // Checksum and sizes go out as zeros to hold their place until end() fills them in.
    header(Entry{name.toUtf8(), kDeflated, 0, 0, 0, offset()});
    deflater_ = std::make_unique<Deflater>(package_);
    crc_ = quint32(crc32(0L, Z_NULL, 0));
    // Taken after the header is written, so that the packed size counts compressed bytes alone.
    started_ = written_;
    taken_ = 0;
}

void ZipWriter::put(const QByteArray& data)
{
    crc_ = quint32(crc32(crc_, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));
    taken_ += data.size();
    write(deflater_->feed(data, false));
}

void ZipWriter::end()
{
    // The compressor's remaining bytes must be written before the packed size is worked out from
    // written_.
    write(deflater_->feed({}, true));
    deflater_.reset();
    // Relies on the open part being the last entry. Changing it through the reference also gives
    // finish() the final values for the directory.
    Entry& e = entries_.last();
    e.crc = crc_;
    e.packed = fit(written_ - started_);
    e.size = fit(taken_);
    patchHeader(e);
}

void ZipWriter::finish()
{
    const quint32 cdStart = offset();
    for (const Entry& e : entries_) {
        QByteArray b;
        le32(b, 0x02014b50); le16(b, 20); le16(b, 20); le16(b, kUtf8Names); le16(b, e.method); le16(b, kDosTime); le16(b, kDosDate);
        le32(b, e.crc); le32(b, e.packed); le32(b, e.size); le16(b, quint16(e.name.size())); le16(b, 0); le16(b, 0); le16(b, 0); le16(b, 0);
        le32(b, 0); le32(b, e.offset);
        b += e.name;
        write(b);
    }
    // The directory's size is the distance written since cdStart, so it must be taken before the
    // closing record goes out.
    const quint32 cdSize = offset() - cdStart;
    QByteArray b;
    le32(b, 0x06054b50); le16(b, 0); le16(b, 0); le16(b, quint16(entries_.size())); le16(b, quint16(entries_.size()));
    le32(b, cdSize); le32(b, cdStart); le16(b, 0);
    write(b);
}

void ZipWriter::header(const Entry& e)
{
    // The closing record holds the number of parts in 16 bits, so 65535 is the most that are
    // accepted.
    if (entries_.size() >= 0xFFFF)
        throw ReportError(err::ExportFailed, QString("The %1 has too many pictures for a %2.").arg(contents_, package_));
    QByteArray b;
    le32(b, 0x04034b50); le16(b, 20); le16(b, kUtf8Names); le16(b, e.method); le16(b, kDosTime); le16(b, kDosDate);
    le32(b, e.crc); le32(b, e.packed); le32(b, e.size); le16(b, quint16(e.name.size())); le16(b, 0);
    b += e.name;
    write(b);
    entries_ << e;
}

// A part written in pieces learns its checksum and sizes at its end; they sit
// 14 bytes into its header.
void ZipWriter::patchHeader(const Entry& e)
{
    QByteArray fields;
    le32(fields, e.crc); le32(fields, e.packed); le32(fields, e.size);
    // Before these fields come a 4-byte signature and five 2-byte fields: 4 + 5 * 2 = 14.
    if (!out_.seek(e.offset + 14)) throw ReportError(err::ExportFailed, out_.errorString());
    reports::put(out_, fields);
    // Back to the end of the archive, or the next part would overwrite this one.
    if (!out_.seek(written_)) throw ReportError(err::ExportFailed, out_.errorString());
}

void ZipWriter::write(const QByteArray& data)
{
    if (data.isEmpty()) return;
    reports::put(out_, data);
    written_ += data.size();
}

quint32 ZipWriter::offset() const { return fit(written_); }

// A plain zip holds neither a part nor an archive of 4 GB or more.
quint32 ZipWriter::fit(qint64 v) const
{
    // 4294967295 still fits in the 32-bit fields; one more throws instead of wrapping round to 0.
    if (v > qint64(0xFFFFFFFFu))
        throw ReportError(err::ExportFailed, QString("The %1 is too large for a %2 (4 GB or more).").arg(contents_, package_));
    return quint32(v);
}

} // namespace reports
