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
    DWORD type = 0;
    LONG status = ::RegQueryValueExA(key.Get(), kPendingMoves, nullptr, &type, nullptr, &size);
    std::string bytes;
    for (int attempt = 0; attempt < 4 && (status == ERROR_SUCCESS || status == ERROR_MORE_DATA); ++attempt) {
        bytes.assign(size, '\0');
        status = ::RegQueryValueExA(key.Get(), kPendingMoves, nullptr, &type,
                                    reinterpret_cast<BYTE*>(bytes.empty() ? nullptr : &bytes[0]), &size);
        // Windows carries out only a list of strings.
        if (status == ERROR_SUCCESS && type != REG_MULTI_SZ) return {};
        if (status == ERROR_SUCCESS) {
            bytes.resize(size);
            return bytes;
        }
    }
    return {};
}

bool ReadIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& identity)
{
    // Reading attributes only conflicts with no holder's sharing.
    ScopedFileHandle file(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return file && ::GetFileInformationByHandle(file.Get(), &identity);
}

// The full path as Windows cleans it up (slashes, "." parts, trailing dots
// and spaces), with long names where the file exists.
std::string CleanedPath(const std::string& path)
{
    char full[MAX_PATH];
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full) return path;
    char longPath[MAX_PATH];
    const DWORD longLength = ::GetLongPathNameA(full, longPath, sizeof longPath);
    return longLength > 0 && longLength < sizeof longPath ? longPath : full;
}

// Two spellings of one file (a short name, another case of a letter of any
// script) are one file: told by identity when both exist, by the cleaned
// names otherwise.
bool IsSameFile(const std::string& path, const std::string& other)
{
    BY_HANDLE_FILE_INFORMATION a, b;
    if (ReadIdentity(path, a) && ReadIdentity(other, b)) {
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
               a.nFileIndexLow == b.nFileIndexLow;
    }
    return IsSamePath(CleanedPath(path), CleanedPath(other), IsProcessLeadByte);
}

// Only a source that is surely gone makes its move do nothing.
bool MayExist(const std::string& path)
{
    if (::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

}  // namespace

std::vector<PendingMove> ReadPendingMoves()
{
    return ParsePendingMoves(ReadPendingMoveValue());
}

bool IsNextStartMoveTarget(const CString& path)
{
    for (const PendingMove& move : ReadPendingMoves()) {
        if (!move.target.empty() && MayExist(move.source) && IsSameFile(path.GetString(), move.target)) {
            return true;
        }
    }
    return false;
}
