// Reading a file that another program may be rewriting (see UnchangedRead.h).
#include "platform/wordproc/UnchangedRead.h"

namespace wordproc {

const char *const kFileChangedMessage = "The file changed while it was being read; count it again once it is saved.";

bool fileUnchanged(int fd, const struct stat &before)
{
    struct stat after{};
    if (::fstat(fd, &after) != 0)
        return false;
    return after.st_size == before.st_size && after.st_mtim.tv_sec == before.st_mtim.tv_sec
           && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec && after.st_ctim.tv_sec == before.st_ctim.tv_sec
           && after.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
}

} // namespace wordproc
