#pragma once
// The documents of a folder as the invoice tab lists them: one entry per
// Word or WordPerfect document, "name    <size>KB    <date>", kept in
// alphabetical order without regard to letter case.
#include <QDateTime>
#include <QString>
#include <vector>

namespace counting {

struct DocumentEntry {
    QString name;        // relative to the listed folder, with "/" between folders
    QString path;        // full path of the document
    qint64 bytes = -1;   // -1: size unknown
    QDateTime lastModified;
    QString text;        // the line shown in the list
};

// The two type names that make a file a document.
bool isDocumentType(const QString& typeName);

// The KB figure: 0 for an empty (or unreadable) file, 1 up to 1999 bytes,
// otherwise the bytes divided by 1000, truncated.
qint64 sizeFigure(qint64 bytes);

// Date and time in the general date form: short date, a blank and the time;
// a time of exactly midnight is left out.
QString generalDate(const QDateTime& when);

QString entryText(const QString& name, qint64 bytes, const QDateTime& lastModified);

// The documents of one folder (not its subfolders), sorted.
std::vector<DocumentEntry> listFolderDocuments(const QString& folder);

// The documents of every subfolder of `folder`, at every depth, each
// folder's own documents before its subfolders'. Names are relative to
// `root`. A subfolder that cannot be read is passed over.
void listSubfolderDocuments(const QString& folder, const QString& root, std::vector<DocumentEntry>& out);

// Sorts entries by their text, letter case ignored.
void sortEntries(std::vector<DocumentEntry>& entries);


} // namespace counting
