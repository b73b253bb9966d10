// The document list: the KB figure, the entry text, which files are
// listed and in what order.
#include "counting/DocumentList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace counting;

// Fixed inputs pin the two text functions, and a throwaway directory tree pins the listing. The
// folder call returns its entries already in order, the subfolder call appends to that same
// vector, and sortEntries then merges both parts, so the last test makes the calls in that
// sequence.
TEST(DocumentList, SizeFigure)
{
    struct Case { qint64 bytes; qint64 kb; };
    // Bytes are divided by 1000 with the rest dropped, so 1999 gives 1 and 12345 gives 12. Sizes
    // from 1 to 999 still show 1, while zero and negative sizes show 0.
    const Case cases[] = {{0, 0}, {-1, 0}, {1, 1}, {999, 1}, {1000, 1}, {1999, 1}, {2000, 2}, {12345, 12},
                          {1000000, 1000}};
    for (const Case& c : cases) EXPECT_EQ(sizeFigure(c.bytes), c.kb) << c.bytes;
}

TEST(DocumentList, EntryText)
{
    EXPECT_EQ(entryText("Report.doc", 12345, QDateTime(QDate(2026, 3, 4), QTime(15, 6, 7))),
              "Report.doc    12KB    3/4/2026 3:06:07 PM");
    // A time of exactly midnight drops the time part and leaves the bare date.
    EXPECT_EQ(entryText("Letters/c.doc", 0, QDateTime(QDate(2026, 11, 30), QTime(0, 0))),
              "Letters/c.doc    0KB    11/30/2026");
}

namespace {

void makeFile(const QString& path, int bytes)
{
    // QFile creates the file but not its folders, so the path has to exist before open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(bytes, 'x'));
}

QStringList names(const std::vector<DocumentEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries) out << e.name;
    return out;
}

} // namespace

TEST(DocumentList, ListsDocumentsSortedAndSubfoldersOnRequest)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeFile(root + "/b.doc", 2000);
    makeFile(root + "/A.doc", 999);
    makeFile(root + "/memo.WPD", 10);
    makeFile(root + "/notes.txt", 10);
    makeFile(root + "/report.docx", 10);
    makeFile(root + "/Letters/c.doc", 10);
    makeFile(root + "/Letters/Old/d.wpd", 10);
    makeFile(root + "/Zeta/e.doc", 10);

    std::vector<DocumentEntry> list = listFolderDocuments(root);
    // The .txt and .docx files are left out, and the extension matches in either case.
    EXPECT_EQ(names(list), (QStringList{"A.doc", "b.doc", "memo.WPD"}));
    EXPECT_TRUE(list[0].text.startsWith("A.doc    1KB    "));
    EXPECT_TRUE(list[1].text.startsWith("b.doc    2KB    "));
    EXPECT_EQ(list[1].path, root + "/b.doc");

    listSubfolderDocuments(root, root, list);
    sortEntries(list);
    // Order ignores case over the whole relative path: by character code "Letters/c.doc" would
    // come before "b.doc", and "Letters/Old" before "Letters/c.doc".
    EXPECT_EQ(names(list), (QStringList{"A.doc", "b.doc", "Letters/c.doc", "Letters/Old/d.wpd", "memo.WPD", "Zeta/e.doc"}));
    EXPECT_EQ(list[3].path, root + "/Letters/Old/d.wpd");

    EXPECT_TRUE(listFolderDocuments(root + "/missing").empty());
}
