// Reading a file that another program rewrites in place while it is read.
#include "platform/wordproc/UnchangedRead.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

using namespace wordproc;

namespace {

// Writes `bytes` over the file from its start, as a program saving in place
// does, and gives it the modification time `seconds` (its own, distinct one:
// a write within the clock's same tick would keep the old time).
void rewriteInPlace(const QString &path, const QByteArray &bytes, time_t seconds)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.constData(), size_t(bytes.size()), 0), bytes.size());
    ASSERT_EQ(::ftruncate(fd, bytes.size()), 0);
    const timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
}

QByteArray readAll(int fd, const struct stat &st)
{
    QByteArray bytes(qsizetype(st.st_size), '\0');
    const ssize_t n = ::pread(fd, bytes.data(), size_t(bytes.size()), 0);
    bytes.truncate(n < 0 ? 0 : qsizetype(n));
    return bytes;
}

} // namespace

TEST(UnchangedRead, AFileRewrittenWhileItIsReadIsReadAgainOrRefused)
{
    constexpr time_t kSaved = 1600000000;       // long before the test runs
    struct Case {
        const char *what;
        // What the other program writes during each read, in order (none
        // past the list's end), and at what time.
        std::vector<QByteArray> writes;
        bool keepsTheTime;          // puts the modification time back as it was
        bool readRefusesAsDamaged;  // the first read finds the bytes damaged
        int reads;
        QByteArray result;          // empty: refused
        const char *refusal;
    };
    const std::vector<Case> cases = {
        {"nobody writes", {}, false, false, 1, "version one", nullptr},
        {"rewritten once, the same size", {"VERSION ONE"}, false, false, 2, "VERSION ONE", nullptr},
        {"grown once, its time put back", {"version one and more"}, true, false, 2, "version one and more", nullptr},
        {"rewritten during both reads", {"VERSION ONE", "version two"}, false, false, 2, {}, kFileChangedMessage},
        {"mixed bytes read as damaged, then read whole", {"VERSION ONE"}, false, true, 2, "VERSION ONE", nullptr},
        {"damaged with nobody writing", {}, false, true, 1, {}, "The document is damaged."},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("letter.doc"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("version one");
        }
        rewriteInPlace(path, "version one", kSaved);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        int reads = 0;
        const auto read = [&](const struct stat &st) {
            const QByteArray bytes = readAll(fd, st);
            const size_t write = size_t(reads++);
            if (write < c.writes.size()) {
                struct stat now{};
                ::fstat(fd, &now);
                rewriteInPlace(path, c.writes[write], c.keepsTheTime ? now.st_mtim.tv_sec : kSaved + 1 + time_t(write));
            }
            if (c.readRefusesAsDamaged && reads == 1)
                throw DocumentError(QStringLiteral("The document is damaged."));
            return bytes;
        };
        QByteArray result;
        QString refusal;
        try {
            result = readUnchanged(fd, read);
        } catch (const DocumentError &e) {
            refusal = QString::fromUtf8(e.what());
        }
        ::close(fd);
        EXPECT_EQ(reads, c.reads) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString()) << c.what;
    }
}
