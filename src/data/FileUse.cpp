#include "data/FileUse.h"
#include "data/FileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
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

namespace {
QString& holderName()
{
    static QString name;
    return name;
}
// Beside the mark: one file for each computer holding it, its name made safe for any file system.
QString nameMarkPrefix(const QString& databasePath)
{
    return QFileInfo(FileUse::markPath(databasePath)).fileName() + ".";
}
QString nameMarkPath(const QString& databasePath, const QString& computer)
{
    return FileUse::markPath(databasePath) + "." + QString::fromLatin1(computer.toUtf8().toPercentEncoding());
}
} // namespace

void FileUse::nameHolders(const QString& computerName) { holderName() = computerName; }

QString FileUse::programCopyPath(const QString& databasePath, const QString& computer)
{
    // Not under the mark's own prefix: the copies are no holders of the file.
    return QFileInfo(databasePath).absoluteFilePath() + "-running."
           + QString::fromLatin1(computer.toUtf8().toPercentEncoding());
}

std::unique_ptr<FileUse> FileUse::take(const QString& databasePath, Mode mode, QString* cannot)
{
    return take(databasePath, mode, holderName(), cannot);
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

// Every user who starts the program from the folder takes the same marks, so
// a mark this user makes is made readable and writable by all of them,
// whatever the user's umask left it.
void shareWithEveryUser(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 0666) == 0666) return;
    // Not ours to widen when this fails (a file system without modes): the
    // mark still works, and a user who cannot open it is told at their start.
    (void)::fchmod(fd, (st.st_mode & 07777) | 0666);
}

// Opens the mark file, made when it is not there. A mark another user made
// that this one cannot write (left from before marks were shared, or made by
// the administrator) is opened for reading: a mark needs no more.
int openMark(const QByteArray& path)
{
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        shareWithEveryUser(fd);
        return fd;
    }
    if (errno == EACCES || errno == EPERM || errno == EROFS) {
        const int writing = errno;
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) errno = writing;
    }
    return fd;
}

QString failureText(int error, const QByteArray& path)
{
    return QString::fromLocal8Bit(std::strerror(error)) + ": " + QDir::toNativeSeparators(QFile::decodeName(path));
}

// A mark on the file at `path`: its descriptor; -1 when no file stands at the
// path and none can be made there (a read-only folder: no holder can have a
// mark there either, so nothing is to be told); -2 when another's mark stood
// in the way until `giveUpAt`; -3 when the mark is there but cannot be taken
// (`why` says why): nothing can be told then, and that is never taken for
// "nobody holds it".
int markAt(const QByteArray& path, int lock, std::chrono::steady_clock::time_point giveUpAt, QString* why)
{
    for (;;) {
        const int fd = openMark(path);
        if (fd < 0) {
            const int error = errno;
            struct stat there {};
            if (::lstat(path.constData(), &there) != 0 && errno == ENOENT) return -1;
            if (why) *why = failureText(error, path);
            return -3;
        }
        int rc;
        do rc = ::flock(fd, lock | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                if (why) *why = failureText(error, path);
                return -3;
            }
            if (std::chrono::steady_clock::now() >= giveUpAt) return -2;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        if (stillAtPath(fd, path)) return fd;
        // The last holder removed the file between its opening and the mark: take it anew.
        ::close(fd);
    }
}
} // namespace

std::unique_ptr<FileUse> FileUse::take(const QString& databasePath, Mode mode, const QString& holder,
                                       QString* cannot)
{
    if (cannot) cannot->clear();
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
    const int fd = markAt(path, mode == Mode::Shared ? LOCK_SH : LOCK_EX, giveUpAt, cannot);
    if (fd == -2 || fd == -3) return nullptr;
    std::unique_ptr<FileUse> use(new FileUse(fd, fd < 0 ? QByteArray() : path));
    if (fd >= 0 && mode == Mode::Shared && !holder.isEmpty()) {
        // Only a look at the holders has this mark alone, for an instant.
        const QByteArray named = QFile::encodeName(nameMarkPath(databasePath, holder));
        const int nfd = markAt(named, LOCK_SH, giveUpAt, nullptr);
        // A name that cannot be marked only leaves the holder unnamed.
        if (nfd >= 0) use->name_.reset(new FileUse(nfd, named));
    }
    return use;
}

std::unique_ptr<FileUse> FileUse::takeProgramCopy(const QString& databasePath, const QString& computer,
                                                  QString* cannot)
{
    if (cannot) cannot->clear();
    const QByteArray path = QFile::encodeName(programCopyPath(databasePath, computer));
    // The grace lets a copy closing as the next one starts finish letting go.
    const int fd =
        markAt(path, LOCK_EX, std::chrono::steady_clock::now() + std::chrono::milliseconds(250), cannot);
    if (fd == -2 || fd == -3) return nullptr;
    return std::unique_ptr<FileUse>(new FileUse(fd, fd < 0 ? QByteArray() : path));
}

QStringList FileUse::holders(const QString& databasePath)
{
    QStringList out;
    const QDir folder = QFileInfo(markPath(databasePath)).absoluteDir();
    const QString prefix = nameMarkPrefix(databasePath);
    for (const QString& file : folder.entryList({prefix + "*"}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QByteArray path = QFile::encodeName(folder.filePath(file));
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        // Another user's name mark that this one may only read still tells its holder.
        if (fd < 0) fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        int rc;
        do rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK)
                out << QString::fromUtf8(QByteArray::fromPercentEncoding(file.mid(prefix.size()).toLatin1()));
        } else if (stillAtPath(fd, path)) {
            // Nobody holds it: left by a holder that stopped without letting go.
            ::unlink(path.constData());
        }
        ::close(fd);
    }
    return out;
}

FileUse::~FileUse()
{
    name_.reset();
    if (fd_ < 0) return;
    // The last holder leaves no mark file behind. Only a holder that can have
    // the mark alone removes it, and only while it is still the file at the
    // path; one who opened it meanwhile finds it gone and makes a new one.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 && stillAtPath(fd_, path_)) ::unlink(path_.constData());
    ::close(fd_);
}

#else

std::unique_ptr<FileUse> FileUse::take(const QString&, Mode, const QString&, QString*)
{
    return std::unique_ptr<FileUse>(new FileUse(-1, {}));
}
std::unique_ptr<FileUse> FileUse::takeProgramCopy(const QString&, const QString&, QString*)
{
    return std::unique_ptr<FileUse>(new FileUse(-1, {}));
}
QStringList FileUse::holders(const QString&) { return {}; }
FileUse::~FileUse() = default;

#endif

} // namespace data
