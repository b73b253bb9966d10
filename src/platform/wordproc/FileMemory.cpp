#include "platform/wordproc/FileMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Under the address sanitizer the reservation past the file being read is
// marked unreadable, so that a read past the file's end is reported as it
// would be in memory of the file's own size.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DICTALYNE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define DICTALYNE_ASAN 1
#endif
#ifdef DICTALYNE_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace wordproc {

namespace {

std::uintptr_t pageSize()
{
    static const std::uintptr_t page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    return page;
}

// Maps the whole pages of [from, to) in one step.
void populate(std::uintptr_t from, std::uintptr_t to)
{
    if (to > from && ::madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE) != 0) {
        // safe to pass over: a kernel without it refuses, and the read then maps the pages as it writes them
    }
}

} // namespace

struct FileMemory::Kept {
    char *base = nullptr;
    std::vector<bool> mapped;           // per page of the reservation
    qsizetype mappedPages = 0;
    bool inUse = false;
    qsizetype fileSize = 0;             // of the file using it

    Kept()
    {
        void *at = ::mmap(nullptr, size_t(kReservedBytes), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (at == MAP_FAILED)
            return;                     // (files then get memory of their own)
        base = static_cast<char *>(at);
        mapped.assign(size_t(kReservedBytes / qsizetype(pageSize())), false);
#ifdef DICTALYNE_ASAN
        ASAN_POISON_MEMORY_REGION(base, size_t(kReservedBytes));
#endif
    }
    ~Kept()
    {
        if (base)
            ::munmap(base, size_t(kReservedBytes));
    }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

    void prepare(qsizetype offset, qsizetype length)
    {
        const qsizetype page = qsizetype(pageSize());
        const qsizetype last = std::min<qsizetype>((offset + length + page - 1) / page, qsizetype(mapped.size()));
        for (qsizetype p = offset / page; p < last;) {
            if (mapped[size_t(p)]) {
                ++p;
                continue;
            }
            qsizetype end = p;
            while (end < last && !mapped[size_t(end)])
                mapped[size_t(end++)] = true;
            populate(std::uintptr_t(base + p * page), std::uintptr_t(base + end * page));
            mappedPages += end - p;
            p = end;
        }
    }

    // After a document: the pages stay for the next one, up to the bound.
    void take(qsizetype size)
    {
        inUse = true;
        fileSize = size;
#ifdef DICTALYNE_ASAN
        ASAN_UNPOISON_MEMORY_REGION(base, size_t(size));
#endif
    }

    void release()
    {
        inUse = false;
#ifdef DICTALYNE_ASAN
        ASAN_POISON_MEMORY_REGION(base, size_t(fileSize));
#endif
        if (mappedPages * qsizetype(pageSize()) <= kKeptBytes)
            return;
        if (::madvise(base, size_t(kReservedBytes), MADV_DONTNEED) != 0) {
            // safe to pass over: the pages then stay resident, and are reused by the next file all the same
            return;
        }
        std::fill(mapped.begin(), mapped.end(), false);
        mappedPages = 0;
    }
};

FileMemory::FileMemory(qsizetype size) : m_size(size)
{
    static thread_local Kept kept;
    if (kept.base && !kept.inUse && size <= kReservedBytes) {
        kept.take(size);
        m_kept = &kept;
        m_data = kept.base;
        return;
    }
    m_own = std::make_unique_for_overwrite<char[]>(size_t(std::max<qsizetype>(size, 1)));
    m_data = m_own.get();
}

FileMemory::~FileMemory()
{
    if (m_kept)
        m_kept->release();
}

void FileMemory::prepare(qsizetype offset, qsizetype length)
{
    offset = std::clamp<qsizetype>(offset, 0, m_size);
    length = std::clamp<qsizetype>(length, 0, m_size - offset);
    if (length == 0)
        return;
    if (m_kept)
        m_kept->prepare(offset, length);
    else
        mapBeforeWriting(m_data + offset, length);
}

void mapHeapAhead(qsizetype bytes)
{
    // The heap grows upwards: what lies below the highest page mapped here
    // before has been mapped by this or by the allocations that used it.
    static thread_local std::uintptr_t mappedTo = 0;
    void *block = std::malloc(size_t(bytes));
    if (!block)
        return;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t at = std::uintptr_t(block);
    const std::uintptr_t from = std::max((at + page - 1) & ~(page - 1), mappedTo);
    const std::uintptr_t to = (at + std::uintptr_t(bytes)) & ~(page - 1);
    if (to > from) {
        populate(from, to);
        mappedTo = to;
    }
    std::free(block);
}

void mapBeforeWriting(char *data, qsizetype size)
{
    constexpr qsizetype kWorthIt = 64 * 1024;
    if (size < kWorthIt)
        return;
    const std::uintptr_t page = pageSize();
    const std::uintptr_t at = std::uintptr_t(data);
    populate((at + page - 1) & ~(page - 1), (at + std::uintptr_t(size)) & ~(page - 1));
}

} // namespace wordproc
