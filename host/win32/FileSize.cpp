#include "host/win32/HostProbes.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

bool CheckFileSize(const char* path, std::uint32_t expectedSize)
{
    // OPEN_ALWAYS leaves an empty file behind for a missing path; no sharing
    // makes a file still held open by its writer fail the test.
    ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD size = ::GetFileSize(file.Get(), nullptr);
    return size != 0 && size == expectedSize;
}
