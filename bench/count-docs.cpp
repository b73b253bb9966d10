// count-docs [--runs] [--read-only] [--font-cache FOLDER] FILE...
// Counts each document with the document engine and prints one line of JSON
// per file, then "N documents in S s (D docs/s); P s of processor time (E docs/s
// on one core)". Each next file is read
// ahead by the reader worker while the current one is laid out. With --runs, each
// paragraph's formats and runs also go to stderr (for calibrating layout).
// With --read-only, each document is only read into its model and nothing is
// counted or printed but the last line: the floor a count is compared with.
// The font measures are kept between runs in the program's cache folder
// (--font-cache FOLDER another, --font-cache "" none).
#include "BenchTiming.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontCache.h"
#include "platform/wordproc/FontChanges.h"
#include "platform/wordproc/Readers.h"

#include <QElapsedTimer>
#include <QCoreApplication>

#include <charconv>
#include <cstdio>

namespace {

void dumpParagraph(const wordproc::Paragraph &p, const char *where)
{
    const auto fmt = [](const wordproc::CharFormat &f) {
        return QStringLiteral("%1 %2%3%4%5%6%7 ul%8 pos%9").arg(f.font).arg(f.size).arg(f.bold ? " b" : "")
            .arg(f.italic ? " i" : "").arg(f.smallCaps ? " sc" : "").arg(f.caps ? " caps" : "")
            .arg(f.deleted ? (f.hidden ? " deleted" : " struck") : f.hidden ? " hidden" : "").arg(f.underline).arg(int(f.position));
    };
    QString tabs;
    for (const auto &t : p.format.tabs)
        tabs += QStringLiteral(" %1%2").arg(t.position).arg(QLatin1Char("lcrdb"[int(t.kind)]));
    std::fprintf(stderr, "%s para L%d R%d F%d al%d B%d A%d ls%d/%d%s tabs[%s] sec%d nested%d r%dc%dd%d label[%s] mark{%s}\n", where,
                 p.format.leftIndent, p.format.rightIndent, p.format.firstLineIndent, int(p.format.alignment),
                 p.format.spaceBefore, p.format.spaceAfter, int(p.format.lineSpacing.rule), p.format.lineSpacing.value,
                 p.format.pageBreakBefore ? " pb" : "",
                 qPrintable(tabs.trimmed()), p.section, p.nestedWidth, p.nestedRow, p.nestedCell, p.nestedDepth, qPrintable(p.label.text),
                 qPrintable(fmt(p.markFormat)));
    for (const auto &r : p.runs) {
        if (r.kind == wordproc::Run::Kind::Picture) {
            std::fprintf(stderr, "    PICTURE %dx%d{%s}\n", r.width, r.height, qPrintable(fmt(r.format)));
            continue;
        }
        std::fprintf(stderr, "    %s{%s} |%s|\n", r.kind == wordproc::Run::Kind::NoteReference ? "REF" : "",
                     qPrintable(fmt(r.format)), qPrintable(r.text));
    }
}

void dump(const wordproc::DocumentModel &m)
{
    for (const auto &f : m.fonts)
        std::fprintf(stderr, "font %s alt[%s] kind%d fixed%d\n", qPrintable(f.name), qPrintable(f.alternate),
                     int(f.kind), int(f.fixedPitch));
    std::fprintf(stderr, "default tab %d\n", m.defaultTabWidth);
    for (const auto &s : m.sections)
        std::fprintf(stderr, "section %dx%d margins %d %d %d %d\n", s.pageWidth, s.pageHeight, s.marginLeft,
                     s.marginRight, s.marginTop, s.marginBottom);
    auto blocks = [](const std::vector<wordproc::Block> &bs, const char *where) {
        for (const auto &b : bs) {
            if (b.kind == wordproc::Block::Kind::Paragraph) {
                dumpParagraph(b.paragraph, where);
                continue;
            }
            for (const auto &row : b.table.rows)
                for (const auto &c : row.cells) {
                    std::fprintf(stderr, "  cell width %d%s\n", c.width, c.merged ? " merged" : "");
                    for (const auto &p : c.paragraphs)
                        dumpParagraph(p, where);
                }
        }
    };
    blocks(m.body, "main");
    for (const auto &n : m.footnotes)
        blocks(n.blocks, "footnote");
    for (const auto &n : m.endnotes)
        blocks(n.blocks, "endnote");
}

// `s` as a JSON string: quoted, the quote, the backslash and the control
// characters escaped, the rest as UTF-8 (as Qt's JSON writer writes it, at a
// small part of its cost).
QByteArray jsonString(const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        switch (ch) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[(ch >> 4) & 0xF];
                out += hex[ch & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Counting needs no window system: fonts are read from their files.
    QCoreApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    // --runs: also print each paragraph's runs to stderr (for calibration).
    const bool dumpRuns = files.removeAll(QStringLiteral("--runs")) > 0;
    const bool readOnly = files.removeAll(QStringLiteral("--read-only")) > 0;
    QString fontCache = wordproc::fontcache::programFolder();
    if (const qsizetype at = files.indexOf(QStringLiteral("--font-cache")); at >= 0 && at + 1 < files.size()) {
        fontCache = files[at + 1];
        files.remove(at, 2);
    }
    wordproc::fontcache::setFolder(fontCache);
    // Start-up, like loading the program: the font answers kept between
    // runs are read before the documents are known, and the clock below
    // starts with the first document.
    wordproc::fontcache::load();
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: count-docs FILE...\n");
        return 2;
    }
    const double processorBefore = bench::cpuSecondsWithReaders();
    QElapsedTimer timer;
    timer.start();
    long long read = 0;
    for (qsizetype i = 0; i < files.size() && readOnly; ++i) {
        try {
            read += qint64(wordproc::readDocument(files[i]).body.size());
        } catch (const wordproc::DocumentError &) {
            // only the reading is timed here; a refused file has taken its time too
        }
    }
    for (qsizetype i = 0; i < files.size() && !readOnly; ++i) {
        const QString &file = files[i];
        // Written by hand to keep the keys in their documented order.
        QByteArray line = "{\"file\":" + jsonString(file);
        try {
            const wordproc::Document doc = wordproc::Document::open(file);
            // The worker reads the next file while this one is laid out.
            if (i + 1 < files.size())
                wordproc::readAhead(files[i + 1]);
            using wordproc::Statistic;
            if (dumpRuns)
                dump(doc.model());
            // Numbers are written straight into the line: a line can hold
            // thousands of them.
            auto number = [&line](int value) {
                char digits[16];
                line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
            };
            auto field = [&line, &number](const char *key, int value) {
                line.append(",\"").append(key).append("\":");
                number(value);
            };
            line += ",\"ok\":true";
            field("lines", doc.statistics(Statistic::Lines, false));
            field("lines_with_notes", doc.statistics(Statistic::Lines, true));
            field("characters", doc.statistics(Statistic::Characters, false));
            field("characters_with_spaces", doc.statistics(Statistic::CharactersWithSpaces, false));
            field("words", doc.statistics(Statistic::Words, false));
            field("paragraphs", doc.statistics(Statistic::Paragraphs, false));
            field("pages", doc.statistics(Statistic::Pages, false));
            field("blank_lines", doc.blankLines());
            line += ",\"paragraph_lines\":[";
            line.reserve(line.size() + 4 * qsizetype(doc.paragraphs().size()) + 256);
            bool first = true;
            for (const wordproc::ParagraphInfo &p : doc.paragraphs()) {
                if (!first)
                    line += ',';
                number(p.lines);
                first = false;
            }
            line += "]";
            wordproc::FontChangeSelection all;
            all.fill(true);
            wordproc::FontChangeCounters counters{};
            wordproc::countFontChanges(doc, all, 1, counters);
            static const char *const names[] = {"Name",      "Bold",        "Italic",        "Size",     "SmallCaps",
                                                "Subscript", "Superscript", "StrikeThrough", "Underline"};
            line += ",\"font_changes\":{";
            for (int a = 0; a < wordproc::kFontAttributeCount; ++a) {
                line.append(a ? ",\"" : "\"").append(names[a]).append("\":");
                number(counters[size_t(a)]);
            }
            line += "}}";
        } catch (const wordproc::DocumentError &e) {
            line += ",\"ok\":false,\"error\":" + jsonString(e.message()) + "}";
        }
        // (stdout is buffered as stdio buffers it, as before the lines were
        // flushed one by one: a write a document woke the reader of a pipe
        // each time, which on a virtual machine took about a tenth of the
        // time of a run of short documents)
        std::printf("%s\n", line.constData());
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (readOnly)
        std::printf("%lld blocks read\n", read);
    // Also by processor time (this process and its readers), which a busy
    // machine changes far less than the clock.
    const double processor = bench::cpuSecondsWithReaders() - processorBefore;
    std::printf("%lld documents in %.3f s (%.1f docs/s); %.3f s of processor time (%.1f docs/s on one core)\n",
                (long long)files.size(), seconds, seconds > 0 ? double(files.size()) / seconds : 0.0, processor,
                processor > 0 ? double(files.size()) / processor : 0.0);
    return 0;
}
