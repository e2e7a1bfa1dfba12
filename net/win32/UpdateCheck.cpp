/*
 * Runs the update check. CheckForUpdates takes the process-wide session, connects it when it is
 * marked as needing a connection, and hands its two handles to PostUpdateCheck. PostUpdateCheck
 * POSTs the fixed check body, stops at a non-200 status, notes an XML content type, and reads the
 * body into an AnswerText bounded by the answer limit. The collected text is empty after any
 * failure, and it then goes to EvaluateCheckAnswer, whose result is logged and returned.
 */
#include "net/win32/UpdateCheck.h"

#include "net/AnswerRules.h"
#include "net/AnswerText.h"
#include "net/UpdateProtocol.h"
#include "net/win32/HttpRequest.h"
#include "net/win32/UpdateSession.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"

#include <cstring>

namespace {

// Reads the whole body; false when it exceeds the answer limit.
bool ReadAnswerBody(HINTERNET request, AnswerText& answer)
{
    // The two spare bytes beyond the read size, together with the memset before each read, keep
    // every piece zero-terminated after its received bytes.
    char piece[update_protocol::kAnswerReadSize + 2];
    for (;;) {
        std::memset(piece, 0, sizeof piece);
        DWORD received = 0;
        // A failed read ends the body like its end; what arrived stands.
        if (!::InternetReadFile(request, piece, update_protocol::kAnswerReadSize, &received) || received == 0) {
            return true;
        }
        if (!answer.Append(piece, received)) return false;
    }
}

}  // namespace

int PostUpdateCheck(HINTERNET internetHandle, HINTERNET connectHandle, const CString& body,
                    CString& answerText, int* isXml)
{
    if (isXml) *isXml = 0;
    if (!internetHandle || !connectHandle) return -1;
    ScopedInternetHandle request =
        OpenUpdateRequest(connectHandle, update_protocol::kCheckVerb, update_protocol::kCheckObject);
    if (!request || !SendUpdateRequest(request.Get(), body, static_cast<DWORD>(body.GetLength()))) {
        LogEvent("check: request not sent: %s", Win32ErrorText(::GetLastError()).GetString());
        return -1;
    }
    const CString status = QueryHeaderText(request.Get(), HTTP_QUERY_STATUS_CODE);
    if (!IsStatusOk(status)) {
        LogEvent("check: HTTP status %s", status.GetString());
        return 0;
    }
    const CString contentType = QueryHeaderText(request.Get(), HTTP_QUERY_CONTENT_TYPE);
    if (isXml && IsXmlContentType(contentType)) *isXml = 1;

    AnswerText answer(update_protocol::kAnswerLimit);
    const bool whole = ReadAnswerBody(request.Get(), answer);
    LogEvent("check: HTTP status %s, content type \"%s\", answer %llu bytes%s", status.GetString(),
             contentType.GetString(), static_cast<unsigned long long>(answer.BytesRead()),
             whole ? "" : ", past the answer limit");
    // A body past the limit yields nothing: answerText is left as it was, so CheckForUpdates goes
    // on to evaluate an empty answer.
    if (!whole) return -1;
    answerText += answer.Text();
    return static_cast<int>(answer.BytesRead());
}

int CheckForUpdates(int& answered, CString& answerText, CString& message)
{
    answered = 0;
    UpdateSession* session = GetUpdateSession();
    if (!session) return 0;
    if (session->needsConnect && !ConnectSession(*session)) return 0;

    const CString body(update_protocol::kCheckBody, update_protocol::kCheckBodyLength);
    CString answer;
    int isXml = 0;
    // The return value is ignored: any failure leaves answer empty, and EvaluateCheckAnswer
    // decides the result from that alone.
    PostUpdateCheck(session->internetHandle.Get(), session->connectHandle.Get(), body, answer, &isXml);
    const int result = EvaluateCheckAnswer(answer, isXml, answered, answerText, message);
    LogEvent("check %s: result %d, answered %d, xml %d, MSG \"%s\"", GetChosenHost().GetString(), result,
             answered, isXml, answered ? message.GetString() : "");
    return result;
}
