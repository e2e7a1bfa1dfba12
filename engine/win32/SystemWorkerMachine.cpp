/*
 * Carries out the worker's machine steps on Windows: folder creation, downloads over the session's
 * connection that report to the dialog, size and SHA-256 checks, the update.cfg write and sleeps.
 * It keeps the session pointer and dialog handle it was given and owns neither.
 */
#include "engine/win32/SystemWorkerMachine.h"

#include "engine/win32/FileSha256.h"
#include "engine/win32/UpdateRecordFile.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"
#include "host/win32/HostProbes.h"
#include "net/win32/FileDownload.h"

SystemWorkerMachine::SystemWorkerMachine(UpdateSession* session, HWND dialog) : m_session(session), m_dialog(dialog)
{
}

WorkerMachine::FolderResult SystemWorkerMachine::CreateFolder(const CString& path)
{
    // A folder that is already there is Existed, not a failure; only other errors are logged.
    if (::CreateDirectoryA(path, nullptr)) return FolderResult::Created;
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS) return FolderResult::Existed;
    LogEvent("update folder %s not created: %s", path.GetString(), Win32ErrorText(error).GetString());
    return FolderResult::Failed;
}

DownloadReport SystemWorkerMachine::Download(CString& destPath, const CString& objectName,
                                             const CancelRequest& cancel)
{
    DownloadReport report;
    // Without a session no handle is touched, and received -1 reports the download as failed.
    if (m_session == nullptr) {
        report.received = -1;
        return report;
    }
    // bodyIncomplete is passed by address so that DownloadFile can set it in the report.
    report.received = DownloadFile(destPath, m_session->connectHandle.Get(), m_session->internetHandle.Get(),
                                   objectName, m_dialog, &cancel, &report.bodyIncomplete);
    return report;
}

bool SystemWorkerMachine::CheckFileSize(const CString& path, std::uint64_t expectedSize)
{
    return ::CheckFileSize(path, expectedSize);
}

bool SystemWorkerMachine::HashFile(const CString& path, Sha256Digest& digest)
{
    return ComputeFileSha256(path, digest);
}

void SystemWorkerMachine::WriteUpdateRecord(const CString& folder, const CString& date)
{
    ::WriteUpdateRecord(folder, date);
}

void SystemWorkerMachine::Sleep(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}
