/*
 * Flushes a file or a folder to disk by path with fsync, and renames with std::rename. Flushing a
 * folder makes its entries reach the disk, including a name a rename created.
 */
#include "tools/publish/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

bool FlushPath(const std::string& path, int flags)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
    if (descriptor < 0) return false;
    const bool flushed = fsync(descriptor) == 0;
    // Both results count: a failed close fails the flush even after fsync succeeded.
    return close(descriptor) == 0 && flushed;
}

}  // namespace

bool FlushFile(const std::string& path)
{
    return FlushPath(path, 0);
}

bool FlushFolder(const std::string& path)
{
    return FlushPath(path, O_DIRECTORY);
}

bool RenameDurably(const std::string& from, const std::string& to)
{
    // On POSIX, std::rename replaces an existing target in one step.
    return std::rename(from.c_str(), to.c_str()) == 0;
}
