/*
 * Converts an ANSI path to UTF-16 in two passes: the first measures the length, the second
 * converts.
 */
#include "host/win32/WidePath.h"

#include <windows.h>

std::wstring WidePath(const char* path)
{
    const int length = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], length);
    // The counted length includes the terminating zero, which is dropped here; for example, "C:\a"
    // counts 5 and keeps 4.
    wide.resize(static_cast<std::size_t>(length) - 1);
    return wide;
}
