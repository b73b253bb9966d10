/*
 * Lists the documents of a folder or of its subfolders as entries ready to show. Files are picked
 * by type name, and each entry's text is built from its relative name, size and date.
 * listFolderDocuments returns a sorted list, while listSubfolderDocuments appends to the caller's
 * list in walk order, so sortEntries must follow if one sorted list is wanted.
 */
#include "counting/DocumentList.h"
#include "ui/DisplayText.h"

#include "platform/system/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace counting {

bool isDocumentType(const QString& typeName)
{
    return typeName == QLatin1String("Microsoft Word Document") || typeName == QLatin1String("WPD File");
}

qint64 sizeFigure(qint64 bytes)
{
    // An unknown size of -1 also shows as 0. 999 bytes give 1, 1999 still 1 and 45,678 give 45.
    if (bytes <= 0) return 0;
    if (bytes < 1000) return 1;
    return bytes / 1000;
}

QString generalDate(const QDateTime& when) { return ui::dateTimeText(when); }

QString entryText(const QString& name, qint64 bytes, const QDateTime& lastModified)
{
    return name + "    " + QString::number(sizeFigure(bytes)) + "KB    " + generalDate(lastModified);
}

namespace {

void addDocumentsOf(const QString& folder, const QString& root, std::vector<DocumentEntry>& out)
{
    const QDir rootDir(root);
    for (const platform::FileInfo& f : platform::FileSystem::files(folder)) {
        if (!isDocumentType(f.type)) continue;
        DocumentEntry e;
        e.path = f.path;
        // Relative to root, not to the folder being read, so a document in subfolder "May" is
        // named "May/letter.doc".
        e.name = rootDir.relativeFilePath(f.path);
        e.bytes = f.size;
        e.lastModified = f.lastModified;
        e.text = entryText(e.name, e.bytes, e.lastModified);
        out.push_back(std::move(e));
    }
}

} // namespace

void sortEntries(std::vector<DocumentEntry>& entries)
{
    // Stable, so entries whose texts differ only in letter case keep the order they were found in.
    std::stable_sort(entries.begin(), entries.end(), [](const DocumentEntry& a, const DocumentEntry& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
}

std::vector<DocumentEntry> listFolderDocuments(const QString& folder)
{
    std::vector<DocumentEntry> out;
    // A missing folder gives an empty list, not an error.
    if (!platform::FileSystem::folderExists(folder)) return out;
    addDocumentsOf(folder, folder, out);
    sortEntries(out);
    return out;
}

void listSubfolderDocuments(const QString& folder, const QString& root, std::vector<DocumentEntry>& out)
{
    for (const platform::FolderInfo& sub : platform::FileSystem::subFolders(folder)) {
        // A link back up the tree would never end the walk.
        if (QFileInfo(sub.path).isSymLink()) continue;
        addDocumentsOf(sub.path, root, out);
        listSubfolderDocuments(sub.path, root, out);
    }
}

} // namespace counting
