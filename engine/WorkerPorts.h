// What the update worker asks of the machine and of the dialog's window.
// The Windows program answers with Win32 calls on the dialog's handles;
// tests answer with fakes.
#pragma once

#include <cstdint>

#include "engine/Sha256Text.h"
#include "framework/CancelRequest.h"
#include "framework/Text.h"

// What one download brought.
struct DownloadReport {
    int received = 0;            // the bytes received, 0 or -1 as DownloadFile reports them
    bool bodyIncomplete = false;  // a read failed, or the bytes received differ from the announced length
};

class WorkerMachine {
public:
    virtual ~WorkerMachine() = default;

    enum class FolderResult { Created, Existed, Failed };
    // One level, default security.
    virtual FolderResult CreateFolder(const CString& path) = 0;

    // Fetches objectName into destPath over the update session. cancel is
    // tested before each piece; once raised the body ends there, as after a
    // failed read.
    virtual DownloadReport Download(CString& destPath, const CString& objectName, const CancelRequest& cancel) = 0;

    // The size test: the file is not empty and has exactly expectedSize bytes.
    virtual bool CheckFileSize(const CString& path, std::uint64_t expectedSize) = 0;
    // The file's SHA-256; false when it cannot be read.
    virtual bool HashFile(const CString& path, Sha256Digest& digest) = 0;

    // update.cfg in folder; a failure to write is not reported.
    virtual void WriteUpdateRecord(const CString& folder, const CString& date) = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
};

class WorkerWindow {
public:
    virtual ~WorkerWindow() = default;
    virtual void SetStatusText(const CString& text) = 0;
    // Marks the whole dialog for repainting, without erasing.
    virtual void Invalidate() = 0;
    // Lets the worker thread's waiting messages and the idle work run.
    virtual void PumpMessages() = 0;
    // Sets the progress bar to the upper end of its range.
    virtual void FillProgress() = 0;
    // Posts UM_UPDATE_FINISHED to the dialog.
    virtual void PostFinished() = 0;
};
