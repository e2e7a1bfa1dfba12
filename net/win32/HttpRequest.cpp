/*
 * Wraps the three WinINet calls that both update requests share. The helpers fill in the
 * protocol's HTTP version, the no-cache-write flag and the form header, so callers pass only the
 * verb, the object and the body.
 */
#include "net/win32/HttpRequest.h"

#include "net/UpdateProtocol.h"

ScopedInternetHandle OpenUpdateRequest(HINTERNET connection, const char* verb, const char* object)
{
    return ScopedInternetHandle(::HttpOpenRequestA(connection, verb, object, update_protocol::kHttpVersion,
                                                   nullptr, nullptr, INTERNET_FLAG_NO_CACHE_WRITE, 0));
}

bool SendUpdateRequest(HINTERNET request, const char* body, DWORD bodyLength)
{
    return ::HttpSendRequestA(request, update_protocol::kFormHeader,
                              static_cast<DWORD>(update_protocol::kFormHeaderLength),
                              const_cast<char*>(body), bodyLength) != FALSE;
}

CString QueryHeaderText(HINTERNET request, DWORD query)
{
    char value[update_protocol::kHeaderBufferSize] = {};
    // One byte is held back, so the zeroed buffer keeps the value terminated even when the header
    // fills the rest.
    DWORD length = sizeof value - 1;
    DWORD index = 0;
    if (!::HttpQueryInfoA(request, query, value, &length, &index)) return CString();
    return CString(value);
}
