#pragma once
// The memory a document's file is read into, kept from one document to the
// next.
//
// A file's parts are read into memory as large as the file, at their places
// in it. Memory freshly taken for each document had every page mapped by a
// fault of its own the first time a read wrote it, and the next document,
// placed elsewhere, faulted its pages again; a fault costs several times
// what mapping the same page in one step with its neighbours does (on a
// virtual machine tens of times). So each thread keeps one reservation of
// address space for the files it reads: the pages about to be read are
// mapped in one step the first time any file needs them, and stay mapped
// for the files after it. Only pages a reading wrote are ever resident, and
// past a bound they are given back when the document is done. A file larger
// than the reservation, or one read while the reservation is in use (or
// where none can be made), gets memory of its own, as before.

#include <QtGlobal>

#include <memory>

namespace wordproc {

class FileMemory {
public:
    // Memory for a file of `size` bytes (at most 1 GiB), its content unset.
    explicit FileMemory(qsizetype size);
    ~FileMemory();
    FileMemory(const FileMemory &) = delete;
    FileMemory &operator=(const FileMemory &) = delete;

    char *data() const { return m_data; }
    qsizetype size() const { return m_size; }
    // Has the pages under [offset, offset + length) mapped before a read
    // writes them: those not mapped yet, in one step.
    void prepare(qsizetype offset, qsizetype length);
    // Whether the thread's kept memory is used (not memory of its own).
    bool reused() const { return m_kept != nullptr; }

    // The reservation kept per thread and the memory kept mapped past a
    // document.
    static constexpr qsizetype kReservedBytes = qsizetype(64) << 20;
    static constexpr qsizetype kKeptBytes = qsizetype(16) << 20;

    struct Kept;

private:
    Kept *m_kept = nullptr;             // the thread's reservation, while this file uses it
    std::unique_ptr<char[]> m_own;      // otherwise
    char *m_data = nullptr;
    qsizetype m_size = 0;
};

// Has the next `bytes` of memory the thread's allocations will take mapped
// in one step where they were never mapped before: a document's model and
// layout, allocated piece by piece, otherwise fault their fresh pages in
// one by one.
void mapHeapAhead(qsizetype bytes);

// Has fresh memory that a large read is about to write mapped in one step
// (a small read faults its page or two in).
void mapBeforeWriting(char *data, qsizetype size);

} // namespace wordproc
