#include "net/win32/FileDownload.h"

#include "net/DownloadMessages.h"
#include "net/AnswerRules.h"
#include "net/BodyTransfer.h"
#include "net/UpdateProtocol.h"
#include "net/win32/HttpRequest.h"

#include <memory>
#include <new>

namespace {

// Sizes travel in the messages' parameters, 32 bits wide on the 32-bit build.
static_assert(sizeof(LPARAM) >= sizeof(std::uint32_t), "a message parameter holds a 32-bit size");

struct DownloadEnd {
    int result = 0;
    bool complete = false;
    bool keepPath = true;
    bool lengthDiffers = false;
};

DownloadEnd SaveBody(HINTERNET request, const CString& destPath, const AnnouncedLength& announced, HWND dialog,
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
    const unsigned shift = MessageSizeShift(announced.bytes);
    steps.progress = [dialog, shift](std::uint64_t receivedSoFar) {
        ::SendMessageA(dialog, UM_DOWNLOAD_PROGRESS, 0, static_cast<LPARAM>(MessageSize(receivedSoFar, shift)));
    };
    const BodyTransferOutcome outcome =
        TransferBody(buffer.get(), update_protocol::kDownloadBufferSize, steps);
    return DownloadEnd{DownloadResult(outcome), IsDownloadComplete(outcome, announced.bytes), true,
                       DiffersFromAnnounced(outcome, announced)};
}

DownloadEnd ReceiveFile(HINTERNET request, const CString& destPath, HWND dialog, const CancelRequest* cancel)
{
    if (!SendUpdateRequest(request, nullptr, 0)) return DownloadEnd{-1, false, false};
    if (!IsStatusOk(QueryHeaderText(request, HTTP_QUERY_STATUS_CODE))) return DownloadEnd{0, false, false};
    const AnnouncedLength announced = ParseAnnouncedLength(QueryHeaderText(request, HTTP_QUERY_CONTENT_LENGTH));
    const std::uint32_t shown = MessageSize(announced.bytes, MessageSizeShift(announced.bytes));
    ::SendMessageA(dialog, UM_DOWNLOAD_SIZE, 0, static_cast<LPARAM>(shown));
    return SaveBody(request, destPath, announced, dialog, cancel);
}

}  // namespace

int DownloadFile(CString& destPath, HINTERNET connectHandle, HINTERNET internetHandle,
                 const char* objectName, HWND dialog, const CancelRequest* cancel, bool* lengthDiffers)
{
    if (!internetHandle || !connectHandle) return -1;
    ScopedInternetHandle request = OpenUpdateRequest(connectHandle, update_protocol::kDownloadVerb, objectName);
    if (!request) return -1;
    const DownloadEnd end = ReceiveFile(request.Get(), destPath, dialog, cancel);
    request.Reset();
    if (!end.keepPath) destPath.Empty();
    if (lengthDiffers) *lengthDiffers = end.lengthDiffers;
    ::SendMessageA(dialog, UM_STEP_DONE, end.complete ? 1 : 0, static_cast<LPARAM>(end.result));
    return end.result;
}
