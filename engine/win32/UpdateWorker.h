// The worker thread: one per dialog, started when the update begins and
// never waited for.
//
// It holds its own references to the job and to the update session, so the
// dialog may close (drop its job, DestroySession) while the worker is still
// blocked, in a stalled download say: what the worker touches stays alive
// until it ends, and its window calls go to handles that simply fail once
// the windows are gone. The dialog must not block its thread waiting for the
// worker: the worker's status text, progress and download messages are
// handled on that thread.
#pragma once

#include <windows.h>

#include <memory>

#include "engine/UpdateJob.h"
#include "net/win32/UpdateSession.h"

// Starts UpdateWorker on job. The download's messages and UM_UPDATE_FINISHED
// go to dialog; statusControl receives the status texts and progressControl
// is filled at the end. False when the thread cannot be created (nothing
// runs then, nothing is posted).
bool StartUpdateWorker(std::shared_ptr<UpdateJob> job, HWND dialog, HWND statusControl, HWND progressControl,
                       std::shared_ptr<UpdateSession> session);

// The thread procedure. It owns its argument (made by StartUpdateWorker) and
// frees it at its end; no exception leaves it: a run that throws is posted
// as failed.
DWORD WINAPI UpdateWorker(LPVOID context);
