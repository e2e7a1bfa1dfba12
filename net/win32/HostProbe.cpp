#include "net/win32/HostProbe.h"

#include "net/HostSelection.h"
#include "net/UpdateProtocol.h"
#include "net/win32/NetHandles.h"
#include "framework/RunLog.h"

namespace {

bool ResolveAddress(const char* hostName, in_addr& address)
{
    if (NeedsNameLookup(hostName)) {
        const hostent* host = ::gethostbyname(hostName);
        if (!host || host->h_addrtype != AF_INET || !host->h_addr_list[0]) return false;
        address = *reinterpret_cast<const in_addr*>(host->h_addr_list[0]);
        return true;
    }
    address.s_addr = ::inet_addr(hostName);
    return address.s_addr != INADDR_NONE;
}

// Waits up to the probe wait until one of the wanted network events has
// occurred. The recorded events are checked, not just the event object: a
// notification selected earlier (FD_WRITE after the connect) can still signal
// the object after it was reset, and would pass a silent host as reachable.
// connectError, when given, receives the connect's outcome once FD_CONNECT
// was among the events.
bool WaitForNetworkEvent(SOCKET probeSocket, WSAEVENT event, long wanted, int* connectError = nullptr)
{
    const DWORD start = ::GetTickCount();
    for (;;) {
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= update_protocol::kProbeWaitMs) return false;
        if (::WSAWaitForMultipleEvents(1, &event, FALSE, update_protocol::kProbeWaitMs - elapsed, FALSE) !=
            WSA_WAIT_EVENT_0) {
            return false;
        }
        WSANETWORKEVENTS happened{};
        if (::WSAEnumNetworkEvents(probeSocket, event, &happened) != 0) return false;
        if (connectError && (happened.lNetworkEvents & FD_CONNECT)) {
            *connectError = happened.iErrorCode[FD_CONNECT_BIT];
        }
        if (happened.lNetworkEvents & wanted) return true;
    }
}

struct ProbeEnd {
    const char* failure;  // null when the host answered
    int socketError;
};

// The socket error is read before the probe's handles close.
ProbeEnd Failed(const char* failure) { return ProbeEnd{failure, ::WSAGetLastError()}; }

ProbeEnd Probe(const char* hostName)
{
    in_addr address{};
    if (!hostName || !ResolveAddress(hostName, address)) return Failed("name not resolved");

    ScopedSocketEvent event(::WSACreateEvent());
    if (!event) return Failed("no socket event");
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr = address;
    target.sin_port = ::htons(update_protocol::kPort);

    ScopedSocket probeSocket(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    if (!probeSocket) return Failed("no socket");
    // From here on the socket does not block.
    const long connectEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
    if (::WSAEventSelect(probeSocket.Get(), event.Get(), connectEvents) != 0) return Failed("no socket event");
    if (::connect(probeSocket.Get(), reinterpret_cast<const sockaddr*>(&target), sizeof target) == SOCKET_ERROR &&
        ::WSAGetLastError() != WSAEWOULDBLOCK) {
        return Failed("connect failed");
    }
    // Waiting also resets the event for the next wait.
    int connectError = 0;
    if (!WaitForNetworkEvent(probeSocket.Get(), event.Get(), connectEvents, &connectError)) {
        return Failed("no connection in time");
    }
    // Refused, say: the send below would fail on it anyway.
    if (connectError != 0) return ProbeEnd{"connection failed", connectError};

    const CString request = FormatProbeRequest();
    // A connection lost meanwhile fails here.
    if (::send(probeSocket.Get(), request, request.GetLength(), 0) < 1) return Failed("send failed");

    const long replyEvents = FD_READ | FD_CLOSE;
    if (::WSAEventSelect(probeSocket.Get(), event.Get(), replyEvents) != 0) return Failed("no socket event");
    if (!WaitForNetworkEvent(probeSocket.Get(), event.Get(), replyEvents)) return Failed("no reply in time");

    // Any reply, or the peer closing, proves the host is there; the content
    // does not matter.
    char reply[update_protocol::kProbeBufferSize] = {};
    ::recv(probeSocket.Get(), reply, sizeof reply - 1, 0);
    return ProbeEnd{nullptr, 0};
}

}  // namespace

int ProbeHost(const char* hostName)
{
    const ProbeEnd end = Probe(hostName);
    if (end.failure == nullptr) {
        LogEvent("probe %s: answered", hostName);
        return 1;
    }
    LogEvent("probe %s: %s (socket error %d)", hostName ? hostName : "", end.failure, end.socketError);
    return 0;
}
