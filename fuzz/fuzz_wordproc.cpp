// libFuzzer target for the document engine (not part of the default build;
// see fuzz/CMakeLists.txt).
//
// The first byte picks what the rest is fed to:
//   0  the model deserializer (what the WordPerfect reader process hands
//      back), then layout, statistics and the font-change walk on the model;
//   1  the WordPerfect reader, in process;
//   2  a whole open as the program does it (a Word document in this
//      process, anything else through the reader process), then statistics
//      and font changes;
//   3  the Word reader, in process (it checks every read: any report here
//      is ours to mend).
//
// Seeds from real documents: fuzz/seeds.sh OUT FOLDER... writes each .doc
// behind the bytes 3 and 2, and each WordPerfect file behind 1 and 2.
#include "platform/wordproc/Document.h"
#include "platform/wordproc/FontChanges.h"
#include "platform/wordproc/Readers.h"

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void exercise(const wordproc::Document &d)
{
    for (int s = 0; s <= 5; ++s)
        d.statistics(wordproc::Statistic(s), s % 2 == 0);
    d.paragraphs();
    d.blankLines();
    wordproc::FontChangeSelection all;
    all.fill(true);
    wordproc::FontChangeCounters c{};
    wordproc::countFontChanges(d, all, 1, c);
}

QString writeTemp(const QByteArray &bytes)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    try {
        switch (data[0] % 4) {
        case 0: {
            wordproc::DocumentModel m;
            if (wordproc::DocumentModel::deserialize(bytes, m))
                exercise(wordproc::Document::fromModel(std::move(m)));
            break;
        }
        case 1:
            exercise(wordproc::Document::fromModel(wordproc::readWordPerfectFile(writeTemp(bytes))));
            break;
        case 2:
            exercise(wordproc::Document::open(writeTemp(bytes), 5000));
            break;
        default:
            exercise(wordproc::Document::fromModel(wordproc::readWordDocument(bytes)));
            break;
        }
    } catch (const wordproc::DocumentError &) {
    }
    return 0;
}
