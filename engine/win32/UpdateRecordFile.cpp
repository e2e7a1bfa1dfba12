#include "engine/win32/UpdateRecordFile.h"

#include <windows.h>

#include <cstring>

#include "engine/OutOfDate.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "framework/win32/ScopedHandle.h"

namespace {

const DWORD kMaxRecordBytes = 256;

CString RecordPath(const char* folder) { return JoinPath(folder, "update.cfg"); }
// Where the new record is written before it takes the old one's place. Only
// one updater runs per folder, so a fixed name is enough; one left by an
// interrupted write is simply written again.
CString PendingRecordPath(const char* folder) { return JoinPath(folder, "update.cfg.new"); }

bool WriteWhole(const CString& path, const CString& text)
{
    ScopedFileHandle file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    if (!file) return false;
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(text.GetLength());
    return ::WriteFile(file.Get(), text.GetString(), length, &written, nullptr) && written == length &&
           ::FlushFileBuffers(file.Get());
}

}  // namespace

CString ReadUpdateRecord(const char* folder)
{
    ScopedFileHandle file(::CreateFileA(RecordPath(folder), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return CString();
    char bytes[kMaxRecordBytes];
    DWORD count = 0;
    if (!::ReadFile(file.Get(), bytes, kMaxRecordBytes, &count, nullptr)) return CString();
    return CString(bytes, strnlen(bytes, count));
}

void WriteUpdateRecord(const char* folder, const CString& date)
{
    // Written aside and moved over the old record: whenever the process
    // ends, update.cfg holds either the old text or the new one, whole.
    const CString pending = PendingRecordPath(folder);
    if (WriteWhole(pending, date) &&
        ::MoveFileExA(pending, RecordPath(folder), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        LogEvent("update.cfg written: DATE \"%s\"", date.GetString());
        return;
    }
    LogEvent("update.cfg not written: %s", Win32ErrorText(::GetLastError()).GetString());
    ::DeleteFileA(pending);
}
