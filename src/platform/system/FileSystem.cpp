/*
 * Static file-system calls that look things up through Qt and make most of their changes through
 * std::filesystem, with paths crossing over in one helper. No state is kept between calls. Library
 * errors are collected in an error code and turned into one exception type or, for attributes,
 * into false with a reason. Listings and single lookups fill the same records through one helper.
 */
#include "platform/system/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Uses the byte encoding Qt itself uses for file names, so both libraries name the same file when
// a name has accents.
fs::path toPath(const QString &p)
{
    return fs::path(QFile::encodeName(p).toStdString());
}

// Does not test that the file exists: a missing one still gives its name, path and type, with size
// 0 and an invalid time.
FileInfo infoOf(const QFileInfo &fi)
{
    FileInfo out;
    out.name = fi.fileName();
    out.path = fi.absoluteFilePath();
    out.size = fi.size();
    out.lastModified = fi.lastModified();
    out.type = FileSystem::typeName(out.name);
    return out;
}

} // namespace

bool FileSystem::folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool FileSystem::fileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo fi(path);
    // Whatever exists and is not a folder counts as a file; a link is followed, so one with a
    // missing target gives false.
    return fi.exists() && !fi.isDir();
}

void FileSystem::makeFolder(const QString &path)
{
    if (folderExists(path))
        return;
    // An empty path gets past the early return, because folderExists says false for it, and ends
    // here as a failure.
    if (path.isEmpty() || !QDir().mkpath(path))
        throw FileSystemError(QStringLiteral("The folder \"%1\" cannot be made.").arg(path));
}

void FileSystem::copyFile(const QString &source, const QString &target, bool overwrite)
{
    if (!fileExists(source))
        throw FileSystemError(QStringLiteral("The file \"%1\" does not exist.").arg(source));
    // Must come before the removal below, because fs::remove would also delete an empty folder of
    // that name.
    if (QFileInfo(target).isDir())
        throw FileSystemError(QStringLiteral("\"%1\" is a folder.").arg(target));
    std::error_code ec;
    if (QFileInfo::exists(target)) {
        if (!overwrite)
            throw FileSystemError(QStringLiteral("The file \"%1\" already exists.").arg(target));
        // Replace by removing first: a read-only file of that name must go too.
        fs::remove(toPath(target), ec);
    }
    // This call sets ec anew, so a failed removal matters only if the copy fails as well.
    fs::copy_file(toPath(source), toPath(target), fs::copy_options::overwrite_existing, ec);
    if (ec)
        throw FileSystemError(QStringLiteral("The file \"%1\" cannot be copied to \"%2\": %3")
                                  .arg(source, target, QString::fromStdString(ec.message())));
}

bool FileSystem::setNormalAttributes(const QString &path, QString *why)
{
    const fs::path p = toPath(path);
    constexpr fs::perms normal = fs::perms::owner_read | fs::perms::owner_write;
    std::error_code ec;
    const fs::file_status status = fs::status(p, ec);
    // A folder, a device or a missing name becomes an error here, which skips the permission
    // change and makes the result false.
    if (!ec && !fs::is_regular_file(status)) ec = std::make_error_code(std::errc::no_such_file_or_directory);
    // Only a change is asked for: a normal file on a medium that cannot be
    // written to is no failure.
    if (!ec && (status.permissions() & normal) != normal) fs::permissions(p, normal, fs::perm_options::add, ec);
    if (ec && why) *why = QString::fromLocal8Bit(ec.message().c_str());
    return !ec;
}

void FileSystem::deleteFolder(const QString &path, bool force)
{
    if (!folderExists(path))
        throw FileSystemError(QStringLiteral("The folder \"%1\" does not exist.").arg(path));
    std::error_code ec;
    const fs::path root = toPath(path);
    if (force) {
        // Folders must be writable for their entries to be removed.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        // An entry gets its rights before increment descends into it, so a folder locked to its
        // owner can be opened in time.
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            std::error_code ignored;
            // is_directory follows links, so links are excluded; otherwise the rights of a folder
            // outside this tree would change.
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        // Trouble while preparing does not count; only the removal itself decides the outcome.
        ec.clear();
    }
    fs::remove_all(root, ec);
    if (ec || fs::exists(root))
        throw FileSystemError(QStringLiteral("The folder \"%1\" cannot be deleted.").arg(path));
}

std::vector<FileInfo> FileSystem::files(const QString &folder)
{
    std::vector<FileInfo> out;
    if (!folderExists(folder))
        return out;
    const QFileInfoList list =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : list)
        out.push_back(infoOf(fi));
    return out;
}

std::vector<FolderInfo> FileSystem::subFolders(const QString &folder)
{
    std::vector<FolderInfo> out;
    if (!folderExists(folder))
        return out;
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &fi : list)
        out.push_back(FolderInfo{fi.fileName(), fi.absoluteFilePath()});
    return out;
}

FileInfo FileSystem::fileInfo(const QString &path)
{
    return infoOf(QFileInfo(path));
}

QString FileSystem::typeName(const QString &fileName)
{
    // The folder part goes first, so a dot in a folder's name is not taken for an extension:
    // "/a.b/readme" gives "File".
    const QString name = QFileInfo(fileName).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at the very end counts as no extension. Only the last dot matters: "x.tar.gz" gives
    // "GZ File".
    if (dot < 0 || dot == name.size() - 1)
        return QStringLiteral("File");
    const QString ext = name.mid(dot + 1).toLower();
    if (ext == QLatin1String("doc"))
        return QStringLiteral("Microsoft Word Document");
    if (ext == QLatin1String("wpd"))
        return QStringLiteral("WPD File");
    return ext.toUpper() + QStringLiteral(" File");
}

} // namespace platform
