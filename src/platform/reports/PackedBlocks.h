#pragma once
// Blocks of bytes written once, one after another, and read back whole: the
// compact rows of a report. They are packed into a few large pieces of memory
// taken straight from the system and handed back to it whole when the blocks
// go. Kept in the C library's pools instead, the rows (written on the reading
// thread, freed on the main one) left that thread's pool full of gaps that
// stayed resident after the preview closed, and asking the library to give
// those back page by page took longer than laying out the report.
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace reports {

class PackedBlocks {
public:
    PackedBlocks() = default;
    PackedBlocks(PackedBlocks&& other) noexcept;
    PackedBlocks& operator=(PackedBlocks&& other) noexcept;
    PackedBlocks(const PackedBlocks& other);
    PackedBlocks& operator=(const PackedBlocks& other);
    ~PackedBlocks();

    // Adds a block: a copy of `size` bytes from `data`. Throws std::bad_alloc
    // when the system has no memory left to give.
    void add(const char* data, qsizetype size);
    int count() const { return int(blocks_.size()); }
    const char* block(int index) const
    {
        const Block& b = blocks_[size_t(index)];
        return pieces_[b.piece].data + b.offset;
    }

    // How large a piece is: a block larger than this gets a piece of its own.
    static constexpr size_t kPieceBytes = size_t(4) << 20;

private:
    struct Piece {
        char* data = nullptr;
        size_t size = 0;
        size_t used = 0;
    };
    struct Block {
        size_t piece;
        size_t offset;
    };
    void release();

    std::vector<Piece> pieces_;
    std::vector<Block> blocks_;
};

} // namespace reports
