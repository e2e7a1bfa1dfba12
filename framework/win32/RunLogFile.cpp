#include "framework/win32/RunLogFile.h"

#include <string>

#include "framework/RunLog.h"
#include "framework/Text.h"
#include "framework/win32/ScopedHandle.h"

namespace {

// Lives until the process ends (never deleted): the worker may still log
// while the process exits, and the system closes the handle then. LogEvent
// serialises Append, and each line is one WriteFile on an append-only
// handle, so lines of other processes are never interleaved within a line.
class RunLogFile final : public RunLogSink {
public:
    explicit RunLogFile(HANDLE file) : m_file(file) {}

    void Append(const std::string& message) override
    {
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        const LogStamp stamp{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                             now.wMilliseconds};
        const std::string line = FormatLogLine(stamp, ::GetCurrentProcessId(), message);
        DWORD written = 0;
        ::WriteFile(m_file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }

private:
    const HANDLE m_file;
};

bool ReadFrom(HANDLE file, std::uint64_t offset, std::string& bytes)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!::SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    char piece[64 * 1024];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, piece, sizeof piece, &got, nullptr)) return false;
        if (got == 0) return true;
        bytes.append(piece, got);
    }
}

// The later half through a new file renamed over the old one: a crash leaves
// either the whole old log or the cut one.
void TrimRunLog(const CString& path)
{
    std::string kept;
    {
        ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        LARGE_INTEGER size;
        if (!file || !::GetFileSizeEx(file.Get(), &size)) return;
        const LogTrimPlan plan = PlanLogTrim(static_cast<std::uint64_t>(size.QuadPart));
        std::string tail;
        if (!plan.needed || !ReadFrom(file.Get(), plan.readFrom, tail)) return;
        kept = KeptLogLines(tail);
    }
    CString newPath;
    newPath.Format("%s.new", path.GetString());
    {
        ScopedFileHandle file(::CreateFileA(newPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
        if (!file) return;
        DWORD written = 0;
        if (!::WriteFile(file.Get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr) ||
            written != kept.size()) {
            file.Reset();
            ::DeleteFileA(newPath);
            return;
        }
    }
    if (!::MoveFileExA(newPath, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) ::DeleteFileA(newPath);
}

}  // namespace

void OpenRunLog(const char* appDir)
{
    static bool opened = false;
    if (opened || appDir == nullptr) return;
    opened = true;
    CString folder;
    folder.Format("%s\\Update", appDir);
    ::CreateDirectoryA(folder, nullptr);
    CString path;
    path.Format("%s\\%s", folder.GetString(), kRunLogName);
    TrimRunLog(path);
    // Other processes (the next updater, support's tools) may read, append
    // and rename it meanwhile.
    HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    SetRunLogSink(new RunLogFile(file));
}
