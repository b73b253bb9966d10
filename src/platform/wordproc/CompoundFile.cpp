/*
 * Finds named streams in a compound file and hands out their bytes. The constructor checks the
 * header, then builds the allocation table first, because the directory, the small-sector table
 * and the small-sector stream are all chains in it. stream() searches the directory, picks a table
 * by the stream's size and passes the chain to follow(), which tries inOnePiece() for a view and
 * falls back to copy(). Nothing changes after construction, and a chain that cannot be followed
 * ends in MalformedFile.
 */
#include "platform/wordproc/CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace wordproc {

namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::uint32_t kMiniSector = 64;

} // namespace

bool CompoundFile::hasSignature(ByteView file)
{
    return file.size() >= 8 && std::memcmp(file.sub(0, 8).data(), kSignature, 8) == 0;
}

bool CompoundFile::headerHolds(ByteView header, std::uint64_t fileSize)
{
    // True here means only that there is nothing to refuse yet, not that this is a compound file;
    // the constructor tests signature and length itself before it calls this.
    if (!hasSignature(header) || header.size() < 512)
        return true;
    const std::uint16_t shift = header.u16(30);
    if ((shift != 9 && shift != 12) || header.u16(32) != 6)
        return false;
    // The table cannot have more sectors than follow the header. Taking 1 off counts a partial
    // last sector: 10240 bytes in sectors of 512 give 19, 10241 give 20. This also bounds what the
    // constructor reserves.
    return header.u32(44) <= (fileSize - 1) / (std::uint64_t(1) << shift);
}

ByteView CompoundFile::sector(std::uint32_t index) const
{
    // Sector 0 follows the header, which takes one sector's room. The last
    // sector may be cut short where the file ends; what a stream needs of
    // it is checked when it is copied.
    const std::uint64_t offset = std::uint64_t(m_sectorSize) * (std::uint64_t(index) + 1);
    if (offset >= m_file.size())
        throw MalformedFile("sector outside the file");
    // clipped() finds how much of the sector the file holds, and sub() loads just that. In a file
    // of 1300 bytes with sectors of 512, sector 1 starts at 1024 and has 276 bytes.
    const ByteView s = m_file.clipped(offset, m_sectorSize);
    return m_file.sub(offset, s.size());
}

CompoundFile::CompoundFile(ByteView file) : m_file(file)
{
    if (!hasSignature(file) || file.size() < 512)
        throw MalformedFile("not a compound file");
    if (!headerHolds(file, file.size()))
        throw MalformedFile("sector sizes or allocation table size");
    const std::uint16_t shift = file.u16(30);
    m_sectorSize = 1u << shift;
    const std::uint64_t sectors = (file.size() - 1) / m_sectorSize;    // after the header
    m_miniCutoff = file.u32(56);

    // The allocation table's own sectors: 109 in the header, the rest in a
    // chain of sectors whose last entry links the next.
    const std::uint32_t fatCount = file.u32(44);
    std::vector<std::uint32_t> fatSectors;
    fatSectors.reserve(fatCount);
    for (std::uint32_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(file.u32(76 + 4 * i));
    const std::uint32_t perSector = m_sectorSize / 4;
    std::uint64_t hops = 0;
    // With sectors of 512 bytes each list sector gives up to 127 numbers, and its 128th entry is
    // the link. The loop stops once fatCount numbers are in, so the link after the last of them is
    // never checked.
    for (std::uint32_t s = file.u32(68); fatSectors.size() < fatCount;) {
        if (s >= sectors || ++hops > sectors)
            throw MalformedFile("allocation table list");
        const ByteView v = sector(s);
        for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(v.u32(4 * i));
        s = v.u32(m_sectorSize - 4);
    }
    m_fat.reserve(std::size_t(fatCount) * perSector);
    for (std::uint32_t s : fatSectors) {
        const ByteView v = sector(s);
        // Sector s has its link at m_fat[s], so every table sector must give all its entries or
        // the later ones would shift.
        if (v.size() != m_sectorSize)
            throw MalformedFile("allocation table sector");
        for (std::uint32_t i = 0; i < perSector; ++i)
            m_fat.push_back(v.u32(4 * i));
    }

    // The directory: 128-byte entries in a chain of sectors.
    const std::vector<std::uint8_t> dir = copy(m_fat, file.u32(48), 0, false);
    const ByteView d(dir.data(), dir.size());
    for (std::size_t at = 0; at + 128 <= dir.size(); at += 128) {
        Entry e;
        // The name has the first 64 bytes of the entry and its length comes right after, so a
        // larger length is cut to 64.
        const int nameBytes = std::min<int>(d.u16(at + 64), 64);
        for (int i = 0; i + 1 < nameBytes; i += 2) {
            const char16_t c = d.u16(at + std::size_t(i));
            if (c == 0)
                break;
            e.name += QChar(c);
        }
        e.type = d.u8(at + 66);
        e.left = d.u32(at + 68);
        e.right = d.u32(at + 72);
        e.child = d.u32(at + 76);
        e.start = d.u32(at + 116);
        // Version 3 files keep only the low half of the size; the high half may hold anything.
        e.size = shift == 9 ? d.u32(at + 120) : (std::uint64_t(d.u32(at + 124)) << 32 | d.u32(at + 120));
        // Entries of every type are kept, because left, right and child are positions in this
        // list.
        m_entries.push_back(std::move(e));
    }
    // stream() reads entry 0 without a test of its own and relies on this one.
    if (m_entries.empty() || m_entries[0].type != 5)
        throw MalformedFile("no root storage");

    // The small-sector table and the stream the small sectors live in.
    const std::uint32_t miniFatCount = file.u32(64);
    if (miniFatCount > 0 && file.u32(60) < kEndOfChain) {
        if (miniFatCount > sectors)
            throw MalformedFile("small sector table size");
        const Stream mf = follow(m_fat, file.u32(60), std::uint64_t(miniFatCount) * m_sectorSize, false);
        m_miniFat.resize(mf.size() / 4);
        const ByteView v = mf.view();
        for (std::size_t i = 0; i < m_miniFat.size(); ++i)
            m_miniFat[i] = v.u32(4 * i);
    }
    // A size of 0 must not reach follow(), as copy() would take it for a whole chain. Without this
    // stream, looking up a small stream that is not empty throws.
    if (m_entries[0].size > 0)
        m_miniStream = follow(m_fat, m_entries[0].start, m_entries[0].size, false);
}

CompoundFile::Stream CompoundFile::follow(const std::vector<std::uint32_t> &table, std::uint32_t start,
                                          std::uint64_t size, bool mini) const
{
    if (const std::optional<ByteView> whole = inOnePiece(table, start, size, mini))
        return Stream(*whole);
    return Stream(copy(table, start, size, mini));
}

std::optional<ByteView> CompoundFile::inOnePiece(const std::vector<std::uint32_t> &table, std::uint32_t start,
                                                 std::uint64_t size, bool mini) const
{
    // Only where the view is of the file itself: a copied small-sector
    // stream ends with this object.
    if (size == 0 || (mini && m_miniStream.isCopy()))
        return std::nullopt;
    const std::uint32_t unit = mini ? kMiniSector : m_sectorSize;
    const ByteView where = mini ? m_miniStream.view() : m_file;
    // Rounded up, so a small-sector stream of 100 bytes has 2 small sectors, the second with 36
    // bytes.
    const std::uint64_t limit = mini ? (where.size() + kMiniSector - 1) / kMiniSector : table.size();
    // The same checks as copying makes, sector by sector; anything amiss
    // is left to the copy to refuse.
    const std::uint64_t sectors = (size + unit - 1) / unit;
    std::uint32_t s = start;
    // For 1200 bytes from sector 5, with sectors of 512, table[5] must be 6 and table[6] must be
    // 7; the link of the last sector, 7, is not looked at. The view then starts at 6 * 512 = 3072.
    for (std::uint64_t i = 0; i < sectors; ++i, ++s) {
        if (s >= table.size() || s >= limit)
            return std::nullopt;
        if (i + 1 < sectors && table[s] != s + 1)
            return std::nullopt;
    }
    const std::uint64_t offset = mini ? std::uint64_t(start) * kMiniSector : (std::uint64_t(start) + 1) * m_sectorSize;
    if (!where.contains(offset, size))
        return std::nullopt;
    // clipped() keeps the view's source, so the stream is loaded part by part as it is read; sub()
    // would load all of it now. Nothing is cut off, since contains() has passed.
    return where.clipped(offset, size);
}

std::vector<std::uint8_t> CompoundFile::copy(const std::vector<std::uint32_t> &table, std::uint32_t start,
                                             std::uint64_t size, bool mini) const
{
    // size 0: the whole chain (the directory, whose length is its chain's).
    std::vector<std::uint8_t> out;
    const std::uint32_t unit = mini ? kMiniSector : m_sectorSize;
    const std::uint64_t limit = mini ? (m_miniStream.size() + kMiniSector - 1) / kMiniSector : table.size();
    // Tested before the reserve below, so that a damaged size cannot ask for more memory than the
    // sectors could fill.
    if (size > std::uint64_t(limit) * unit)
        throw MalformedFile("stream larger than its storage");
    const bool whole = size == 0;
    out.reserve(std::size_t(whole ? unit : size));
    std::vector<bool> seen(std::size_t(limit), false);
    for (std::uint32_t s = start; whole || out.size() < size; s = table[s]) {
        if (s == kEndOfChain && whole)
            break;
        // An end mark met before a sized stream is complete is refused here too, being past the
        // table. When the whole chain is wanted no size ends the loop, so only `seen` stops a
        // chain that runs in a circle.
        if (s >= table.size() || s >= limit || seen[s])
            throw MalformedFile("broken sector chain");
        seen[s] = true;
        ByteView part;
        if (mini) {
            const ByteView mini = m_miniStream.view();
            part = mini.sub(std::uint64_t(s) * kMiniSector, mini.clipped(std::uint64_t(s) * kMiniSector, kMiniSector).size());
        } else {
            part = sector(s);
        }
        const std::size_t take = whole ? part.size() : std::size_t(std::min<std::uint64_t>(part.size(), size - out.size()));
        // A short sector will do if it holds what the stream still needs: 300 bytes are enough
        // when 276 are left, but not when 488 are.
        if (!whole && take < std::min<std::uint64_t>(unit, size - out.size()))
            throw MalformedFile("stream cut short");
        out.insert(out.end(), part.data(), part.data() + take);
    }
    return out;
}

std::optional<CompoundFile::Stream> CompoundFile::stream(const QString &name) const
{
    // The root's children form a tree through their left and right links.
    std::vector<std::uint32_t> todo{m_entries[0].child};
    // Damaged links can lead back to an entry already visited; each is looked at once at most, so
    // the search ends.
    std::vector<bool> seen(m_entries.size(), false);
    while (!todo.empty()) {
        const std::uint32_t i = todo.back();
        todo.pop_back();
        if (i == kNoStream || i >= m_entries.size() || seen[i])
            continue;
        seen[i] = true;
        const Entry &e = m_entries[i];
        // Names must match exactly, case included. The search goes down both sides and does not
        // rely on the tree's order. A storage's child is not followed, which keeps the search to
        // the root's own streams.
        if (e.type == 2 && e.name == name) {
            if (e.size == 0)
                return Stream();
            // With a cutoff of 4096, a stream of 4095 bytes is in small sectors and one of 4096 in
            // ordinary ones; its start counts in the units of the table chosen here.
            const bool mini = e.size < m_miniCutoff;
            return follow(mini ? m_miniFat : m_fat, e.start, e.size, mini);
        }
        todo.push_back(e.left);
        todo.push_back(e.right);
    }
    return std::nullopt;
}

} // namespace wordproc
