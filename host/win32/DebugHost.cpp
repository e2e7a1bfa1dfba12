/*
 * Reads the DEBUGHOST value under HKCU\<baseKey>\OPTION, creating that key if it is missing, and
 * returns its text up to the first zero byte. Any registry failure returns an empty text.
 */
#include "host/win32/HostProbes.h"

#include <windows.h>

#include <cstring>

#include "framework/win32/ScopedHandle.h"

namespace {
const DWORD kValueBufferSize = 2500;
}

CString ReadDebugHost(const char* baseKey)
{
    CString keyPath;
    keyPath.Format("%s\\OPTION", baseKey);

    HKEY opened = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_ALL_ACCESS, nullptr, &opened, nullptr) != ERROR_SUCCESS)
        return CString();
    ScopedRegistryKey key(opened);

    char value[kValueBufferSize] = {};
    // The size goes in as the buffer's capacity and comes back as the number of bytes written. A
    // value longer than 2500 bytes fails the query and reads as empty.
    DWORD size = kValueBufferSize;
    if (::RegQueryValueExA(key.Get(), "DEBUGHOST", nullptr, nullptr,
                           reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
        return CString();
    // Any type is accepted; data without a zero byte ends where the data ends.
    const char* end = static_cast<const char*>(std::memchr(value, '\0', size));
    return CString(value, end ? static_cast<std::size_t>(end - value) : size);
}
