/*
 * Stores blocks of bytes end to end in large pieces of memory. add() fills the last piece and
 * takes a fresh one when a block does not fit; for each block it records the piece's index and the
 * offset in it. The object owns its pieces, and release() gives them back for the destructor, for
 * move assignment and for a copy that fails.
 */
#include "platform/reports/PackedBlocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace reports {

namespace {

size_t pageBytes()
{
#if defined(Q_OS_UNIX)
    static const size_t page = [] {
        const long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? size_t(p) : size_t(4096);
    }();
    return page;
#else
    return 4096;
#endif
}

// A piece straight from the system: untouched pages cost no memory, and
// handing it back returns every page at once.
char* takePiece(size_t size)
{
#if defined(Q_OS_UNIX)
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(p);
#else
    void* p = std::malloc(size);
    if (!p) throw std::bad_alloc();
    return static_cast<char*>(p);
#endif
}

void givePiece(char* data, size_t size)
{
#if defined(Q_OS_UNIX)
    // Fails only for an address range that was never mapped, which a piece is not.
    static_cast<void>(::munmap(data, size));
#else
    static_cast<void>(size);
    std::free(data);
#endif
}

} // namespace

PackedBlocks::PackedBlocks(PackedBlocks&& other) noexcept
    : pieces_(std::exchange(other.pieces_, {})), blocks_(std::exchange(other.blocks_, {}))
{
}

PackedBlocks& PackedBlocks::operator=(PackedBlocks&& other) noexcept
{
    if (this != &other) {
        release();
        pieces_ = std::exchange(other.pieces_, {});
        blocks_ = std::exchange(other.blocks_, {});
    }
    return *this;
}

// Block positions are indexes and offsets, not pointers, so they are valid in the copy unchanged.
// The destructor does not run for a constructor that throws, hence the release in the catch.
PackedBlocks::PackedBlocks(const PackedBlocks& other) : blocks_(other.blocks_)
{
    pieces_.reserve(other.pieces_.size());
    try {
        for (const Piece& p : other.pieces_) {
            pieces_.push_back({takePiece(p.size), p.size, p.used});   // room reserved: cannot throw
            std::memcpy(pieces_.back().data, p.data, p.used);
        }
    } catch (...) {
        release();
        throw;
    }
}

PackedBlocks& PackedBlocks::operator=(const PackedBlocks& other)
{
    // The copy is complete before this object gives anything up, so a failed allocation leaves it
    // as it was.
    if (this != &other) *this = PackedBlocks(other);
    return *this;
}

PackedBlocks::~PackedBlocks() { release(); }

void PackedBlocks::release()
{
    for (const Piece& p : pieces_) givePiece(p.data, p.size);
    pieces_.clear();
    blocks_.clear();
}

void PackedBlocks::add(const char* data, qsizetype size)
{
    const size_t n = size_t(std::max<qsizetype>(size, 0));
    if (pieces_.empty() || pieces_.back().size - pieces_.back().used < n) {
        const size_t page = pageBytes();
        // Rounds up to whole pages: with 4096-byte pages, 5000 bytes become 8192.
        const size_t want = std::max(kPieceBytes, (n + page - 1) / page * page);
        const Piece fresh{takePiece(want), want, 0};
        try {
            pieces_.push_back(fresh);
        } catch (...) {
            givePiece(fresh.data, fresh.size);
            throw;
        }
    }
    Piece& p = pieces_.back();
    if (n > 0) std::memcpy(p.data + p.used, data, n);
    blocks_.push_back({pieces_.size() - 1, p.used});
    // Advanced last: if recording the block throws, the next add reuses the same space.
    p.used += n;
}

} // namespace reports
