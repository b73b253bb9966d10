#pragma once
// File-system services for the counting code: folder and file listing,
// existence tests, making and deleting folders, copying files, resetting a
// file's attributes, and the descriptive type name of a file.
//
// Failures that the callers must see (a folder that cannot be made, a copy
// or delete that fails) throw FileSystemError; tests answer true or false.
//
// Type names are the registered names of the two document types, found from
// the file name's extension, whatever its letter case: ".doc" gives
// "Microsoft Word Document", ".wpd" gives "WPD File"; any other extension
// gives the extension in capitals followed by " File" ("TXT File"), and a
// name without extension gives "File".
// Listings are in name order, letter case ignored.
// "Normal" attributes: on this platform a file is made writable by its owner
// (no read-only attribute); hidden, system and archive have no counterpart.

#include <QDateTime>
#include <QString>

#include <stdexcept>
#include <vector>

namespace platform {

class FileSystemError : public std::runtime_error {
public:
    explicit FileSystemError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct FileInfo {
    QString name;               // with extension
    QString path;               // full path
    qint64 size = 0;            // bytes
    QDateTime lastModified;     // local time
    QString type;               // descriptive type name
};

struct FolderInfo {
    QString name;
    QString path;               // full path
};

class FileSystem {
public:
    static bool folderExists(const QString &path);
    static bool fileExists(const QString &path);
    // Makes the folder (and missing parents); throws when it cannot.
    static void makeFolder(const QString &path);
    // Copies source over target (replacing a file of that name when
    // overwrite is set, read-only or not); throws on failure.
    static void copyFile(const QString &source, const QString &target, bool overwrite = true);
    // Makes the file a normal file; false, with the reason in `why`, when
    // that is not possible. A file that is normal already is left alone.
    static bool setNormalAttributes(const QString &path, QString *why = nullptr);
    // Deletes the folder and everything in it; with force, read-only files
    // and folders too. Throws on failure.
    static void deleteFolder(const QString &path, bool force = true);
    // The files of a folder (not its subfolders); empty for a missing folder.
    static std::vector<FileInfo> files(const QString &folder);
    // The immediate subfolders of a folder.
    static std::vector<FolderInfo> subFolders(const QString &folder);
    static FileInfo fileInfo(const QString &path);
    static QString typeName(const QString &fileName);
};

} // namespace platform
