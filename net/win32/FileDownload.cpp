#include "net/win32/FileDownload.h"

#include "net/DownloadMessages.h"
#include "net/AnswerRules.h"
#include "net/BodyTransfer.h"
#include "net/UpdateProtocol.h"
#include "net/win32/HttpRequest.h"

#include <memory>
#include <new>

namespace {

struct DownloadEnd {
    int result = 0;
    bool complete = false;
    bool keepPath = true;
};

DownloadEnd SaveBody(HINTERNET request, const CString& destPath, std::uint32_t announced, HWND dialog,
                     const CancelRequest* cancel)
{
    ScopedFileHandle file(::CreateFileA(destPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return DownloadEnd{};
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[update_protocol::kDownloadBufferSize]);
    if (!buffer) return DownloadEnd{};

    BodyTransferSteps steps;
    steps.read = [request, cancel](char* into, std::size_t maxBytes, std::size_t& received) {
        if (cancel && cancel->IsRaised()) return false;
        DWORD got = 0;
        const BOOL ok = ::InternetReadFile(request, into, static_cast<DWORD>(maxBytes), &got);
        received = got;
        return ok != FALSE;
    };
    steps.write = [&file](const char* data, std::size_t length) {
        DWORD written = 0;
        return ::WriteFile(file.Get(), data, static_cast<DWORD>(length), &written, nullptr) && written == length;
    };
    steps.progress = [dialog](std::uint64_t receivedSoFar) {
        ::SendMessageA(dialog, UM_DOWNLOAD_PROGRESS, 0, static_cast<LPARAM>(receivedSoFar));
    };
    const BodyTransferOutcome outcome =
        TransferBody(buffer.get(), update_protocol::kDownloadBufferSize, steps);
    return DownloadEnd{DownloadResult(outcome), IsDownloadComplete(outcome, announced), true};
}

DownloadEnd ReceiveFile(HINTERNET request, const CString& destPath, HWND dialog, const CancelRequest* cancel)
{
    if (!SendUpdateRequest(request, nullptr, 0)) return DownloadEnd{-1, false, false};
    if (!IsStatusOk(QueryHeaderText(request, HTTP_QUERY_STATUS_CODE))) return DownloadEnd{0, false, false};
    const std::uint32_t announced = ParseAnnouncedLength(QueryHeaderText(request, HTTP_QUERY_CONTENT_LENGTH));
    ::SendMessageA(dialog, UM_DOWNLOAD_SIZE, 0, static_cast<LPARAM>(announced));
    return SaveBody(request, destPath, announced, dialog, cancel);
}

}  // namespace

int DownloadFile(CString& destPath, HINTERNET connectHandle, HINTERNET internetHandle,
                 const char* objectName, HWND dialog, const CancelRequest* cancel)
{
    if (!internetHandle || !connectHandle) return -1;
    ScopedInternetHandle request = OpenUpdateRequest(connectHandle, update_protocol::kDownloadVerb, objectName);
    if (!request) return -1;
    const DownloadEnd end = ReceiveFile(request.Get(), destPath, dialog, cancel);
    request.Reset();
    if (!end.keepPath) destPath.Empty();
    ::SendMessageA(dialog, UM_STEP_DONE, end.complete ? 1 : 0, static_cast<LPARAM>(end.result));
    return end.result;
}
