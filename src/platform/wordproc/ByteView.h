#pragma once
// A read-only view of bytes that refuses every read outside itself.
//
// Binary document files are full of offsets and lengths that a damaged file
// can set to anything: every read of such a file goes through a view, and a
// read past its end throws MalformedFile, which the reader turns into that
// one document's error.

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace wordproc {

class MalformedFile : public std::runtime_error {
public:
    explicit MalformedFile(const char *what) : std::runtime_error(what) {}
};

// Where the bytes of memory that is filled only as it is read come from
// (a large file of which a reader needs a few parts): load() fills
// [at, at + length) of that memory, where it has not before, or throws
// (MalformedFile when the file ends before it).
class ByteSource {
public:
    virtual ~ByteSource() = default;
    void load(const std::uint8_t *at, std::size_t length)
    {
        // Reads come in runs close to one another: the stretch loaded last
        // answers most of them here.
        if (at >= m_knownBegin && at + length <= m_knownEnd)
            return;
        fill(at, length);
    }

protected:
    // Loads [at, at + length) where not loaded yet, and may make it (or a
    // stretch around it) known as loaded.
    virtual void fill(const std::uint8_t *at, std::size_t length) = 0;
    void setKnown(const std::uint8_t *begin, const std::uint8_t *end)
    {
        m_knownBegin = begin;
        m_knownEnd = end;
    }

private:
    const std::uint8_t *m_knownBegin = nullptr;
    const std::uint8_t *m_knownEnd = nullptr;
};

class ByteView {
public:
    ByteView() = default;
    ByteView(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
    ByteView(const char *data, std::size_t size) : m_data(reinterpret_cast<const std::uint8_t *>(data)), m_size(size) {}
    // A view of memory that `source` fills as it is read: every read
    // through the view, or a view taken from it, loads what it reads first.
    ByteView(const char *data, std::size_t size, ByteSource *source)
        : m_data(reinterpret_cast<const std::uint8_t *>(data)), m_size(size), m_source(source)
    {
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // (all of it loaded)
    const std::uint8_t *data() const
    {
        load(0, m_size);
        return m_data;
    }

    // Whether [offset, offset + length) lies inside the view.
    bool contains(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    std::uint8_t u8(std::uint64_t at) const
    {
        need(at, 1);
        load(at, 1);
        return m_data[at];
    }
    std::uint16_t u16(std::uint64_t at) const
    {
        need(at, 2);
        load(at, 2);
        return std::uint16_t(m_data[at] | (m_data[at + 1] << 8));
    }
    std::int16_t s16(std::uint64_t at) const { return std::int16_t(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const
    {
        need(at, 4);
        load(at, 4);
        return std::uint32_t(m_data[at]) | (std::uint32_t(m_data[at + 1]) << 8) | (std::uint32_t(m_data[at + 2]) << 16)
               | (std::uint32_t(m_data[at + 3]) << 24);
    }
    std::int32_t s32(std::uint64_t at) const { return std::int32_t(u32(at)); }

    // The part [offset, offset + length), loaded; throws when it does not fit.
    ByteView sub(std::uint64_t offset, std::uint64_t length) const
    {
        need(offset, length);
        load(offset, length);
        return ByteView(m_data + offset, std::size_t(length));
    }
    // From `offset` to the end (empty at the end).
    ByteView from(std::uint64_t offset) const
    {
        need(offset, 0);
        return ByteView(m_data + offset, m_size - std::size_t(offset), m_source);
    }
    // At most `length` bytes from `offset`, fewer where the view ends.
    ByteView clipped(std::uint64_t offset, std::uint64_t length) const
    {
        if (offset >= m_size)
            return ByteView();
        const std::size_t left = m_size - std::size_t(offset);
        return ByteView(m_data + offset, length < left ? std::size_t(length) : left, m_source);
    }

private:
    ByteView(const std::uint8_t *data, std::size_t size, ByteSource *source) : m_data(data), m_size(size), m_source(source)
    {
    }

    void need(std::uint64_t offset, std::uint64_t length) const
    {
        if (!contains(offset, length))
            throw MalformedFile("read outside the file's data");
    }
    void load(std::uint64_t offset, std::uint64_t length) const
    {
        if (m_source && length > 0)
            m_source->load(m_data + offset, std::size_t(length));
    }

    const std::uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
    ByteSource *m_source = nullptr;     // null: all of it is in memory
};

} // namespace wordproc
