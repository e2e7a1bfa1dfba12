/*
 * Keeps the process's one update session behind a shared pointer, together with the host chosen
 * for it. ConnectSession first drops any earlier handles and probes the hosts in order through
 * SelectHost. It then opens the WinINet internet handle and a connection to the chosen host on the
 * update port. Any failure along the way closes the session again, so needsConnect is cleared only
 * once both handles are open. DestroySession and CloseSession both empty the chosen host.
 */
#include "net/win32/UpdateSession.h"

#include "net/HostSelection.h"
#include "net/UpdateProtocol.h"
#include "net/win32/HostProbe.h"
#include "framework/RunLog.h"
#include "framework/win32/ErrorText.h"

#include <memory>

namespace {

// Set only when SelectHost succeeds, and then passed to InternetConnectA, so a failed selection
// leaves it empty.
CString g_chosenHost;
std::shared_ptr<UpdateSession> g_session;

}  // namespace

UpdateSession::UpdateSession(std::vector<CString> hosts)
    : hostList(std::move(hosts)), hostCount(static_cast<int>(hostList.size()))
{
}

UpdateSession::~UpdateSession()
{
    // The connection was opened on the internet handle: it goes first.
    connectHandle.Reset();
    internetHandle.Reset();
}

UpdateSession& CreateUpdateSession(std::vector<CString> hosts)
{
    // Destroying first also empties the chosen host, so a new record never starts out with an
    // earlier host's name.
    DestroySession();
    g_session = std::make_shared<UpdateSession>(std::move(hosts));
    return *g_session;
}

UpdateSession* GetUpdateSession()
{
    return g_session.get();
}

std::shared_ptr<UpdateSession> ShareUpdateSession()
{
    return g_session;
}

void DestroySession()
{
    g_session.reset();
    g_chosenHost.Empty();
}

const CString& GetChosenHost()
{
    return g_chosenHost;
}

int SelectHost(UpdateSession& session)
{
    if (session.hostList.empty() || session.hostCount < 1) return -1;
    g_chosenHost.Empty();
    // Each probe can block for up to twice the probe wait plus its name lookup, one host after
    // another, until one host answers.
    const int index = SelectFirstReachable(session.hostList, session.hostCount, ProbeHost);
    if (index >= 0) g_chosenHost = session.hostList[static_cast<std::size_t>(index)];
    return index;
}

int ConnectSession(UpdateSession& session)
{
    CloseSession(session);
    if (SelectHost(session) < 0) {
        LogEvent("connect: no update host answered its probe");
        return 0;
    }
    session.internetHandle.Reset(
        ::InternetOpenA(update_protocol::kAgentName, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session.internetHandle) {
        LogEvent("connect: InternetOpen failed: %s", Win32ErrorText(::GetLastError()).GetString());
        CloseSession(session);
        return 0;
    }
    session.connectHandle.Reset(::InternetConnectA(session.internetHandle.Get(), g_chosenHost,
                                                   update_protocol::kPort, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0));
    if (!session.connectHandle) {
        LogEvent("connect %s: InternetConnect failed: %s", g_chosenHost.GetString(),
                 Win32ErrorText(::GetLastError()).GetString());
        CloseSession(session);
        return 0;
    }
    session.needsConnect = 0;
    return 1;
}

void CloseSession(UpdateSession& session)
{
    // The connection was opened on the internet handle: it goes first.
    session.connectHandle.Reset();
    session.internetHandle.Reset();
    g_chosenHost.Empty();
    session.needsConnect = 1;
}
