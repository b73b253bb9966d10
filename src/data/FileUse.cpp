#include "data/FileUse.h"
#include "data/FileCheck.h"

#include <QFile>
#include <QFileInfo>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace data {

QString FileUse::markPath(const QString& databasePath)
{
    return QFileInfo(databasePath).absoluteFilePath() + "-inuse";
}

#if defined(Q_OS_UNIX)

std::unique_ptr<FileUse> FileUse::take(const QString& databasePath, Mode mode)
{
    // This program's own look over the file in the background only reads:
    // it lets go when the file is wanted alone.
    if (mode == Mode::Exclusive) stopBackgroundChecks(databasePath);
    // flock marks belong to each opening of the file, so two handles of one
    // process count as two holders, as two workstations do.
    const QByteArray path = QFile::encodeName(markPath(databasePath));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return std::unique_ptr<FileUse>(new FileUse(-1));
    int rc;
    do rc = ::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        if (held) return nullptr;
        return std::unique_ptr<FileUse>(new FileUse(-1));
    }
    return std::unique_ptr<FileUse>(new FileUse(fd));
}

FileUse::~FileUse()
{
    if (fd_ >= 0) ::close(fd_);
}

#else

std::unique_ptr<FileUse> FileUse::take(const QString&, Mode) { return std::unique_ptr<FileUse>(new FileUse(-1)); }
FileUse::~FileUse() = default;

#endif

} // namespace data
