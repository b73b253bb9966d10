// Format detection and the isolated reader process.
#include "platform/wordproc/Readers.h"

#include <librevenge-stream/librevenge-stream.h>
#include <libwpd/libwpd.h>

extern "C" {
#include <wv.h>
}

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wordproc {

FileFormat detectFormat(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        throw DocumentError(QStringLiteral("The file does not exist."));
    if (!f.open(QIODevice::ReadOnly))
        throw DocumentError(QStringLiteral("The file cannot be opened."));
    if (f.size() == 0)
        throw DocumentError(QStringLiteral("The file is empty."));
    const QByteArray head = f.read(8);
    f.close();
    static const char ole[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (head.size() == 8 && std::memcmp(head.constData(), ole, 8) == 0)
        return FileFormat::Word;
    const QByteArray encoded = QFile::encodeName(path);
    librevenge::RVNGFileStream input(encoded.constData());
    const libwpd::WPDConfidence c = libwpd::WPDocument::isFileFormatSupported(&input);
    if (c != libwpd::WPD_CONFIDENCE_NONE)
        return FileFormat::WordPerfect;
    return FileFormat::Unknown;
}

namespace {

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The child's side: read, then write 'M' + model or 'E' + message.
[[noreturn]] void childMain(int fd, const QString &path, FileFormat format)
{
    // libwv talks on stderr about what it skips; that is not the caller's business.
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        ::dup2(devnull, STDERR_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
    }
    QByteArray out;
    try {
        const DocumentModel m = format == FileFormat::Word ? readWordFile(path) : readWordPerfectFile(path);
        out = QByteArray(1, 'M') + m.serialize();
    } catch (const DocumentError &e) {
        out = QByteArray(1, 'E') + e.message().toUtf8();
    } catch (const std::bad_alloc &) {
        out = QByteArray(1, 'E') + QByteArray("The document is too large or damaged.");
    } catch (...) {
        out = QByteArray(1, 'E') + QByteArray("The document is damaged.");
    }
    const bool ok = writeAll(fd, out.constData(), size_t(out.size()));
    ::_exit(ok ? 0 : 3);
}

} // namespace

DocumentModel readDocument(const QString &path, int timeoutMs)
{
    const FileFormat format = detectFormat(path);
    if (format == FileFormat::Unknown)
        throw DocumentError(QStringLiteral("The file is neither a Word 97-2003 nor a WordPerfect document."));
    if (format == FileFormat::Word) {
        static const bool initialised = [] { wvInit(); return true; }();
        (void)initialised;
    }

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw DocumentError(QStringLiteral("The document reader could not be started."));
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw DocumentError(QStringLiteral("The document reader could not be started."));
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A runaway reader is stopped by the CPU limit even if the parent dies.
        struct rlimit cpu{rlim_t(timeoutMs / 1000 + 2), rlim_t(timeoutMs / 1000 + 3)};
        ::setrlimit(RLIMIT_CPU, &cpu);
        childMain(fds[1], path, format);
    }
    ::close(fds[1]);

    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    bool timedOut = false;
    char buffer[65536];
    while (true) {
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        const int r = ::poll(&p, 1, int(left));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            timedOut = r == 0;
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, qsizetype(n));
        if (data.size() > (qsizetype(1) << 30)) {
            timedOut = false;
            data.clear();
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(fds[0]);
    if (timedOut)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut)
        throw DocumentError(QStringLiteral("Reading the document took too long; it is probably damaged."));
    if (WIFSIGNALED(status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || data.isEmpty())
        throw DocumentError(QStringLiteral("The document is damaged and cannot be read."));
    if (data.at(0) == 'E')
        throw DocumentError(QString::fromUtf8(data.constData() + 1, data.size() - 1));
    DocumentModel model;
    if (data.at(0) != 'M' || !DocumentModel::deserialize(data.mid(1), model))
        throw DocumentError(QStringLiteral("The document is damaged and cannot be read."));
    return model;
}

} // namespace wordproc
