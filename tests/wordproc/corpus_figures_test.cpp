// Every real document of the corpus beside the checkout is counted as
// count-docs counts it, and each of its figures (lines, paragraphs and each
// paragraph's lines, characters, words, pages, blank lines, font changes, or
// the message a refused one gets) is compared with the figure kept for it in
// corpus-figures.json. A change to any count, meant or not, fails here until
// the kept figures are written again on purpose:
//
//     DICTALYNE_KEEP_CORPUS_FIGURES=1 build/tests/tests_wordproc --gtest_filter='CorpusFigures.*'
//
// writes them from this count and prints what changed, for the commit that
// says why.
#include "support/Corpus.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <set>

namespace {

const QString kKeptFigures = QStringLiteral(DICTALYNE_SOURCE_DIR "/tests/wordproc/corpus-figures.json");
const QString kCountDocs = QStringLiteral(DICTALYNE_BIN_DIR "/count-docs");
const char *const kCollections[] = {"word-dev", "word-real", "wpd-real", "wpd-mac"};

using Figures = std::map<QString, QJsonObject>;        // by the document's name in the corpus

// The documents of each collection (every file but its notes, reference
// figures and scripts), as "collection/file".
QStringList documents(const QString &corpus)
{
    static const QStringList notDocuments{QStringLiteral("md"), QStringLiteral("json"), QStringLiteral("jsonl"),
                                          QStringLiteral("py")};
    QStringList out;
    for (const char *collection : kCollections) {
        const QDir dir(corpus + QLatin1Char('/') + QLatin1String(collection));
        for (const QFileInfo &f : dir.entryInfoList(QDir::Files, QDir::Name))
            if (!notDocuments.contains(f.suffix().toLower()))
                out << QLatin1String(collection) + QLatin1Char('/') + f.fileName();
    }
    return out;
}

// count-docs' line for each document, without its name. No font answers are
// kept between runs (nothing is written outside the test).
Figures count(const QString &corpus, const QStringList &names)
{
    QProcess p;
    p.setWorkingDirectory(corpus);
    p.start(kCountDocs, QStringList{QStringLiteral("--font-cache"), QString()} + names);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << kCountDocs.toStdString() << " did not count the corpus: " << p.errorString().toStdString()
                      << "\n" << p.readAllStandardError().toStdString();
        return {};
    }
    Figures out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith('{'))
            continue;               // the closing line of speed figures
        QJsonObject figures = QJsonDocument::fromJson(line).object();
        out[figures.take(QStringLiteral("file")).toString()] = figures;
    }
    return out;
}

Figures readKept()
{
    QFile f(kKeptFigures);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    Figures out;
    const QJsonObject all = QJsonDocument::fromJson(f.readAll()).object();
    for (auto it = all.begin(); it != all.end(); ++it)
        out[it.key()] = it.value().toObject();
    return out;
}

// One document a line, so that a change shows in the file's history as the
// documents it moved.
void writeKept(const Figures &figures)
{
    QByteArray text = "{\n";
    for (auto it = figures.begin(); it != figures.end(); ++it) {
        // the name as a JSON string: the one element of an array, written
        const QByteArray name = QJsonDocument(QJsonArray{it->first}).toJson(QJsonDocument::Compact);
        text += name.mid(1, name.size() - 2) + ": " + QJsonDocument(it->second).toJson(QJsonDocument::Compact);
        text += std::next(it) == figures.end() ? "\n" : ",\n";
    }
    text += "}\n";
    QSaveFile f(kKeptFigures);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << kKeptFigures.toStdString();
    f.write(text);
    ASSERT_TRUE(f.commit()) << kKeptFigures.toStdString() << ": " << f.errorString().toStdString();
}

QString shown(const QJsonValue &v)
{
    if (v.isUndefined())
        return QStringLiteral("none");
    if (v.isString())
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.isDouble())
        return QString::number(v.toInteger());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

// How the figures of a document differ, one change a part: "lines 245 -> 67".
QStringList differences(const QJsonObject &kept, const QJsonObject &now, const QString &prefix = QString())
{
    std::set<QString> keys;
    for (const QString &k : kept.keys() + now.keys())
        keys.insert(k);
    QStringList out;
    for (const QString &key : keys) {
        const QJsonValue a = kept.value(key), b = now.value(key);
        if (a == b)
            continue;
        if (a.isObject() && b.isObject()) {
            out << differences(a.toObject(), b.toObject(), prefix + key + QLatin1Char('.'));
        } else if (a.isArray() && b.isArray()) {
            const QJsonArray x = a.toArray(), y = b.toArray();
            int differing = 0;
            qsizetype first = -1;
            for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
                if (x[i] != y[i] && differing++ == 0)
                    first = i;
            QString change = QStringLiteral("%1%2: %3 of %4 differ").arg(prefix, key).arg(differing).arg(x.size());
            if (first >= 0)
                change += QStringLiteral(", the first [%1] %2 -> %3").arg(first).arg(shown(x[first]), shown(y[first]));
            if (x.size() != y.size())
                change += QStringLiteral(", %1 now").arg(y.size());
            out << change;
        } else {
            out << QStringLiteral("%1%2 %3 -> %4").arg(prefix, key, shown(a), shown(b));
        }
    }
    return out;
}

} // namespace

TEST(CorpusFigures, EveryRealDocumentCountsAsKept)
{
    const QString corpus = testing_support::corpusFolder();
    if (corpus.isEmpty())
        GTEST_SKIP() << "no corpus of real documents at " << testing_support::corpusLookedFor().toStdString();
    const QStringList names = documents(corpus);
    ASSERT_FALSE(names.isEmpty()) << "no documents in " << corpus.toStdString();
    ASSERT_TRUE(QFile::exists(kCountDocs)) << kCountDocs.toStdString() << " is not built";
    const Figures now = count(corpus, names);
    ASSERT_EQ(qsizetype(now.size()), names.size()) << "count-docs answered for other documents than it was given";

    const Figures kept = readKept();
    std::set<QString> all;
    for (const auto &[name, figures] : kept)
        all.insert(name);
    for (const auto &[name, figures] : now)
        all.insert(name);
    QStringList changes;
    int moved = 0;
    for (const QString &name : all) {
        const auto k = kept.find(name), n = now.find(name);
        QStringList d;
        if (k == kept.end())
            d << QStringLiteral("no figures kept for it");
        else if (n == now.end())
            d << QStringLiteral("kept, but no longer in the corpus");
        else
            d = differences(k->second, n->second);
        if (d.isEmpty())
            continue;
        ++moved;
        changes << name + QStringLiteral(": ") + d.join(QStringLiteral("; "));
    }
    const QString report = QStringLiteral("%1 of %2 documents count otherwise than kept:\n  ").arg(moved).arg(all.size())
                           + changes.join(QStringLiteral("\n  "));

    if (qEnvironmentVariableIsSet("DICTALYNE_KEEP_CORPUS_FIGURES")) {
        writeKept(now);
        std::printf("Kept figures written to %s. %s\n", qPrintable(kKeptFigures), qPrintable(report));
        return;
    }
    EXPECT_EQ(moved, 0) << report.toStdString()
                        << "\nA count that changes on purpose: write the figures again with "
                           "DICTALYNE_KEEP_CORPUS_FIGURES=1 and say why in the commit.";
}
