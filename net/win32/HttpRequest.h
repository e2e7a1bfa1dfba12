// The pieces both update requests share: opening a request uncached, sending
// it with the form header, reading a header value as text.
#pragma once

#include "framework/Text.h"
#include "net/win32/NetHandles.h"

// An HTTP/1.0 request on the connection, without referrer or accept types;
// its answer is never written to the platform's cache.
ScopedInternetHandle OpenUpdateRequest(HINTERNET connection, const char* verb, const char* object);

bool SendUpdateRequest(HINTERNET request, const char* body, DWORD bodyLength);

// The header's value; empty when the answer lacks it or it does not fit the
// header buffer.
CString QueryHeaderText(HINTERNET request, DWORD query);
