#pragma once
// A zip archive written straight to its device, as an Office Open XML package
// is stored: text parts deflated as word processors store them, parts that
// are compressed already (pictures) stored as they are. A part is added
// whole, copied from another device, or written in pieces (its header filled
// in at its end, so the device must be able to seek back). Throws
// ReportError(ExportFailed) when the device does not take the bytes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QIODevice;

namespace reports {

quint32 crc32Of(const QByteArray& data);

class ZipWriter {
public:
    // `contents` and `package` name what is packed in the messages of a
    // failure ("The report is too large for a Word document").
    explicit ZipWriter(QIODevice& out, const QString& contents = "report", const QString& package = "Word document");
    ~ZipWriter();

    // A part deflated.
    void add(const QString& name, const QByteArray& data);
    // A part stored as it is: `size` bytes of `from` at `at`, whose checksum is `crc`.
    void addStored(const QString& name, QIODevice& from, qint64 at, quint32 size, quint32 crc);
    // A part deflated as its pieces come.
    void begin(const QString& name);
    void put(const QByteArray& data);
    void end();
    // The archive's directory, after the last part.
    void finish();

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 packed = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    class Deflater;

    void header(const Entry& e);
    void patchHeader(const Entry& e);
    void write(const QByteArray& data);
    quint32 offset() const;
    quint32 fit(qint64 v) const;

    QString contents_, package_;
    QIODevice& out_;
    qint64 written_ = 0;
    qint64 started_ = 0;
    qint64 taken_ = 0;
    quint32 crc_ = 0;
    std::unique_ptr<Deflater> deflater_;
    QList<Entry> entries_;
};

} // namespace reports
