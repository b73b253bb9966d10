#pragma once
// The text of a PDF a test printed, as the system's pdftotext reads it.
#include <QList>
#include <QProcess>
#include <QRegularExpression>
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

// A word of a PDF where it prints, in points from its page's top left corner.
struct PdfWord {
    int page = 0;               // from 0
    double pageWidth = 0, pageHeight = 0;
    double left = 0, top = 0, right = 0, bottom = 0;
    QString text;               // as pdftotext writes it in HTML (&amp; for &)
};

// Every word of a PDF with its box, as pdftotext's bounding boxes give them.
inline QList<PdfWord> pdfWords(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    p.waitForFinished();
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">([^<]*)</word>)re");
    QList<PdfWord> out;
    int page = -1;
    double width = 0, height = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            ++page;
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
            continue;
        }
        out << PdfWord{page, width, height, m.captured(3).toDouble(), m.captured(4).toDouble(),
                       m.captured(5).toDouble(), m.captured(6).toDouble(), m.captured(7)};
    }
    return out;
}

} // namespace testing_support
