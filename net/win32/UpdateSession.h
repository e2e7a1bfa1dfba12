// The process's single connection record to the update server: the hosts to
// try, the two long-lived WinINet handles and whether a connection is due.
//
// The process-wide reference is shared: the worker thread holds its own
// reference while it downloads, so the dialog's DestroySession never closes
// the handles under a running download; the last holder closes them.
#pragma once

#include "framework/Text.h"
#include "net/win32/NetHandles.h"

#include <memory>
#include <vector>

struct UpdateSession {
    explicit UpdateSession(std::vector<CString> hosts);
    // Closes its own two handles, the connection first. It touches nothing
    // process-wide: the last holder may be the worker thread.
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
// The process-wide record, or null.
UpdateSession* GetUpdateSession();
// Another reference to the process-wide record (null when there is none),
// for a thread that must keep the connection alive for as long as it uses it.
std::shared_ptr<UpdateSession> ShareUpdateSession();
// Drops the process-wide reference and empties the chosen host. The record
// closes its handles and is freed at once unless another holder (a running
// worker) still shares it; then that holder's release does it.
void DestroySession();

// The host the last successful selection chose; empty when none.
const CString& GetChosenHost();

// Index of the first host that answers its probe, or -1.
int SelectHost(UpdateSession& session);
// Probes, then opens the internet and connection handles: 1 when connected.
int ConnectSession(UpdateSession& session);
void CloseSession(UpdateSession& session);
