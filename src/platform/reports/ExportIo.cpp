/*
 * Moves export bytes between devices and turns a short write or a failed read into a ReportError.
 */
#include "platform/reports/ExportIo.h"

#include "platform/reports/ReportError.h"

#include <QIODevice>
#include <algorithm>

namespace reports {

void put(QIODevice& out, const QByteArray& bytes)
{
    if (out.write(bytes) != bytes.size())
        throw ReportError(err::ExportFailed, out.errorString());
}

void copyInto(QIODevice& from, qint64 offset, qint64 size, QIODevice& out)
{
    if (!from.seek(offset))
        throw ReportError(err::ExportFailed, QString("The export could not be read back: %1").arg(from.errorString()));
    QByteArray chunk;
    while (size > 0) {
        // Takes at most 1 MiB at a time. Short reads are fine, but an empty one before `size`
        // reaches 0 must throw, or the loop would never end.
        chunk = from.read(std::min<qint64>(size, 1 << 20));
        if (chunk.isEmpty())
            throw ReportError(err::ExportFailed, QString("The export could not be read back: %1").arg(from.errorString()));
        put(out, chunk);
        size -= chunk.size();
    }
}

} // namespace reports
