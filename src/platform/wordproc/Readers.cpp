// Format detection and the isolated reader process.
#include "platform/wordproc/Readers.h"
#include "platform/wordproc/CompoundFile.h"
#include "platform/wordproc/FileMemory.h"
#include "platform/wordproc/UnchangedRead.h"
#include "platform/wordproc/WordPerfectStructure.h"

#include <librevenge-stream/librevenge-stream.h>
#include <libwpd/libwpd.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>
#include <optional>

#include <fcntl.h>
#include <malloc.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wordproc {

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

qsizetype readAt(int fd, char *to, qsizetype size, qint64 offset);

// Reads the start of the open file `fd` of `size` bytes into `to` (room for
// all of it): as much as a compound file's header takes (fewer bytes only
// in a shorter file); how many came.
qsizetype readStart(int fd, qint64 size, char *to)
{
    const qsizetype head = readAt(fd, to, std::min<qsizetype>(size, kCompoundHeaderBytes), 0);
    if (head < 0)
        throw DocumentError(QStringLiteral("The file cannot be read."));
    // A compound file whose header cannot be sound is refused before the
    // rest of it, however large, is taken into memory.
    if (head == kCompoundHeaderBytes && !CompoundFile::headerHolds(ByteView(to, size_t(head)), quint64(size)))
        throw DocumentError(QString::fromLatin1(kDamagedDocumentMessage));
    return head;
}

// The size of a file that can be read at all.
void checkSize(qint64 size)
{
    if (size == 0)
        throw DocumentError(QStringLiteral("The file is empty."));
    if (size > (qint64(1) << 30))
        throw DocumentError(QStringLiteral("The document is too large or damaged."));
}

// Reads `size` bytes at `offset` of the file into `to`; how many came
// (fewer where the file ends), -1 when it cannot be read.
qsizetype readAt(int fd, char *to, qsizetype size, qint64 offset)
{
    qsizetype got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, to + got, size_t(size - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

// A Word file up to this size is read whole once its header is known. A
// read costs a system call whatever its size, and a small file's parts are
// mostly all read: a short document read a page at a time took a dozen
// reads where one does (and copying the parts never looked at costs less
// than one more read).
constexpr qsizetype kReadWholeBytes = 256 * 1024;

// A Word file's bytes, loaded into its memory as the reader first reads
// them, a page at a time, each at most once: what it never reads (pictures,
// drawings, embedded objects, summaries, the parts of its streams it does
// not look at) is never read from the file nor takes memory. The file must
// stay open while it is read.
class FileSectors final : public ByteSource {
public:
    // `memory` is the file's, its first `head` bytes in already.
    FileSectors(int fd, FileMemory &memory, qsizetype head)
        : m_fd(fd), m_memory(memory), m_data(memory.data()), m_size(memory.size()), m_head(head),
          m_loaded(size_t((m_size + kUnit - 1) / kUnit), false)
    {
    }

protected:
    void fill(const std::uint8_t *at, std::size_t length) override
    {
        const std::uint64_t offset = std::uint64_t(reinterpret_cast<const char *>(at) - m_data);
        if (length == 0 || offset >= std::uint64_t(m_size))
            return;
        const qsizetype first = qsizetype(offset / kUnit);
        const qsizetype last = (qsizetype(std::min<std::uint64_t>(offset + length, std::uint64_t(m_size))) - 1) / kUnit;
        loadUnits(first, last);
        const auto byte = [this](qsizetype unit) {
            return reinterpret_cast<const std::uint8_t *>(m_data + std::min(unit * kUnit, m_size));
        };
        setKnown(byte(first), byte(last + 1));
    }

private:
    void loadUnits(qsizetype first, qsizetype last)
    {
        for (qsizetype unit = first; unit <= last;) {
            if (m_loaded[size_t(unit)]) {
                ++unit;
                continue;
            }
            qsizetype end = unit;
            while (end <= last && !m_loaded[size_t(end)])
                ++end;
            // (the header's bytes stay as they were read and checked)
            const qsizetype from = std::max(unit * kUnit, m_head);
            const qsizetype to = std::min(end * kUnit, m_size);
            m_memory.prepare(from, to - from);
            const qsizetype got = readAt(m_fd, m_data + from, to - from, from);
            if (got < 0)
                throw DocumentError(QStringLiteral("The file cannot be read."));
            if (got < to - from)
                throw MalformedFile("the file ends before its sectors");
            std::fill(m_loaded.begin() + unit, m_loaded.begin() + end, true);
            unit = end;
        }
    }

    static constexpr qsizetype kUnit = 4096;
    const int m_fd;
    FileMemory &m_memory;
    char *const m_data;
    const qsizetype m_size;
    const qsizetype m_head;
    std::vector<bool> m_loaded;         // per unit
};

// The Word document readAhead() found next, its file kept open for the
// reading of the same path that follows (one a thread; any other reading
// closes it).
class OpenedAhead {
public:
    ~OpenedAhead() { drop(); }
    void keep(const QString &path, int fd)
    {
        drop();
        m_path = path;
        m_fd = fd;
    }
    // The descriptor kept for `path`, now the caller's; -1 when none is.
    int take(const QString &path)
    {
        const int fd = m_fd >= 0 && path == m_path ? m_fd : -1;
        if (fd >= 0)
            m_fd = -1;
        drop();
        return fd;
    }

private:
    void drop()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_path.clear();
    }
    QString m_path;
    int m_fd = -1;
};

OpenedAhead &openedAhead()
{
    static thread_local OpenedAhead opened;
    return opened;
}

// Reads the file as a Word document in this process when it starts as a
// compound file does; nothing when it does not, or cannot be opened as a
// file (the reader process then says why). The file is opened once.
std::optional<DocumentModel> readIfWordFile(const QString &path, QDeadlineTimer deadline)
{
    int fd = openedAhead().take(path);
    if (fd < 0)
        fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const FileCloser closer{fd};
    return readUnchanged(fd, [&](const struct stat &st) -> std::optional<DocumentModel> {
        if (!S_ISREG(st.st_mode) || st.st_size < 8)
            return std::nullopt;
        checkSize(st.st_size);
        std::optional<FileMemory> memory;
        try {
            memory.emplace(qsizetype(st.st_size));
        } catch (const std::bad_alloc &) {
            throw DocumentError(QStringLiteral("The document is too large or damaged."));
        }
        memory->prepare(0, kCompoundHeaderBytes);
        const qsizetype head = readStart(fd, st.st_size, memory->data());
        if (!CompoundFile::hasSignature(ByteView(memory->data(), size_t(head))))
            return std::nullopt;
        // The reader's views look at this memory, which nothing else writes
        // while it reads (the source fills it as it is read).
        const QByteArray bytes =
            QByteArray::fromRawData(memory->data(), head < kCompoundHeaderBytes ? head : memory->size());
        if (head < kCompoundHeaderBytes)
            return readWordDocument(bytes, deadline);       // shorter than a header: all there is
        if (memory->size() <= kReadWholeBytes) {
            memory->prepare(head, memory->size() - head);
            const qsizetype rest = readAt(fd, memory->data() + head, memory->size() - head, head);
            if (rest < 0)
                throw DocumentError(QStringLiteral("The file cannot be read."));
            // (a file cut short since it was looked at is read part by part,
            // as a larger one, and refused where it ends)
            if (head + rest == memory->size())
                return readWordDocument(bytes, deadline);
        }
        FileSectors source(fd, *memory, head);
        return readWordDocument(bytes, &source, deadline);
    });
}

} // namespace

QByteArray readWholeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw DocumentError(errno == ENOENT || errno == ENOTDIR ? QStringLiteral("The file does not exist.")
                                                                : QStringLiteral("The file cannot be opened."));
    const FileCloser closer{fd};
    return readUnchanged(fd, [fd](const struct stat &st) {
        if (!S_ISREG(st.st_mode))
            throw DocumentError(QStringLiteral("The file cannot be opened."));
        checkSize(st.st_size);
        QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
        qsizetype got = readStart(fd, st.st_size, bytes.data());
        if (got == kCompoundHeaderBytes) {
            mapBeforeWriting(bytes.data() + got, bytes.size() - got);
            const qsizetype rest = readAt(fd, bytes.data() + got, bytes.size() - got, got);
            if (rest < 0)
                throw DocumentError(QStringLiteral("The file cannot be read."));
            got += rest;
        }
        bytes.truncate(got);
        if (bytes.isEmpty())
            throw DocumentError(QStringLiteral("The file is empty."));
        return bytes;
    });
}

FileFormat detectFormat(const QByteArray &bytes)
{
    static const char ole[8] = {'\xD0', '\xCF', '\x11', '\xE0', '\xA1', '\xB1', '\x1A', '\xE1'};
    if (bytes.size() >= 8 && std::memcmp(bytes.constData(), ole, 8) == 0)
        return FileFormat::Word;
    // A file with the WordPerfect header is one, or a damaged one, which the
    // reader then describes (cut short, damaged, not a document).
    if (hasWordPerfectHeader(bytes.left(8)))
        return FileFormat::WordPerfect;
    librevenge::RVNGStringStream input(reinterpret_cast<const unsigned char *>(bytes.constData()),
                                       unsigned(bytes.size()));
    const libwpd::WPDConfidence c = libwpd::WPDocument::isFileFormatSupported(&input);
    if (c == libwpd::WPD_CONFIDENCE_NONE) {
        // The library takes a headerless file cut inside a function group
        // for no document; it is a WordPerfect document, damaged.
        return checkWordPerfectStructure(bytes) == WordPerfectFault::CutShort ? FileFormat::WordPerfect
                                                                              : FileFormat::Unknown;
    }
    // Without the header the library's guess is a loose one (any byte from
    // 0x80 to 0xBF alone passes for a document): the file must look like one.
    if (checkWordPerfectStructure(bytes) == WordPerfectFault::NotWordPerfect)
        return FileFormat::Unknown;
    return FileFormat::WordPerfect;
}

FileFormat detectFormat(const QString &path)
{
    return detectFormat(readWholeFile(path));
}

namespace {

// The readers run in worker processes, so that a crash or a hang on a damaged
// file is that document's error and nothing else's. (The Word reader is our
// own and checks every read, so nothing of it should need this; the
// WordPerfect library is another's.)
//
// Documents are read by a shared reader process, forked once and reused:
// forking per document would cost far more than the reading. A reading
// library may keep state from one document to the next, so a document the
// shared reader refuses or fails on is not judged there: it is read by the
// isolating reader instead, the program started afresh (see startAfresh()),
// which never reads anything itself and forks a child per document: every
// such child starts from the memory the program has right after it starts,
// so its verdict is the document's own, whatever was read or done before it
// in any session, and it stands.
//
// A reader process answers one request at a time over a socket pair: a
// request is 'R', the time limit and the path; the answer 'M' and the model,
// 'F' and a message for a file refused for what it is before any reading
// library touched it (missing, empty, not a document, a WordPerfect file
// whose own structure is broken: the file's verdict, wherever it is found),
// 'E' and a message, or 'S' and the model's length when the
// model was left in the memory the shared reader shares with the asker (the
// usual case: it spares copying every document's model through the socket). The shared reader is replaced after a
// document it refuses or fails on, and every so many documents, so whatever
// a reader library leaks cannot pile up. The isolating reader keeps each
// child's time limit itself, so it lives on unchanged whatever its children
// meet.
constexpr int kDocumentsPerWorker = 2000;

// The memory the shared reader leaves models in. Only the pages a model
// touches are ever resident; a larger model goes through the socket.
constexpr size_t kHandOverBytes = size_t(16) << 20;

// How much longer than a document's own time limit the isolating reader may
// take to answer before it is taken for hung itself and replaced.
constexpr int kIsolatingGraceMs = 5000;

constexpr const char *kDamaged = kDamagedDocumentMessage;
constexpr const char *kTooLong = kTooLongMessage;
const char kNotStarted[] = "The document reader could not be started.";

enum class Mode { Shared, Isolating };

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

quint32 le32(const char *p)
{
    return quint8(p[0]) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}

// A message: its kind, the payload's length, the payload.
QByteArray message(char kind, const QByteArray &payload)
{
    QByteArray out(5, Qt::Uninitialized);
    out[0] = kind;
    const quint32 len = quint32(payload.size());
    for (int i = 0; i < 4; ++i)
        out[1 + i] = char((len >> (8 * i)) & 0xFF);
    return out + payload;
}

bool sendMessage(int fd, char kind, const QByteArray &payload)
{
    const QByteArray m = message(kind, payload);
    return writeAll(fd, m.constData(), size_t(m.size()));
}

// Zeroes the stack below the caller's frame. A reading library that read
// buffers on the stack it never filled (on a damaged file) would find them
// the same for every document rather than what calls before left there.
[[gnu::noinline]] void clearStackBelow()
{
    char area[256 * 1024];
    ::explicit_bzero(area, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

const char kNotADocument[] = "The file is neither a Word 97-2003 nor a WordPerfect document.";

// Reads a document in this process: the answer's kind and payload.
std::pair<char, QByteArray> answerFor(const QString &file)
{
    // The file is read once; what it is and whether a WordPerfect file's own
    // structure holds depend on its content alone.
    QByteArray content;
    FileFormat format = FileFormat::Unknown;
    try {
        content = readWholeFile(file);
        format = detectFormat(content);
        if (format == FileFormat::Unknown)
            throw DocumentError(QString::fromLatin1(kNotADocument));
        if (format == FileFormat::WordPerfect) {
            const WordPerfectFault fault = checkWordPerfectStructure(content);
            if (fault != WordPerfectFault::None)
                throw DocumentError(describe(fault));
        }
    } catch (const DocumentError &e) {
        return {'F', e.message().toUtf8()};
    } catch (const std::bad_alloc &) {
        return {'E', QByteArray(kDamaged)};
    }
    try {
        const DocumentModel m = format == FileFormat::Word ? readWordDocument(content)
                                                           : readWordPerfectContent(content);
        return {'M', m.serialize()};
    } catch (const DocumentError &e) {
        return {'E', e.message().toUtf8()};
    } catch (const std::bad_alloc &) {
        return {'E', QByteArray(kDamaged)};
    } catch (...) {
        return {'E', QByteArray(kDamaged)};
    }
}

// Caps the memory a reader process may take for its data (heap and private
// mappings) at what it holds when it starts plus kReaderMemoryBytes, as its
// time is capped: a damaged file can make a reading library allocate
// without end, and a workstation must not be starved for one document. An
// allocation past the cap fails, and the document is refused as damaged.
// Only the soft limit is set, so that the program started afresh as the
// isolating reader can set its own from what it holds.
void capReaderMemory()
{
    unsigned long long heldKb = 0;
    if (FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmData: %llu kB", &heldKb) == 1)
                break;
        std::fclose(status);
    }
    struct rlimit data{};
    if (::getrlimit(RLIMIT_DATA, &data) != 0)
        return;
    rlim_t cap = rlim_t(heldKb) * 1024 + rlim_t(kReaderMemoryBytes);
    if (data.rlim_max != RLIM_INFINITY)
        cap = std::min(cap, data.rlim_max);
    data.rlim_cur = cap;
    ::setrlimit(RLIMIT_DATA, &data);
}

// The isolating reader's own loop. Every child it forks inherits its memory,
// so that memory must be the same for every document: the loop keeps its
// request in a fixed buffer and allocates nothing, and a child's answer goes
// to the asker through a memory file of the child's own, copied over by the
// kernel, never through this process's memory.
[[noreturn]] void isolatingLoop(int fd)
{
    static char request[5 + 65536];
    // A fixed message, framed in a buffer on the stack.
    const auto tell = [fd](const char *text) {
        char out[5 + 128];
        const size_t len = std::strlen(text);
        out[0] = 'E';
        for (int i = 0; i < 4; ++i)
            out[1 + i] = char((len >> (8 * i)) & 0xFF);
        std::memcpy(out + 5, text, len);
        if (!writeAll(fd, out, 5 + len))
            ::_exit(0);
    };
    const pid_t self = ::getpid();
    while (true) {
        if (!readAll(fd, request, 5))
            ::_exit(0);
        const quint32 len = le32(request + 1);
        if (len < 4 || len > 65536 || !readAll(fd, request + 5, len))
            ::_exit(0);
        const int timeoutMs = int(std::min<quint32>(le32(request + 5), quint32(INT_MAX)));
        const int answerFile = ::memfd_create("answer", MFD_CLOEXEC);
        int alive[2];       // closes in this process when the child ends
        if (answerFile < 0 || ::pipe2(alive, O_CLOEXEC) != 0) {
            if (answerFile >= 0)
                ::close(answerFile);
            tell(kNotStarted);
            continue;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Should the isolating reader be killed (its parent gave up on
            // it), the child goes with it.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != self)
                ::_exit(0);
            ::close(fd);
            ::close(alive[0]);
            const QString file = QString::fromUtf8(request + 9, qsizetype(len) - 4);
            clearStackBelow();
            const std::pair<char, QByteArray> a = answerFor(file);
            const QByteArray m = message(a.first, a.second);
            const char *data = m.constData();
            size_t left = size_t(m.size());
            while (left > 0) {
                const ssize_t n = ::write(answerFile, data, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    ::_exit(1);
                data += n;
                left -= size_t(n);
            }
            ::_exit(0);
        }
        ::close(alive[1]);
        if (pid < 0) {
            ::close(alive[0]);
            ::close(answerFile);
            tell(kNotStarted);
            continue;
        }
        // Wait for the child's end, at most the document's time limit.
        timespec started{};
        ::clock_gettime(CLOCK_MONOTONIC, &started);
        bool timedOut = false;
        while (true) {
            timespec now{};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const qint64 elapsed = qint64(now.tv_sec - started.tv_sec) * 1000 + (now.tv_nsec - started.tv_nsec) / 1000000;
            if (elapsed >= timeoutMs) {
                timedOut = true;
                break;
            }
            pollfd p{alive[0], POLLIN, 0};
            const int r = ::poll(&p, 1, int(std::min<qint64>(timeoutMs - elapsed, INT_MAX)));
            if (r > 0)
                break;
            if (r < 0 && errno != EINTR)
                break;
        }
        ::close(alive[0]);
        if (timedOut)
            ::kill(pid, SIGKILL);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        // The answer stands only when the child finished and wrote it whole.
        struct stat st{};
        char head[5];
        const bool finished = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool whole = finished && ::fstat(answerFile, &st) == 0 && st.st_size >= 5
                           && ::pread(answerFile, head, 5, 0) == 5 && qint64(st.st_size) == 5 + qint64(le32(head + 1));
        if (whole) {
            off_t offset = 0;
            while (offset < st.st_size) {
                const ssize_t n = ::sendfile(fd, answerFile, &offset, size_t(st.st_size - offset));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    ::_exit(0);     // the asker sees a broken answer and starts another reader
            }
        }
        ::close(answerFile);
        if (!whole)
            tell(timedOut ? kTooLong : kDamaged);
    }
}

// The isolating reader runs as this same program started anew, so that the
// memory its children start from is what the program holds right after it
// starts, whatever this session did before: a damaged document then reads
// the same in every session, not only within one. The program is started
// with this variable set and the socket as descriptor 3; it never gets to
// its own main() (see startIsolatingReaderIfAsked below).
constexpr char kIsolatingVariable[] = "DICTALYNE_ISOLATING_READER";
bool g_startedAfresh = false;

// Replaces this process with a fresh start of the program as the isolating
// reader; returns only when that cannot be done (the reader then runs here,
// a copy of the asking process, as it would without it).
void startAfresh(int fd)
{
    if (fd != 3 || ::fcntl(fd, F_SETFD, 0) != 0)       // the socket stays open across the start
        return;
    char name[] = "dictalyne-reader";
    char *argv[] = {name, nullptr};
    ::setenv(kIsolatingVariable, "3", 1);
    ::execv("/proc/self/exe", argv);
    ::unsetenv(kIsolatingVariable);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void workerMain(int fd, Mode mode, char *handOver);

// Runs while the program loads, before main(): a start of the program as
// the isolating reader becomes that reader and nothing else. The reading
// needs only the libraries, which are loaded and set up by then.
[[gnu::constructor]] void startIsolatingReaderIfAsked()
{
    const char *v = ::getenv(kIsolatingVariable);
    if (!v)
        return;
    const bool asked = std::strcmp(v, "3") == 0;
    ::unsetenv(kIsolatingVariable);
    if (!asked)
        return;
    g_startedAfresh = true;
    workerMain(3, Mode::Isolating, nullptr);
}

// A reader process's loop.
[[noreturn]] void workerMain(int fd, Mode mode, char *handOver)
{
    // A reader process is a copy of whatever process asked: it must not keep
    // that process's files, sockets or database handles open, nor run its
    // signal handlers (a crash here is an answer, not the program's crash).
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
    // system and faulting it back in (bounded, and the shared reader is
    // replaced every so many documents anyway).
    ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
    // A backstop should the parent vanish while a reader spins.
    struct rlimit cpu{rlim_t(600), rlim_t(610)};
    ::setrlimit(RLIMIT_CPU, &cpu);
    capReaderMemory();
    if (mode == Mode::Isolating) {
        if (!g_startedAfresh)
            startAfresh(fd);
        isolatingLoop(fd);
    }
    while (true) {
        char head[5];
        if (!readAll(fd, head, 5))
            ::_exit(0);
        const quint32 len = le32(head + 1);
        if (len < 4 || len > 65536)
            ::_exit(0);
        QByteArray request(qsizetype(len), Qt::Uninitialized);
        if (!readAll(fd, request.data(), len))
            ::_exit(0);
        const QString file = QString::fromUtf8(request.constData() + 4, qsizetype(len) - 4);
        clearStackBelow();
        const std::pair<char, QByteArray> a = answerFor(file);
        if (a.first == 'M' && handOver && size_t(a.second.size()) <= kHandOverBytes) {
            std::memcpy(handOver, a.second.constData(), size_t(a.second.size()));
            QByteArray length(4, Qt::Uninitialized);
            for (int i = 0; i < 4; ++i)
                length[i] = char((quint32(a.second.size()) >> (8 * i)) & 0xFF);
            if (!sendMessage(fd, 'S', length))
                ::_exit(0);
            continue;
        }
        if (!sendMessage(fd, a.first, a.second))
            ::_exit(0);
    }
}

class ReaderProcess {
public:
    explicit ReaderProcess(Mode mode) : m_mode(mode) {}
    ~ReaderProcess() { stop(false); }

    // Ends the reader process; the next request starts another.
    void replace() { stop(true); }

    void ensureStarted()
    {
        if (m_pid <= 0)
            start();
    }

    // Returns the answer (kind and payload); throws DocumentError when the
    // reader process died or did not answer in time (it is then replaced).
    std::pair<char, QByteArray> request(const QByteArray &path, int timeoutMs)
    {
        if (!m_ahead.isEmpty()) {
            const bool same = m_ahead == path;
            m_ahead.clear();
            if (same)
                return receive(timeoutMs);
            try {
                receive(timeoutMs);     // read ahead for nothing: the caller went elsewhere
            } catch (const DocumentError &) {
                // safe to pass over: no one asked for that document, and the reader it stopped was replaced
            }
        }
        send(path, timeoutMs);
        return receive(timeoutMs);
    }

    // Sends the next document's request without waiting for it: the reader
    // reads it while the caller lays out the one before. A later request()
    // for the same path takes its answer.
    void readAhead(const QByteArray &path, int timeoutMs)
    {
        if (!m_ahead.isEmpty())
            return;
        try {
            send(path, timeoutMs);
            m_ahead = path;
        } catch (const DocumentError &) {
            // safe to pass over: the document is sent again when it is asked for, and a failure told then
        }
    }

private:
    void send(const QByteArray &path, int timeoutMs)
    {
        if (m_pid > 0 && m_mode == Mode::Shared && m_served >= kDocumentsPerWorker)
            stop(false);
        if (m_pid <= 0)
            start();
        m_served++;
        QByteArray payload(4, Qt::Uninitialized);
        const quint32 limit = quint32(std::max(0, timeoutMs));
        for (int i = 0; i < 4; ++i)
            payload[i] = char((limit >> (8 * i)) & 0xFF);
        if (!sendMessage(m_fd, 'R', payload + path)) {
            stop(true);
            throw DocumentError(QString::fromLatin1(kDamaged));
        }
    }

public:
    // The model an answer carries, in the socket's payload ('M') or left in
    // the shared memory ('S'); false when it is none or damaged.
    bool model(const std::pair<char, QByteArray> &answer, DocumentModel &out) const
    {
        if (answer.first == 'M')
            return DocumentModel::deserialize(answer.second, out);
        if (answer.first != 'S' || !m_handOver || answer.second.size() != 4)
            return false;
        const quint32 size = le32(answer.second.constData());
        return size <= kHandOverBytes && DocumentModel::deserialize(m_handOver, qsizetype(size), out);
    }

private:
    std::pair<char, QByteArray> receive(int timeoutMs)
    {
        // The isolating reader keeps the document's time limit itself.
        const qint64 limit = qint64(std::max(0, timeoutMs)) + (m_mode == Mode::Isolating ? kIsolatingGraceMs : 0);
        QElapsedTimer timer;
        timer.start();
        QByteArray head;
        QByteArray payload;
        qint64 need = 5;
        bool haveHead = false;
        char buffer[65536];
        while (true) {
            const qint64 left = limit - timer.elapsed();
            if (left <= 0) {
                stop(true);
                throw DocumentError(QString::fromLatin1(kTooLong));
            }
            pollfd p{m_fd, POLLIN, 0};
            const int r = ::poll(&p, 1, int(std::min<qint64>(left, INT_MAX)));
            if (r < 0 && errno == EINTR)
                continue;
            if (r == 0)
                continue;       // the deadline check above ends it
            const ssize_t n = r < 0 ? -1 : ::read(m_fd, buffer, size_t(std::min<qint64>(need, qint64(sizeof buffer))));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                stop(true);
                throw DocumentError(QString::fromLatin1(kDamaged));
            }
            (haveHead ? payload : head).append(buffer, qsizetype(n));
            need -= n;
            if (need > 0)
                continue;
            if (haveHead)
                break;
            haveHead = true;
            need = le32(head.constData() + 1);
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
            throw DocumentError(QString::fromLatin1(kNotStarted));
        // The shared reader leaves its models in memory shared with this
        // process alone: no other process forked from here inherits it.
        char *handOver = nullptr;
        if (m_mode == Mode::Shared) {
            void *m = ::mmap(nullptr, kHandOverBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
            if (m != MAP_FAILED)
                handOver = static_cast<char *>(m);
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            if (handOver)
                ::munmap(handOver, kHandOverBytes);
            throw DocumentError(QString::fromLatin1(kNotStarted));
        }
        if (pid == 0) {
            ::close(fds[0]);
            workerMain(fds[1], m_mode, handOver);
        }
        if (handOver)
            ::madvise(handOver, kHandOverBytes, MADV_DONTFORK);
        m_handOver = handOver;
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
        ::close(m_fd);          // a live reader process sees the end of its requests and leaves
        m_fd = -1;
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        if (m_handOver) {
            ::munmap(m_handOver, kHandOverBytes);
            m_handOver = nullptr;
        }
    }

    const Mode m_mode;
    QByteArray m_ahead;                 // the path read ahead, answer not yet taken
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_served = 0;
    char *m_handOver = nullptr;         // shared with the shared reader process
};

std::mutex g_readerLock;

ReaderProcess &sharedReader()
{
    static ReaderProcess r(Mode::Shared);
    return r;
}

// The isolating reader is started with the first document asked for, and
// kept; it is a fresh start of the program, so its children's memory, which
// a damaged file's reading may look at, holds nothing of this session.
ReaderProcess &isolatingReader()
{
    static ReaderProcess r(Mode::Isolating);
    try {
        r.ensureStarted();
    } catch (const DocumentError &) {
        // safe to pass over: the first request starts it again and tells the document's reader failed if it cannot
    }
    return r;
}

} // namespace

namespace {

// Whether the file at `path` starts as a compound file does: a Word
// document, read in this process. False when it cannot be opened (the
// reading says why).
bool startsAsCompoundFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[8];
    const bool compound = readAt(fd, head, sizeof head, 0) == qsizetype(sizeof head)
                          && CompoundFile::hasSignature(ByteView(head, sizeof head));
    // It is read when it is asked for, from this same opening.
    if (compound)
        openedAhead().keep(path, fd);
    else
        ::close(fd);
    return compound;
}

} // namespace

void readAhead(const QString &path)
{
    // Only a document for the reader process is worth starting early; a Word
    // document is read here, when it is asked for.
    if (path.isEmpty() || startsAsCompoundFile(path))
        return;
    const std::lock_guard<std::mutex> lock(g_readerLock);
    sharedReader().readAhead(path.toUtf8(), kReadTimeoutMs);
}

namespace {

// Each document allocates its file, streams, model and layout again, often
// hundreds of kilobytes at a time: freed memory is kept for the next one
// rather than returned to the system and faulted back in (bounded: past
// these sizes memory goes back as before).
void keepFreedMemoryForTheNextDocument()
{
    static const bool once = [] {
        ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 32 << 20);
        return true;
    }();
    (void)once;
}

} // namespace

DocumentModel readDocument(const QString &path, int timeoutMs)
{
    keepFreedMemoryForTheNextDocument();
    // About what a short document's model and layout take at their largest.
    mapHeapAhead(256 * 1024);
    const QDeadlineTimer deadline(std::max(0, timeoutMs));
    // A Word document is read here: the reader is our own, checks every
    // read against the end of what it reads and bounds every loop by the
    // file's size, so no file can crash or hang it.
    if (std::optional<DocumentModel> model = readIfWordFile(path, deadline))
        return std::move(*model);
    const QByteArray encoded = path.toUtf8();
    const std::lock_guard<std::mutex> lock(g_readerLock);
    // Anything else goes to the WordPerfect library behind the reader
    // processes. The shared reader's model stands, and so does a verdict on
    // the file itself; anything else is decided by the isolating reader,
    // started only when a document needs it.
    DocumentModel model;
    ReaderProcess &shared = sharedReader();
    std::pair<char, QByteArray> first;
    try {
        first = shared.request(encoded, timeoutMs);
    } catch (const DocumentError &) {
        // safe to pass over: it was replaced, and the isolating reader below reads the document and tells its verdict
    }
    if (shared.model(first, model))
        return model;
    if (first.first == 'F')
        throw DocumentError(QString::fromUtf8(first.second));
    // A refusal can leave the libraries' state other than it was: what
    // follows it is read by a fresh shared reader. (No answer at all: the
    // reader has been replaced already.)
    if (first.first != '\0')
        shared.replace();
    ReaderProcess &isolating = isolatingReader();
    const std::pair<char, QByteArray> answer = isolating.request(encoded, timeoutMs);
    if (answer.first == 'E' || answer.first == 'F')
        throw DocumentError(QString::fromUtf8(answer.second));
    if (!isolating.model(answer, model))
        throw DocumentError(QString::fromLatin1(kDamaged));
    return model;
}

} // namespace wordproc
