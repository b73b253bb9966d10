// Format detection and the isolated reader process.
#include "platform/wordproc/Readers.h"
#include "platform/wordproc/WordPerfectStructure.h"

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
#include <mutex>

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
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
    static const char ole[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (head.size() == 8 && std::memcmp(head.constData(), ole, 8) == 0)
        return FileFormat::Word;
    // A file with the WordPerfect header is one, or a damaged one, which the
    // reader then describes (cut short, damaged, not a document).
    if (hasWordPerfectHeader(head))
        return FileFormat::WordPerfect;
    f.seek(0);
    const QByteArray bytes = f.readAll();
    librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       unsigned(bytes.size()));
    const libwpd::WPDConfidence c = libwpd::WPDocument::isFileFormatSupported(&input);
    if (c == libwpd::WPD_CONFIDENCE_NONE)
        return FileFormat::Unknown;
    // Without the header the library's guess is a loose one (any byte from
    // 0x80 to 0xBF alone passes for a document): the file must look like one.
    if (checkWordPerfectStructure(bytes) == WordPerfectFault::NotWordPerfect)
        return FileFormat::Unknown;
    return FileFormat::WordPerfect;
}

namespace {

// The reader runs in a worker process, forked once and reused for documents
// that read well: forking per document would cost more than the reading. The
// worker answers one request at a time over a socket pair. When it crashes (a
// damaged file), takes too long or refuses a document, it is replaced, and
// the next request starts a fresh worker (see readDocument()). It is also
// replaced every so many documents, so whatever a reader library leaks
// cannot pile up.
constexpr int kDocumentsPerWorker = 2000;

bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sendMessage(int fd, char kind, const QByteArray &payload)
{
    const quint32 len = quint32(payload.size());
    char head[5] = {kind, char(len & 0xFF), char((len >> 8) & 0xFF), char((len >> 16) & 0xFF), char(len >> 24)};
    return writeAll(fd, head, 5) && writeAll(fd, payload.constData(), size_t(payload.size()));
}

// The worker's loop: a request is 'W' or 'P' (the format) and the path; the
// answer 'M' and the model, or 'E' and a message.
[[noreturn]] void workerMain(int fd)
{
    // The worker is a copy of whatever process asked: it must not keep that
    // process's files, sockets or database handles open, nor run its signal
    // handlers (a crash here is an answer, not the program's crash).
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::signal(sig, SIG_DFL);
    if (fd != 3) {
        ::dup2(fd, 3);
        fd = 3;
    }
    ::close_range(4, ~0U, 0);
    const int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
        // The libraries talk on stderr about what they skip.
        ::dup2(devnull, STDERR_FILENO);
        ::dup2(devnull, STDOUT_FILENO);
    }
    // Each document allocates and frees its file, streams and model again:
    // keep freed memory for the next one rather than returning it to the
    // system and faulting it back in (bounded, and the worker is replaced
    // every so many documents anyway).
    ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // A backstop should the parent vanish while a reader spins.
    struct rlimit cpu{rlim_t(600), rlim_t(610)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    while (true) {
        char head[5];
        if (!readAll(fd, head, 5))
            ::_exit(0);
        const quint32 len = quint8(head[1]) | (quint32(quint8(head[2])) << 8) | (quint32(quint8(head[3])) << 16)
                            | (quint32(quint8(head[4])) << 24);
        if (len > 65536)
            ::_exit(0);
        QByteArray path(qsizetype(len), Qt::Uninitialized);
        if (!readAll(fd, path.data(), len))
            ::_exit(0);
        char kind = 'E';
        QByteArray out;
        try {
            const QString file = QString::fromUtf8(path);
            const DocumentModel m = head[0] == 'W' ? readWordFile(file) : readWordPerfectFile(file);
            out = m.serialize();
            kind = 'M';
        } catch (const DocumentError &e) {
            out = e.message().toUtf8();
        } catch (const std::bad_alloc &) {
            out = QByteArray("The document is too large or damaged.");
        } catch (...) {
            out = QByteArray("The document is damaged.");
        }
        if (!sendMessage(fd, kind, out))
            ::_exit(0);
    }
}

class Worker {
public:
    ~Worker() { stop(false); }

    // Whether the next request is the first document of a worker.
    bool isFresh() const { return m_pid <= 0 || m_served == 0 || m_served >= kDocumentsPerWorker; }

    // Ends the worker; the next request starts another.
    void replace() { stop(true); }

    // Returns the answer ('M' or 'E' and payload); throws DocumentError when
    // the worker died or timed out on this document.
    std::pair<char, QByteArray> request(char kind, const QByteArray &path, int timeoutMs)
    {
        if (!m_ahead.isEmpty()) {
            const bool same = m_ahead == path;
            m_ahead.clear();
            if (same)
                return receive(timeoutMs);
            try {
                receive(timeoutMs);     // read ahead for nothing: the caller went elsewhere
            } catch (const DocumentError &) {
            }
        }
        send(kind, path);
        return receive(timeoutMs);
    }

    // Sends the next document's request without waiting for it: the worker
    // reads it while the caller lays out the one before. A later request()
    // for the same path takes its answer.
    void readAhead(char kind, const QByteArray &path)
    {
        if (!m_ahead.isEmpty())
            return;
        try {
            send(kind, path);
            m_ahead = path;
        } catch (const DocumentError &) {
        }
    }

private:
    QByteArray m_ahead;                 // the path read ahead, answer not yet taken

    void send(char kind, const QByteArray &path)
    {
        if (m_pid > 0 && m_served >= kDocumentsPerWorker)
            stop(false);
        if (m_pid <= 0)
            start();
        m_served++;
        if (!sendMessage(m_fd, kind, path)) {
            stop(true);
            throw DocumentError(QStringLiteral("The document is damaged and cannot be read."));
        }
    }

    std::pair<char, QByteArray> receive(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray head;
        QByteArray payload;
        qint64 need = 5;
        bool haveHead = false;
        char buffer[65536];
        while (true) {
            const qint64 left = timeoutMs - timer.elapsed();
            if (left <= 0) {
                stop(true);
                throw DocumentError(QStringLiteral("Reading the document took too long; it is probably damaged."));
            }
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, int(left));
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0)
                continue;       // the deadline check above ends it
            const ssize_t n = r < 0 ? -1 : ::read(m_fd, buffer, size_t(std::min<qint64>(need, qint64(sizeof buffer))));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                stop(true);
                throw DocumentError(QStringLiteral("The document is damaged and cannot be read."));
            }
            (haveHead ? payload : head).append(buffer, qsizetype(n));
            need -= n;
            if (need > 0)
                continue;
            if (haveHead)
                break;
            haveHead = true;
            need = quint8(head[1]) | (qint64(quint8(head[2])) << 8) | (qint64(quint8(head[3])) << 16)
                   | (qint64(quint8(head[4])) << 24);
            if (need > (qint64(1) << 30)) {
                stop(true);
                throw DocumentError(QStringLiteral("The document is too large or damaged."));
            }
            if (need == 0)
                break;
            payload.reserve(qsizetype(need));
        }
        return {head[0], payload};
    }

    void start()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            throw DocumentError(QStringLiteral("The document reader could not be started."));
        // Word's library keeps global state; set it up once, before forking.
        static const bool initialised = [] { wvInit(); return true; }();
        (void)initialised;
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            throw DocumentError(QStringLiteral("The document reader could not be started."));
        }
        if (pid == 0) {
            ::close(fds[0]);
            workerMain(fds[1]);
        }
        ::close(fds[1]);
        m_fd = fds[0];
        m_pid = pid;
        m_served = 0;
    }

    void stop(bool kill)
    {
        m_ahead.clear();
        if (m_pid <= 0)
            return;
        if (kill)
            ::kill(m_pid, SIGKILL);
        ::close(m_fd);          // a live worker sees the end of its requests and leaves
        m_fd = -1;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    int m_served = 0;
};

std::mutex g_workerLock;

Worker &worker()
{
    static Worker w;
    return w;
}

} // namespace

void readAhead(const QString &path)
{
    FileFormat format = FileFormat::Unknown;
    try {
        format = detectFormat(path);
    } catch (const DocumentError &) {
    }
    if (format == FileFormat::Unknown)
        return;
    const std::lock_guard<std::mutex> lock(g_workerLock);
    worker().readAhead(format == FileFormat::Word ? 'W' : 'P', path.toUtf8());
}

namespace {

// One reading of a document by the worker, as a model or the reason it was
// refused or failed.
DocumentModel readInWorker(Worker &w, char kind, const QByteArray &path, int timeoutMs)
{
    const std::pair<char, QByteArray> answer = w.request(kind, path, timeoutMs);
    if (answer.first == 'E')
        throw DocumentError(QString::fromUtf8(answer.second));
    DocumentModel model;
    if (answer.first != 'M' || !DocumentModel::deserialize(answer.second, model))
        throw DocumentError(QStringLiteral("The document is damaged and cannot be read."));
    return model;
}

} // namespace

DocumentModel readDocument(const QString &path, int timeoutMs)
{
    const FileFormat format = detectFormat(path);
    if (format == FileFormat::Unknown)
        throw DocumentError(QStringLiteral("The file is neither a Word 97-2003 nor a WordPerfect document."));
    const char kind = format == FileFormat::Word ? 'W' : 'P';
    const QByteArray encoded = path.toUtf8();
    const std::lock_guard<std::mutex> lock(g_workerLock);
    Worker &w = worker();
    // A damaged file can leave the reader libraries' state (and memory) other
    // than it was, and the Word library has been seen to read a damaged file
    // differently after another document: the worker is replaced after every
    // document it refuses or fails on, and a refusal by a worker that had
    // read documents before is checked by a fresh one, whose verdict stands.
    // So the message for a refused document is the one it gets alone, and
    // what follows a refusal is read as if nothing had gone before. (Not
    // caught here: a damaged file that the Word library reads without an
    // error after other documents, though it refuses it alone. Reading every
    // document in a process of its own would catch it, at several times the
    // cost of the reading.)
    const bool fresh = w.isFresh();
    try {
        return readInWorker(w, kind, encoded, timeoutMs);
    } catch (const DocumentError &) {
        w.replace();
        if (fresh)
            throw;
    }
    try {
        return readInWorker(w, kind, encoded, timeoutMs);
    } catch (const DocumentError &) {
        w.replace();
        throw;
    }
}

} // namespace wordproc
