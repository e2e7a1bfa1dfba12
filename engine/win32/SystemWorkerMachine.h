// The worker's machine on Windows: folders and files through Win32, the
// downloads over the shared update session, reporting to the dialog.
#pragma once

#include <windows.h>

#include "engine/WorkerPorts.h"
#include "net/win32/UpdateSession.h"

class SystemWorkerMachine : public WorkerMachine {
public:
    // session may be null (every download then fails); the caller keeps it
    // alive. The download's messages are sent to dialog.
    SystemWorkerMachine(UpdateSession* session, HWND dialog);

    FolderResult CreateFolder(const CString& path) override;
    DownloadReport Download(CString& destPath, const CString& objectName, const CancelRequest& cancel) override;
    bool CheckFileSize(const CString& path, std::uint64_t expectedSize) override;
    bool HashFile(const CString& path, Sha256Digest& digest) override;
    void WriteUpdateRecord(const CString& folder, const CString& date) override;
    void Sleep(unsigned milliseconds) override;

private:
    UpdateSession* m_session;
    HWND m_dialog;
};
