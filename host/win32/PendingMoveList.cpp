#include "host/win32/PendingMoveList.h"

#include <windows.h>

#include <string>

#include "framework/win32/ScopedHandle.h"
#include "host/win32/ProcessCodePage.h"

namespace {

const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";
const char kPendingMoves[] = "PendingFileRenameOperations";

std::string ReadPendingMoveValue()
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return {};
    ScopedRegistryKey key(opened);
    // Another process may add moves between the two reads: ask again, a few
    // times, while the value outgrows the buffer.
    DWORD size = 0;
    LONG status = ::RegQueryValueExA(key.Get(), kPendingMoves, nullptr, nullptr, nullptr, &size);
    std::string bytes;
    for (int attempt = 0; attempt < 4 && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA); ++attempt) {
        bytes.assign(size, '\0');
        status = ::RegQueryValueExA(key.Get(), kPendingMoves, nullptr, nullptr,
                                    reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), &size);
        if (status == ERROR_SUCCESS) {
            bytes.resize(size);
            return bytes;
        }
    }
    return {};
}

}  // namespace

std::vector<PendingMove> ReadPendingMoves()
{
    return ParsePendingMoves(ReadPendingMoveValue());
}

bool IsNextStartMoveTarget(const CString& path)
{
    for (const PendingMove& move : ReadPendingMoves()) {
        if (!move.target.empty() && IsSamePath(path.GetString(), move.target, IsProcessLeadByte) &&
            ::GetFileAttributesA(move.source.c_str()) != INVALID_FILE_ATTRIBUTES) {
            return true;
        }
    }
    return false;
}
