#pragma once
// The text of a PDF a test printed, as the system's pdftotext reads it.
#include <QProcess>
#include <QString>

namespace testing_support {

// The text of a PDF, pages ended by form feeds.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace testing_support
