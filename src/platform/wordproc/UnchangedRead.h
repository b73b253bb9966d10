#pragma once
// Reading a file that another program may be rewriting in place.
//
// A Word file is read a part at a time, as the reader comes to each part:
// a program saving over the file meanwhile could leave the reader holding
// parts of the old version and parts of the new one, counted as one
// document. A word processor saving replaces the file rather than writing
// into it (the open file then stays the old one, whole), but other programs
// do write in place; such a write changes the file's size or its
// modification and status-change times, which are compared before and after
// the read.

#include "platform/wordproc/Readers.h"

#include <sys/stat.h>

#include <utility>

namespace wordproc {

// Whether the open file `fd` still has the size and times it had in
// `before`.
bool fileUnchanged(int fd, const struct stat &before);

// What a file that changed while it was read, and again while it was read a
// second time, is refused with.
extern const char *const kFileChangedMessage;

// Runs `read(st)` on the open file `fd` (`st` its state as the read starts)
// and returns what it gives, when the file did not change during the read.
// When it did (its writer was finishing), the file is read once more; when
// it changed again, DocumentError. What `read` throws stands only for a file
// that did not change meanwhile: the bytes of two versions can look damaged.
template <typename Read>
auto readUnchanged(int fd, Read &&read) -> decltype(read(std::declval<const struct stat &>()))
{
    for (int attempt = 0;; ++attempt) {
        struct stat before{};
        if (::fstat(fd, &before) != 0)
            throw DocumentError(QStringLiteral("The file cannot be read."));
        try {
            auto result = read(before);
            if (fileUnchanged(fd, before))
                return result;
        } catch (const DocumentError &) {
            if (fileUnchanged(fd, before))
                throw;
        }
        if (attempt > 0)
            throw DocumentError(QString::fromLatin1(kFileChangedMessage));
    }
}

} // namespace wordproc
