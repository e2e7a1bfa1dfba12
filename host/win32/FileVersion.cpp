/*
 * Reads a file's fixed version resource and formats its two version words as text. An empty text
 * results from a path too long for the buffer, a file without a resource, or a fixed block that is
 * too short.
 */
#include "host/win32/HostProbes.h"
#include "host/FileVersionText.h"

#include <windows.h>

#include <cstring>
#include <vector>

CString GetFileVersionText(const char* path)
{
    // A path too long for the path buffer counts as a file without a version.
    char pathBuffer[MAX_PATH] = {};
    std::size_t length = std::strlen(path);
    if (length >= MAX_PATH) return CString();
    std::memcpy(pathBuffer, path, length);

    DWORD size = ::GetFileVersionInfoSizeA(pathBuffer, nullptr);
    if (size == 0) return CString();

    std::vector<char> info(static_cast<std::size_t>(size) + 1, '\0');
    if (!::GetFileVersionInfoA(pathBuffer, 0, size, info.data())) return CString();

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    // The root query "\\" points into info at the VS_FIXEDFILEINFO block. Its reported size is
    // checked before the two version words are read.
    if (!::VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedSize) ||
        fixed == nullptr || fixedSize < sizeof(VS_FIXEDFILEINFO))
        return CString();
    return FormatFileVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
}
