// One worker run, owned jointly by the dialog and the worker thread, so that
// the dialog may close while the worker is still blocked (in a stalled
// download, say) and nothing the worker touches is freed under it.
//
// The worker works on its own copy of the run state: the inputs copied from
// the dialog before the thread starts, its lists and its result members. It
// writes them before it posts UM_UPDATE_FINISHED; the dialog adopts them only
// when that message arrives.
#pragma once

#include <atomic>
#include <memory>

#include "engine/UpdateRunState.h"
#include "framework/CancelRequest.h"

// Cancelling: the dialog raises cancel first and later reads downloading.
// True means the worker is in its download phase, where a stalled transfer
// may keep it from polling again for good: the dialog may then close without
// waiting. The worker clears the flag when it leaves that phase, before it
// polls the request again, so a dialog that saw it set after raising can rely
// on the worker installing and recording nothing more. False means the worker
// has not begun downloading or is past its last download: the dialog waits
// for UM_UPDATE_FINISHED however long the step under way takes. Either way the
// worker posts UM_UPDATE_FINISHED, with cancelled set when it stopped on the
// request.
struct UpdateJob {
    UpdateRunState state;
    CancelRequest cancel;                  // raised by the dialog's cancel
    std::atomic<bool> downloading{false};  // the worker is in its download phase
    bool cancelled = false;                // the run stopped on the request; written before the post
};

// A job whose state holds the dialog's inputs (product, program, step count,
// entry filter, self-update and relaunch flags, folder, path, platform) and
// the answer parsed again from answerText.
std::shared_ptr<UpdateJob> PrepareUpdateJob(const UpdateRunState& dialog, const char* answerText);

// After UM_UPDATE_FINISHED: moves the job's entries and files to delete into
// the dialog and copies m_strError, m_bFailed and m_bRestartNeeded.
void AdoptJobResults(UpdateJob& job, UpdateRunState& dialog);
