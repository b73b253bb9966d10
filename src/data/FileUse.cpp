#include "data/FileUse.h"
#include "data/FileCheck.h"

#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace data {

QString FileUse::markPath(const QString& databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + "-inuse";
}

#if defined(Q_OS_UNIX)

namespace {
// Whether the open mark file is still the one at its path: a holder that lets
// go last removes the file, and a mark taken on the removed file counts for
// nothing.
bool stillAtPath(int fd, const QByteArray& path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
           && opened.st_ino == named.st_ino;
}
} // namespace

std::unique_ptr<FileUse> FileUse::take(const QString& databasePath, Mode mode)
{
    // This program's own look over the file in the background only reads:
    // it lets go when the file is wanted alone.
    if (mode == Mode::Exclusive) stopBackgroundChecks(databasePath);
    // flock marks belong to each opening of the file, so two handles of one
    // process count as two holders, as two workstations do.
    const QByteArray path = QFile::encodeName(markPath(databasePath));
    // A holder letting go last has the mark alone for the instant it takes to
    // remove the file; upkeep has it for as long as its work lasts. A mark
    // held past this grace is upkeep's, and only then is the taker refused.
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    for (;;) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return std::unique_ptr<FileUse>(new FileUse(-1, {}));
        int rc;
        do rc = ::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool held = errno == EWOULDBLOCK;
            ::close(fd);
            if (!held) return std::unique_ptr<FileUse>(new FileUse(-1, {}));
            if (std::chrono::steady_clock::now() >= giveUpAt) return nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (stillAtPath(fd, path)) return std::unique_ptr<FileUse>(new FileUse(fd, path));
        // The last holder removed the file between its opening and the mark: take it anew.
        ::close(fd);
    }
}

FileUse::~FileUse()
{
    if (fd_ < 0) return;
    // The last holder leaves no mark file behind. Only a holder that can have
    // the mark alone removes it, and only while it is still the file at the
    // path; one who opened it meanwhile finds it gone and makes a new one.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && stillAtPath(fd_, path_)) ::unlink(path_.constData());
    ::close(fd_);
}

#else

std::unique_ptr<FileUse> FileUse::take(const QString&, Mode) { return std::unique_ptr<FileUse>(new FileUse(-1, {})); }
FileUse::~FileUse() = default;

#endif

} // namespace data
