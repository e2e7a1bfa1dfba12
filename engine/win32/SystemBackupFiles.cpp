/*
 * Carries out the install backups' file work with Win32 calls: renames that move installed files
 * aside and back, deletes, private run folders, a search for run folders holding a named file, and
 * a journal that is appended to and flushed on each write. A path that is already gone is reported
 * as Missing or taken as success, not as a failure. Every other failure goes to the run log with
 * the system's error text. SettleInstallJournalsIn points the shared journal logic at the program
 * folder and its Update folder.
 */
#include "engine/win32/SystemBackupFiles.h"

#include <windows.h>

#include <cstring>

#include "engine/InstallTransaction.h"
#include "engine/OutOfDate.h"
#include "engine/win32/FileBytes.h"
#include "engine/win32/FileInUse.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "framework/win32/ScopedHandle.h"
#include "host/win32/PrivateFolder.h"

namespace {

// The largest journal ReadAll accepts, 4 MiB (4 << 20 bytes).
const std::size_t kLongestJournal = 4u << 20;

// Both codes mean gone: the file itself is missing, or a folder on its path is.
bool IsGone(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// A failed call of the backups in the run log, with the system's error.
bool LogFailure(const char* what, const CString& path)
{
    LogEvent("backup: %s %s: %s", what, path.GetString(), Win32ErrorText(::GetLastError()).GetString());
    return false;
}

}  // namespace

void SettleInstallJournalsIn(const CString& appDir)
{
    // An empty program folder settles nothing.
    if (appDir.IsEmpty()) return;
    SystemBackupFiles files;
    SettleInstallJournals(files, JournalPlaces{appDir, JoinPath(appDir, "Update")});
}

BackupFiles::MoveResult SystemBackupFiles::MoveAside(const CString& path, const CString& newPath)
{
    // A folder where a file is to be installed is no file to replace: moved
    // aside, it could neither be deleted with the backups nor put back.
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        LogEvent("backup: %s is a folder", path.GetString());
        return MoveResult::Failed;
    }
    // With flags 0 the move neither replaces nor copies, so a file already at newPath makes it
    // fail, and so does a move to another volume.
    if (::MoveFileExA(path, newPath, 0)) return MoveResult::Moved;
    const DWORD error = ::GetLastError();
    if (IsGone(error)) return MoveResult::Missing;
    LogFailure("move aside", path);
    // A file held open elsewhere is reported as InUse, apart from every other error, which is
    // Failed.
    return IsFileInUse(error) ? MoveResult::InUse : MoveResult::Failed;
}

// Tried whether or not the backup seems to be there: only "not found" says
// that there is nothing to put back.
BackupFiles::BackResult SystemBackupFiles::MoveBack(const CString& from, const CString& to)
{
    // MOVEFILE_REPLACE_EXISTING lets the backup overwrite whatever file now sits at the
    // destination.
    if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING)) return BackResult::Moved;
    if (IsGone(::GetLastError())) return BackResult::Missing;
    LogFailure("move back", to);
    return BackResult::Failed;
}

bool SystemBackupFiles::Exists(const CString& path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

bool SystemBackupFiles::Delete(const CString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    // A path already gone counts as deleted; any other failure to read its attributes is logged,
    // and LogFailure's false becomes the result.
    if (attributes == INVALID_FILE_ATTRIBUTES) return IsGone(::GetLastError()) || LogFailure("delete", path);
    // An installed file kept read-only is still ours to delete once backed up.
    if (attributes & FILE_ATTRIBUTE_READONLY) ::SetFileAttributesA(path, attributes & ~FILE_ATTRIBUTE_READONLY);
    // A file that vanishes between the attribute read and the delete also counts as deleted.
    return ::DeleteFileA(path) != 0 || IsGone(::GetLastError()) || LogFailure("delete", path);
}

bool SystemBackupFiles::CreateRunFolder(const CString& parent, CString& folder)
{
    std::string created;
    if (!CreatePrivateFolder(parent, created)) return LogFailure("create a folder under", parent);
    folder = created.c_str();
    return true;
}

bool SystemBackupFiles::RemoveFolder(const CString& folder)
{
    // A folder that still holds files makes this return false without a log line; one already gone
    // counts as removed.
    return ::RemoveDirectoryA(folder) != 0 || IsGone(::GetLastError());
}

std::vector<CString> SystemBackupFiles::FoldersHolding(const CString& parent, const CString& fileName)
{
    std::vector<CString> folders;
    WIN32_FIND_DATAA found;
    // ScopedFindHandle closes the search on every return; a parent that cannot be searched gives
    // an empty list.
    const ScopedFindHandle search(::FindFirstFileA(JoinPath(parent, "*"), &found));
    if (!search) return folders;
    do {
        const DWORD attributes = found.dwFileAttributes;
        // Files and reparse points are skipped, so a link is never followed out of parent; the "."
        // and ".." entries are skipped next.
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0) continue;
        const CString folder = JoinPath(parent, found.cFileName);
        const DWORD held = ::GetFileAttributesA(JoinPath(folder, fileName));
        // A folder counts only when fileName inside it exists and is not itself a folder.
        if (held != INVALID_FILE_ATTRIBUTES && !(held & FILE_ATTRIBUTE_DIRECTORY)) folders.push_back(folder);
    } while (::FindNextFileA(search.Get(), &found));
    return folders;
}

bool SystemBackupFiles::AppendThrough(const CString& path, const std::string& text)
{
    // OPEN_ALWAYS creates the journal on its first line and opens it afterwards; with
    // FILE_APPEND_DATA alone every write goes to the end.
    ScopedFileHandle file(::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // A call returns true only after the whole text is written and flushed to the disk.
    if (!file || !WriteAllBytes(file.Get(), text.data(), text.size()) || !::FlushFileBuffers(file.Get())) {
        return LogFailure("journal", path);
    }
    return true;
}

bool SystemBackupFiles::ReadAll(const CString& path, std::string& text)
{
    ScopedFileHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // text is cleared only once the file is open, so a journal that cannot be opened leaves it as
    // it was.
    text.clear();
    char buffer[4096];
    DWORD read = 0;
    for (;;) {
        if (!::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr)) return false;
        if (read == 0) return true;
        // Far more than any release's plan: a journal this long is not ours.
        if (text.size() + read > kLongestJournal) return false;
        text.append(buffer, read);
    }
}
