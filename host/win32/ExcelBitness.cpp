#include "host/win32/HostProbes.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

namespace {

// The key's default value as a terminated string of at most MAX_PATH bytes.
bool ReadDefaultPath(HKEY key, char (&path)[MAX_PATH])
{
    DWORD type = 0;
    DWORD size = MAX_PATH;
    if (::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) !=
        ERROR_SUCCESS)
        return false;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return false;
    return size > 0 && path[size - 1] == '\0';
}

}  // namespace

int GetExcelBitness()
{
    CString keyPath;
    keyPath.Format("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\%s", "excel.exe");
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return -1;
    ScopedRegistryKey key(opened);

    char excelPath[MAX_PATH] = {};
    if (!ReadDefaultPath(key.Get(), excelPath)) return -1;

    DWORD binaryType = 0;
    if (!::GetBinaryTypeA(excelPath, &binaryType)) return -1;
    return binaryType == SCS_64BIT_BINARY ? 1 : 0;
}
