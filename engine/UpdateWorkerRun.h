// The update worker's walk, free of any platform call: start, download
// phase, install phase and end, over the machine and window it is given.
#pragma once

#include "engine/BackupFiles.h"
#include "engine/DecisionHost.h"
#include "engine/InstallSystem.h"
#include "engine/UpdateJob.h"
#include "engine/WorkerPorts.h"

struct WorkerServices {
    WorkerMachine& machine;
    WorkerWindow& window;
    InstallSystem& install;
    BackupFiles& backups;  // the install phase's backups and journal
    const DecisionHost& host;  // installed versions and the code page's lead bytes
};

// One whole run on job, ending with exactly one PostFinished. Before that
// post it has written job.state's m_strError, m_bFailed and m_bRestartNeeded
// (except after an answer without DATA, and after the hand-over to
// update.bat, whose step sets m_bRestartNeeded itself) and job.cancelled.
//
// update.cfg receives the answer's DATE only after a run that ended without
// a failure and was not stopped: after a failed run the next start must try
// again. A raised job.cancel is honoured before each download piece, entry
// and install step, and once more when the download phase is left
// (job.downloading is cleared first); a step that has begun is finished, and
// a stopped run installs and records nothing more.
void RunUpdateWorker(UpdateJob& job, const WorkerServices& services);
