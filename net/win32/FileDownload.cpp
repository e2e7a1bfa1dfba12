/*
 * Downloads one object over an open WinINet connection into a file and keeps the dialog informed.
 * DownloadFile opens the request. ReceiveFile sends it and checks the status and Content-Length.
 * SaveBody streams the body through TransferBody, with steps bound to WinINet, the file and the
 * dialog. Once the request is open, every path ends in a DownloadEnd. It is logged, decides
 * whether destPath survives, and becomes both the UM_STEP_DONE message and the return value.
 */
#include "net/win32/FileDownload.h"

#include "net/DownloadMessages.h"
#include "net/AnswerRules.h"
#include "net/BodyTransfer.h"
#include "net/UpdateProtocol.h"
#include "net/win32/HttpRequest.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"

#include <memory>
#include <new>

namespace {

// Sizes travel in the messages' parameters, 32 bits wide on the 32-bit build.
static_assert(sizeof(LPARAM) >= sizeof(std::uint32_t), "a message parameter holds a 32-bit size");

struct DownloadEnd {
    int result = 0;
    bool complete = false;
    // When false, DownloadFile empties destPath. Only an unsent request or a non-200 status clear
    // it.
    bool keepPath = true;
    bool bodyIncomplete = false;
    // For the run log.
    CString status;
    std::uint64_t announced = 0;
    std::uint64_t received = 0;
    const char* failure = nullptr;  // what failed with the system's error, if anything did
    DWORD error = 0;
};

DownloadEnd FailedEnd(int result, bool keepPath, const char* failure)
{
    DownloadEnd end;
    // The error is read first, before any other call can overwrite the system's last error.
    end.error = ::GetLastError();
    end.result = result;
    end.keepPath = keepPath;
    end.failure = failure;
    return end;
}

void LogDownloadEnd(const char* objectName, const DownloadEnd& end)
{
    CString failure;
    if (end.failure != nullptr) failure.Format(", %s: %s", end.failure, Win32ErrorText(end.error).GetString());
    LogEvent("download %s: HTTP status %s, announced %llu bytes, received %llu bytes, result %d, complete %d%s",
             objectName, end.status.IsEmpty() ? "-" : end.status.GetString(),
             static_cast<unsigned long long>(end.announced), static_cast<unsigned long long>(end.received),
             end.result, end.complete ? 1 : 0, failure.GetString());
}

DownloadEnd SaveBody(HINTERNET request, const CString& destPath, const AnnouncedLength& announced, HWND dialog,
                     const CancelRequest* cancel)
{
    // CREATE_ALWAYS truncates an existing file. A download that stops early leaves what was
    // written, and destPath is still kept.
    ScopedFileHandle file(::CreateFileA(destPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return FailedEnd(0, true, "file not created");
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[update_protocol::kDownloadBufferSize]);
    if (!buffer) return FailedEnd(0, true, "no buffer");

    BodyTransferSteps steps;
    DWORD readError = 0;
    steps.read = [request, cancel, &readError](char* into, std::size_t maxBytes, std::size_t& received) {
        // A raised cancel reads as a failed read with readError still 0. The loop stops, the body
        // counts as incomplete, and no read failure is logged.
        if (cancel && cancel->IsRaised()) return false;
        DWORD got = 0;
        const BOOL ok = ::InternetReadFile(request, into, static_cast<DWORD>(maxBytes), &got);
        if (!ok) readError = ::GetLastError();
        received = got;
        return ok != FALSE;
    };
    DWORD writeError = 0;
    steps.write = [&file, &writeError](const char* data, std::size_t length) {
        DWORD written = 0;
        // A short write counts as a failure even when WriteFile itself succeeded.
        if (::WriteFile(file.Get(), data, static_cast<DWORD>(length), &written, nullptr) && written == length) {
            return true;
        }
        writeError = ::GetLastError();
        return false;
    };
    // The size sent in ReceiveFile and every progress value use this one shift.
    const unsigned shift = MessageSizeShift(announced.bytes);
    steps.progress = [dialog, shift](std::uint64_t receivedSoFar) {
        ::SendMessageA(dialog, UM_DOWNLOAD_PROGRESS, 0, static_cast<LPARAM>(MessageSize(receivedSoFar, shift)));
    };
    const BodyTransferOutcome outcome =
        TransferBody(buffer.get(), update_protocol::kDownloadBufferSize, steps);
    DownloadEnd end;
    end.result = DownloadResult(outcome);
    end.complete = IsDownloadComplete(outcome, announced.bytes);
    end.bodyIncomplete = IsBodyIncomplete(outcome, announced);
    end.received = outcome.received;
    // A write failure takes precedence in the log. A read that failed without an error code, as on
    // cancel, records no failure.
    if (outcome.writeFailed) {
        end.failure = "write failed";
        end.error = writeError;
    } else if (outcome.readFailed && readError != 0) {
        end.failure = "read failed";
        end.error = readError;
    }
    return end;
}

DownloadEnd ReceiveFile(HINTERNET request, const CString& destPath, HWND dialog, const CancelRequest* cancel)
{
    // An unsent request returns -1 and clears destPath. A non-200 status returns result 0 and
    // keeps the status for the log.
    if (!SendUpdateRequest(request, nullptr, 0)) return FailedEnd(-1, false, "request not sent");
    const CString status = QueryHeaderText(request, HTTP_QUERY_STATUS_CODE);
    if (!IsStatusOk(status)) {
        DownloadEnd end;
        end.keepPath = false;
        end.status = status;
        return end;
    }
    const AnnouncedLength announced = ParseAnnouncedLength(QueryHeaderText(request, HTTP_QUERY_CONTENT_LENGTH));
    // Example: with no Content-Length, bytes is 0 and the shift is 0, so the dialog receives size
    // 0, meaning unknown.
    const std::uint32_t shown = MessageSize(announced.bytes, MessageSizeShift(announced.bytes));
    ::SendMessageA(dialog, UM_DOWNLOAD_SIZE, 0, static_cast<LPARAM>(shown));
    DownloadEnd end = SaveBody(request, destPath, announced, dialog, cancel);
    end.status = status;
    end.announced = announced.bytes;
    return end;
}

}  // namespace

int DownloadFile(CString& destPath, HINTERNET connectHandle, HINTERNET internetHandle,
                 const char* objectName, HWND dialog, const CancelRequest* cancel, bool* bodyIncomplete)
{
    // Missing handles return -1 at once: nothing is logged, destPath is kept, and no message
    // reaches the dialog.
    if (!internetHandle || !connectHandle) return -1;
    ScopedInternetHandle request = OpenUpdateRequest(connectHandle, update_protocol::kDownloadVerb, objectName);
    if (!request) {
        LogDownloadEnd(objectName, FailedEnd(-1, true, "request not opened"));
        return -1;
    }
    const DownloadEnd end = ReceiveFile(request.Get(), destPath, dialog, cancel);
    // The request handle is closed before logging and before the dialog is told the step is done.
    request.Reset();
    LogDownloadEnd(objectName, end);
    if (!end.keepPath) destPath.Empty();
    if (bodyIncomplete) *bodyIncomplete = end.bodyIncomplete;
    ::SendMessageA(dialog, UM_STEP_DONE, end.complete ? 1 : 0, static_cast<LPARAM>(end.result));
    return end.result;
}
