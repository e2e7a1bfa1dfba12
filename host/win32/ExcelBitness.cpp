#include "host/win32/HostProbes.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"
#include "host/ExcelLookup.h"

namespace {

// The key's default value as a terminated string of at most MAX_PATH bytes.
AppPathValue ReadDefaultPath(HKEY key)
{
    char path[MAX_PATH] = {};
    DWORD type = 0;
    DWORD size = MAX_PATH;
    if (::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(path), &size) != ERROR_SUCCESS)
        return AppPathValue{};
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || path[size - 1] != '\0') return AppPathValue{};
    return AppPathValue{type == REG_EXPAND_SZ ? AppPathValue::ExpandableText : AppPathValue::Text, path};
}

// The registry and file calls behind the lookup. The view flags also work
// on 32-bit Windows, which has only the one view.
class MachineExcelRegistry : public ExcelRegistry {
public:
    AppPathValue ReadAppPath(RegistryView view) const override
    {
        CString keyPath;
        keyPath.Format("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\%s", "excel.exe");
        const REGSAM viewFlag = view == RegistryView::Bits64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
        HKEY opened = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ | viewFlag, &opened) != ERROR_SUCCESS)
            return AppPathValue{};
        ScopedRegistryKey key(opened);
        return ReadDefaultPath(key.Get());
    }

    CString ExpandEnvironment(const CString& text) const override
    {
        // The ANSI call may want one byte more than it reports; the result
        // must still fit a path buffer of MAX_PATH bytes with its zero.
        char expanded[MAX_PATH + 1] = {};
        const DWORD needed = ::ExpandEnvironmentStringsA(text, expanded, sizeof expanded);
        return needed == 0 || needed > MAX_PATH ? CString() : CString(expanded);
    }

    int ProgramBitness(const CString& path) const override
    {
        DWORD binaryType = 0;
        if (!::GetBinaryTypeA(path, &binaryType)) return -1;
        return binaryType == SCS_64BIT_BINARY ? 1 : 0;
    }
};

}  // namespace

int GetExcelBitness()
{
    return FindExcelBitness(MachineExcelRegistry());
}
