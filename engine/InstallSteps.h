// The install steps: one ACTION text of one downloaded entry at a time, on
// the worker's thread, over the machine's InstallSystem.
#pragma once

#include "engine/InstallSystem.h"
#include "engine/UpdateRunState.h"
#include "framework/Bool.h"
#include "framework/Text.h"

class InstallTransaction;

// Per entry; fresh when the entry's turn begins.
struct EntryInstallState {
    bool inPlace = true;    // false once the file could only be scheduled for the next start
    bool unpacked = false;  // an UNCOMPRESS of this entry succeeded
};

// The worker's own state that steps read and change.
struct InstallRun {
    CString updateFolder;
    CString error;               // the last failure's text
    BOOL failed = FALSE;
    BOOL restartNeeded = FALSE;  // once TRUE, stays TRUE
    // When set, installed files are backed up before they change, files in
    // use wait for its commit, and a program start keeps what changed before.
    InstallTransaction* transaction = nullptr;

    // The last failure's text wins.
    void Fail(const char* text)
    {
        error = text;
        failed = TRUE;
    }
};

enum class StepOutcome {
    Continue,    // done, skipped or nothing to do: the next step follows
    Failed,      // run.error and run.failed are set: the install phase ends
    HandedOver,  // update.bat replaces the updater: the worker posts UM_UPDATE_FINISHED and ends
};

// Performs the step that action names for entry. state supplies the
// self-update values and receives paths in m_listFilesToDelete; a hand-over
// sets its m_bRestartNeeded to FALSE. A failed UNCOMPRESS fails the step, so
// no later step can install the archive itself.
StepOutcome PerformInstallStep(const CString& action, UpdateEntry& entry, EntryInstallState& entryState,
                               InstallRun& run, UpdateRunState& state, InstallSystem& system);
