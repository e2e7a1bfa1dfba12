/*
 * Keeps one REG_QWORD per product under the user's OPTION key. A read treats any failure, wrong
 * type or wrong size as 0, and recording only ever raises the stored serial.
 */
#include "host/win32/AcceptedSerial.h"

#include <windows.h>

#include "framework/Text.h"
#include "framework/win32/ScopedHandle.h"

namespace {

const char kValueName[] = "ANSWERSERIAL";

ScopedRegistryKey OpenOptionKey(const char* baseKey, REGSAM access)
{
    CString keyPath;
    keyPath.Format("%s\\OPTION", baseKey);
    HKEY opened = nullptr;
    // RegCreateKeyExA makes the key when it is missing, even for a read; on failure the handle is
    // reset, so the returned key wraps null.
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened,
                          nullptr) != ERROR_SUCCESS) {
        opened = nullptr;
    }
    return ScopedRegistryKey(opened);
}

}  // namespace

std::uint64_t ReadAcceptedSerial(const char* baseKey)
{
    const ScopedRegistryKey key = OpenOptionKey(baseKey, KEY_QUERY_VALUE);
    if (!key) return 0;
    ULONGLONG value = 0;
    DWORD type = 0, size = sizeof value;
    if (::RegQueryValueExA(key.Get(), kValueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_QWORD || size != sizeof value) {
        return 0;
    }
    return value;
}

bool RecordAcceptedSerial(const char* baseKey, std::uint64_t serial)
{
    // A serial not above the stored one counts as recorded without any write, so serial 0 never
    // writes, and an unreadable value is overwritten by any higher serial.
    if (serial <= ReadAcceptedSerial(baseKey)) return true;
    const ScopedRegistryKey key = OpenOptionKey(baseKey, KEY_SET_VALUE);
    const ULONGLONG value = serial;
    return key && ::RegSetValueExA(key.Get(), kValueName, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&value),
                                   sizeof value) == ERROR_SUCCESS;
}
