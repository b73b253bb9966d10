#pragma once
// Small in-memory documents and fixture clients for the counting tests.
#include "counting/DocumentCount.h"
#include "platform/wordproc/Document.h"
#include "platform/wordproc/Readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace counting_test {

// One paragraph per text; "*" switches bold on and off; "" is an empty paragraph.
inline wordproc::DocumentModel model(const QStringList& paragraphs)
{
    wordproc::DocumentModel m;
    m.format = "test";
    for (const QString& text : paragraphs) {
        wordproc::Block b;
        bool bold = false;
        for (const QString& piece : text.split('*')) {
            if (!piece.isEmpty()) {
                wordproc::Run r;
                r.text = piece;
                r.format.bold = bold;
                b.paragraph.runs.push_back(r);
            }
            bold = !bold;
        }
        m.body.push_back(b);
    }
    return m;
}

// Documents by file name; a name not in the table cannot be read.
struct ModelLibrary {
    QHash<QString, wordproc::DocumentModel> byName;
    counting::DocumentOpener opener() const
    {
        return [this](const QString& path) {
            const QString name = QFileInfo(path).fileName();
            if (!byName.contains(name)) throw wordproc::DocumentError("The file is damaged.");
            return wordproc::Document::fromModel(byName.value(name));
        };
    }
};

inline void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write("x");
}

} // namespace counting_test
