#include "host/win32/HostProbes.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

bool CheckFileSize(const char* path, std::uint64_t expectedSize)
{
    // OPEN_ALWAYS leaves an empty file behind for a missing path; no sharing
    // makes a file still held open by its writer fail the test.
    ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file.Get(), &size)) return false;
    return size.QuadPart != 0 && static_cast<std::uint64_t>(size.QuadPart) == expectedSize;
}
