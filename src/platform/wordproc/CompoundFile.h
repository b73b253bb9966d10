#pragma once
// The structured storage container (compound file) that Word 97-2003
// documents are kept in: a small file system of fixed-size sectors, an
// allocation table chaining them, a second table of 64-byte sectors for
// small streams, and a directory of named streams and storages.
//
// Only the streams directly under the root storage are looked up (the
// document's own; embedded objects keep theirs in storages below). Every
// chain is checked as it is followed: a sector outside the file, a loop or a
// chain shorter than its stream throws MalformedFile.
//
// A stream whose sectors follow one another in the file (as a word
// processor mostly writes them) is handed out as a view of the file's own
// bytes, not copied: a document of a few pages can carry megabytes of
// pictures and tables, and copying them cost more than reading the text.

#include "platform/wordproc/ByteView.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace wordproc {

// The compound file header's length: everything headerHolds() looks at.
inline constexpr long long kCompoundHeaderBytes = 512;

class CompoundFile {
public:
    // Reads the header, allocation tables and directory of `file`, which
    // must outlive this object; throws MalformedFile when they are unsound.
    // `file` may be a view of memory filled as it is read (see ByteView):
    // then only the sectors read are ever loaded, and a stream handed out as
    // a view loads each part of it as it is read.
    explicit CompoundFile(ByteView file);

    static bool hasSignature(ByteView file);

    // False when `header` (the file's first kCompoundHeaderBytes) has the
    // signature but sizes no reader could follow in a file of `fileSize`
    // bytes; lets a reader refuse such a file before taking in the rest.
    static bool headerHolds(ByteView header, std::uint64_t fileSize);

    // A stream's bytes: a view of the file, which must outlive it, or a copy
    // of its own where its sectors are scattered.
    class Stream {
    public:
        Stream() = default;
        explicit Stream(ByteView inFile) : m_view(inFile) {}
        explicit Stream(std::vector<std::uint8_t> copy) : m_copy(std::move(copy)), m_view(m_copy.data(), m_copy.size()) {}
        // (a moved vector keeps its buffer, so the view stays right)
        Stream(Stream &&) = default;
        Stream &operator=(Stream &&) = default;
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;

        const std::uint8_t *data() const { return m_view.data(); }
        std::size_t size() const { return m_view.size(); }
        ByteView view() const { return m_view; }
        bool isCopy() const { return !m_copy.empty(); }

    private:
        std::vector<std::uint8_t> m_copy;
        ByteView m_view;
    };

    // The content of the stream named `name` under the root storage, or
    // nothing when there is no such stream; throws MalformedFile when its
    // sectors cannot be followed.
    std::optional<Stream> stream(const QString &name) const;

private:
    struct Entry {
        QString name;
        std::uint8_t type = 0;        // 1 storage, 2 stream, 5 root
        std::uint32_t left = 0, right = 0, child = 0;
        std::uint32_t start = 0;
        std::uint64_t size = 0;
    };

    ByteView sector(std::uint32_t index) const;
    Stream follow(const std::vector<std::uint32_t> &table, std::uint32_t start, std::uint64_t size, bool mini) const;
    std::optional<ByteView> inOnePiece(const std::vector<std::uint32_t> &table, std::uint32_t start, std::uint64_t size,
                                       bool mini) const;
    std::vector<std::uint8_t> copy(const std::vector<std::uint32_t> &table, std::uint32_t start, std::uint64_t size,
                                   bool mini) const;

    ByteView m_file;
    std::uint32_t m_sectorSize = 512;
    std::uint32_t m_miniCutoff = 4096;
    std::vector<std::uint32_t> m_fat;
    std::vector<std::uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    Stream m_miniStream;
};

} // namespace wordproc
