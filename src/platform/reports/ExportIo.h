#pragma once
// Writing an export's bytes: a device that fails to take them stops the
// export there, with ReportError(ExportFailed), rather than after the last page.
#include <QByteArray>

class QIODevice;

namespace reports {

void put(QIODevice& out, const QByteArray& bytes);
// Copies `size` bytes of `from`, starting at `offset`, to `out`.
void copyInto(QIODevice& from, qint64 offset, qint64 size, QIODevice& out);

} // namespace reports
