// File-system services used by the document list and the counting.
#include "platform/system/FileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using platform::FileSystem;
using platform::FileSystemError;

namespace {

// A failed ASSERT leaves only this helper, not the test that called it. The file is closed, and
// its bytes flushed, when `f` goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unreadable file and an empty one both come back as an empty array, so compare only with
// contents that are not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The name comes from the extension alone, whatever its letter case; the paths need not exist. An
// extension without a name of its own gives its capitals and "File", and docx is not taken for
// doc.
TEST(FileSystem, TypeNamesOfTheTwoDocumentTypes)
{
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("Report.doc")), QStringLiteral("Microsoft Word Document"));
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("REPORT.DOC")), QStringLiteral("Microsoft Word Document"));
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("/x/letter.wpd")), QStringLiteral("WPD File"));
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("notes.txt")), QStringLiteral("TXT File"));
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("README")), QStringLiteral("File"));
    EXPECT_EQ(FileSystem::typeName(QStringLiteral("report.docx")), QStringLiteral("DOCX File"));
}

// The subfolders pin the order down: by character codes "Letters" would come before "archive", so
// the order has to disregard letter case.
TEST(FileSystem, ListsFilesAndSubfoldersInNameOrder)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("b.doc"), "12345");
    writeFile(dir.filePath("A.doc"), "");
    QDir(dir.path()).mkdir("Letters");
    QDir(dir.path()).mkdir("archive");
    const auto files = FileSystem::files(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, QStringLiteral("A.doc"));
    EXPECT_EQ(files[1].name, QStringLiteral("b.doc"));
    EXPECT_EQ(files[1].size, 5);
    EXPECT_EQ(files[1].type, QStringLiteral("Microsoft Word Document"));
    EXPECT_TRUE(files[1].lastModified.isValid());
    const auto folders = FileSystem::subFolders(dir.path());
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].name, QStringLiteral("archive"));
    EXPECT_EQ(folders[1].path, QDir(dir.path()).absoluteFilePath("Letters"));
    EXPECT_TRUE(FileSystem::files(dir.filePath("missing")).empty());
}

TEST(FileSystem, ExistenceTests)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.wpd"), "x");
    EXPECT_TRUE(FileSystem::fileExists(dir.filePath("a.wpd")));
    EXPECT_FALSE(FileSystem::fileExists(dir.path()));
    EXPECT_FALSE(FileSystem::fileExists(dir.filePath("b.wpd")));
    EXPECT_TRUE(FileSystem::folderExists(dir.path()));
    EXPECT_FALSE(FileSystem::folderExists(dir.filePath("a.wpd")));
    // A QDir made from an empty path means the current directory, which exists; an empty path must
    // still count as no folder.
    EXPECT_FALSE(FileSystem::folderExists(QString()));
}

TEST(FileSystem, CopyReplacesEvenAReadOnlyTarget)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath("TempDocs");
    FileSystem::makeFolder(temp);
    FileSystem::makeFolder(temp);   // already there: fine
    writeFile(dir.filePath("a.doc"), "new bytes");
    const QString target = temp + "/a.doc";
    writeFile(target, "old");
    // An ordinary user cannot open this file for writing, so the copy has to get past the
    // permission rather than simply write over it.
    QFile::setPermissions(target, QFile::ReadOwner);
    FileSystem::copyFile(dir.filePath("a.doc"), target, true);
    EXPECT_EQ(readFile(target), QByteArray("new bytes"));
    EXPECT_THROW(FileSystem::copyFile(dir.filePath("missing.doc"), target, true), FileSystemError);
}

TEST(FileSystem, NormalAttributesMakeAFileWritable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.doc");
    writeFile(path, "x");
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_TRUE(FileSystem::setNormalAttributes(path));
    EXPECT_TRUE(QFile::permissions(path) & QFile::WriteOwner);
    // A missing file is reported by the return value here, where copyFile and deleteFolder throw.
    EXPECT_FALSE(FileSystem::setNormalAttributes(dir.filePath("missing.doc")));
}

TEST(FileSystem, DeleteFolderWithReadOnlyContents)
{
    QTemporaryDir dir;
    const QString temp = dir.filePath("TempDocs");
    FileSystem::makeFolder(temp + "/sub");
    writeFile(temp + "/sub/a.doc", "x");
    QFile::setPermissions(temp + "/sub/a.doc", QFile::ReadOwner);
    // Removing a.doc takes write permission on the folder holding it, whatever the file's own
    // mode, so deletion has to restore that bit first.
    QFile::setPermissions(temp + "/sub", QFile::ReadOwner | QFile::ExeOwner);
    FileSystem::deleteFolder(temp, true);
    EXPECT_FALSE(FileSystem::folderExists(temp));
    EXPECT_THROW(FileSystem::deleteFolder(temp, true), FileSystemError);
}

TEST(FileSystem, MakeFolderFailureIsRaised)
{
    QTemporaryDir dir;
    // A file in the parent's place makes the failure certain for every user, where a missing
    // permission would not stop root.
    writeFile(dir.filePath("plain"), "x");
    EXPECT_THROW(FileSystem::makeFolder(dir.filePath("plain/child")), FileSystemError);
}

} // namespace
