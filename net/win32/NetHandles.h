// Owning wrappers for the network handles: WinINet handles, sockets and
// socket events.
#pragma once

#include <winsock2.h>
#include <wininet.h>

#include "framework/win32/ScopedHandle.h"

struct CloseInternetHandle { void operator()(HINTERNET h) const { ::InternetCloseHandle(h); } };
using ScopedInternetHandle = ScopedHandle<NullInvalidTraits<HINTERNET, CloseInternetHandle>>;

struct SocketTraits {
    using Handle = SOCKET;
    static Handle Invalid() { return INVALID_SOCKET; }
    static bool IsValid(Handle s) { return s != INVALID_SOCKET; }
    // No shutdown first: the probe only needs the connection gone.
    static void Close(Handle s) { ::closesocket(s); }
};
using ScopedSocket = ScopedHandle<SocketTraits>;

struct CloseSocketEvent { void operator()(WSAEVENT e) const { ::WSACloseEvent(e); } };
using ScopedSocketEvent = ScopedHandle<NullInvalidTraits<WSAEVENT, CloseSocketEvent>>;
