#pragma once
// Who holds the database file. Every open handle keeps a shared mark on a
// small file beside the database; upkeep that replaces or overwrites the file
// takes the mark alone, so it never replaces a file that another handle (of
// this workstation or another) still reads and writes, and no handle opens
// the file while the upkeep has it.
#include <QByteArray>
#include <QString>
#include <memory>

namespace data {

class FileUse {
public:
    enum class Mode { Shared, Exclusive };
    // The mark, or null when another holder's mark stands in the way for
    // longer than a holder letting go needs to remove the file. Where
    // the mark file cannot be made (a read-only folder) nothing can be told
    // and the mark is granted.
    static std::unique_ptr<FileUse> take(const QString& databasePath, Mode mode);
    static QString markPath(const QString& databasePath);
    ~FileUse();
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;

private:
    FileUse(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    QByteArray path_;   // the mark file, encoded for the file system
};

} // namespace data
