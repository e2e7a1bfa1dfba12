/*
 * Flushes a file's buffers through a write handle and renames with replace and write-through.
 * Flushing a folder does nothing and reports success.
 */
#include "tools/publish/DurableFile.h"

#include "framework/win32/ScopedHandle.h"

bool FlushFile(const std::string& path)
{
    const ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && ::FlushFileBuffers(file.Get());
}

// Returns true without flushing; MOVEFILE_WRITE_THROUGH makes RenameDurably wait until the move is
// on disk.
bool FlushFolder(const std::string&)
{
    return true;
}

bool RenameDurably(const std::string& from, const std::string& to)
{
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}
