// The process's single connection record to the update server: the hosts to
// try, the two long-lived WinINet handles and whether a connection is due.
#pragma once

#include "framework/Text.h"
#include "net/win32/NetHandles.h"

#include <memory>
#include <vector>

struct UpdateSession {
    explicit UpdateSession(std::vector<CString> hosts);
    // Closes like CloseSession: the connection before the internet handle.
    ~UpdateSession();
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    std::vector<CString> hostList;
    int hostCount;  // below 1: no host
    ScopedInternetHandle connectHandle;
    ScopedInternetHandle internetHandle;
    int needsConnect = 1;
};

// Replaces the process-wide record (destroying any earlier one) with a new,
// not connected one over these hosts, in probing order.
UpdateSession& CreateUpdateSession(std::vector<CString> hosts);
// The process-wide record for a holder that may outlive DestroySession.
std::shared_ptr<UpdateSession> ShareUpdateSession();
// The process-wide record, or null.
UpdateSession* GetUpdateSession();
// Closes and frees the process-wide record, if any.
void DestroySession();

// The host the last successful selection chose; empty when none.
const CString& GetChosenHost();

// Index of the first host that answers its probe, or -1.
int SelectHost(UpdateSession& session);
// Probes, then opens the internet and connection handles: 1 when connected.
int ConnectSession(UpdateSession& session);
void CloseSession(UpdateSession& session);
