// The worker thread: downloads and installs one run's files on its own job.
#pragma once

#include <windows.h>

#include <memory>

#include "engine/UpdateJob.h"
#include "net/win32/UpdateSession.h"

// Starts the thread; false when it could not be created. The thread keeps
// the job and the session alive until its end; it talks to the dialog only
// through these windows.
bool StartUpdateWorker(std::shared_ptr<UpdateJob> job, HWND dialog, HWND status, HWND progress,
                       std::shared_ptr<UpdateSession> session);
