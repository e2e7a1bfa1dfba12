// The state the worker's phases share while one run lasts.
#pragma once

#include "engine/InstallSteps.h"
#include "engine/UpdateWorkerRun.h"

struct WorkerRun {
    UpdateJob& job;
    const WorkerServices& services;
    InstallRun run;  // update folder, error text, failed, restart needed
};

enum class PhaseEnd {
    Done,        // the phase ran to its end, or stopped on a failure
    Cancelled,   // stopped on the cancel request
    HandedOver,  // update.bat took over the updater's own replacement
};

// Puts format (with fileName) into the status line and invalidates the dialog.
void ShowStatus(WorkerRun& worker, const char* format, const CString& fileName);
