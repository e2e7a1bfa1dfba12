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
    ScopedFileHandle file(::CreateFileA(RecordPath(folder), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !::WriteFile(file.Get(), date.GetString(), static_cast<DWORD>(date.GetLength()), &written, nullptr)) {
        LogEvent("update.cfg not written: %s", Win32ErrorText(::GetLastError()).GetString());
        return;
    }
    LogEvent("update.cfg written: DATE \"%s\"", date.GetString());
}
