// The memory a document's file is read into: reused from one file to the
// next in a thread, mapped before it is written, given back past its bound,
// and never shared by two files read at once.
#include "platform/wordproc/FileMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace wordproc;

namespace {

qsizetype pageBytes()
{
    return qsizetype(::sysconf(_SC_PAGESIZE));
}

// Whether the page holding `at` is resident.
bool resident(const char *at)
{
    const std::uintptr_t page = std::uintptr_t(pageBytes());
    unsigned char v = 0;
    void *start = reinterpret_cast<void *>(std::uintptr_t(at) & ~(page - 1));
    return ::mincore(start, size_t(page), &v) == 0 && (v & 1);
}

TEST(FileMemory, TheNextFileReusesTheMemoryAndItsPages)
{
    const char *first = nullptr;
    {
        FileMemory m(200 * 1024);
        ASSERT_TRUE(m.reused());
        m.prepare(8192, 3 * pageBytes());
        EXPECT_TRUE(resident(m.data() + 8192));
        EXPECT_TRUE(resident(m.data() + 8192 + 2 * pageBytes()));
        std::memset(m.data() + 8192, 'x', size_t(3 * pageBytes()));
        first = m.data();
    }
    FileMemory next(50 * 1024);
    EXPECT_EQ(next.data(), first);
    EXPECT_TRUE(resident(next.data() + 8192));      // still mapped: no fault for the next file
}

TEST(FileMemory, FilesReadAtOnceOrTooLargeGetMemoryOfTheirOwn)
{
    FileMemory outer(4096);
    FileMemory inner(4096);
    EXPECT_TRUE(outer.reused());
    EXPECT_FALSE(inner.reused());
    EXPECT_NE(outer.data(), inner.data());
    std::memset(inner.data(), 'y', 4096);
    inner.prepare(0, 4096);
    const qsizetype large = FileMemory::kReservedBytes + 1;
    try {
        FileMemory big(large);
        EXPECT_FALSE(big.reused());
        EXPECT_EQ(big.size(), large);
    } catch (const std::bad_alloc &) {
        // safe to pass over: a machine without that much memory gives none, which the reader reports
    }
}

TEST(FileMemory, EachThreadHasItsOwn)
{
    const char *here = nullptr;
    {
        FileMemory m(4096);
        here = m.data();
    }
    const char *there = nullptr;
    bool reusedThere = false;
    std::thread([&] {
        FileMemory m(4096);
        there = m.data();
        reusedThere = m.reused();
    }).join();
    EXPECT_TRUE(reusedThere);
    EXPECT_NE(here, there);
}

TEST(FileMemory, PreparingOutsideTheFileChangesNothing)
{
    FileMemory m(10000);
    for (const auto &[offset, length] : std::vector<std::pair<qsizetype, qsizetype>>{
             {-5, 10}, {0, 0}, {9999, 1}, {10000, 4096}, {20000, 10}, {5000, qsizetype(1) << 40}}) {
        m.prepare(offset, length);
    }
    std::memset(m.data(), 'z', 10000);
    EXPECT_EQ(m.data()[9999], 'z');
}

TEST(FileMemory, MoreThanTheBoundIsGivenBackAfterTheFile)
{
    const qsizetype beyond = FileMemory::kKeptBytes + 4 * pageBytes();
    const char *base = nullptr;
    {
        FileMemory m(beyond);
        ASSERT_TRUE(m.reused());
        m.prepare(0, beyond);
        std::memset(m.data(), 'w', size_t(beyond));
        base = m.data();
        EXPECT_TRUE(resident(base + beyond - 1));
    }
    EXPECT_FALSE(resident(base));
    EXPECT_FALSE(resident(base + beyond - 1));
    // and mapped again when a file needs it
    FileMemory next(8192);
    next.prepare(0, 8192);
    EXPECT_TRUE(resident(next.data()));
}

} // namespace
