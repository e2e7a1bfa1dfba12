/*
 * Brackets one worker run. Before the thread starts, the dialog's inputs are copied into a fresh
 * shared job; after UM_UPDATE_FINISHED, the worker's lists and results are carried back into the
 * dialog.
 */
#include "engine/UpdateJob.h"

#include <utility>

std::shared_ptr<UpdateJob> PrepareUpdateJob(const UpdateRunState& dialog, const char* answerText)
{
    auto job = std::make_shared<UpdateJob>();
    UpdateRunState& state = job->state;
    state.m_strProduct = dialog.m_strProduct;
    state.m_strProgram = dialog.m_strProgram;
    state.m_nStepCount = dialog.m_nStepCount;
    state.m_strEntryFilter = dialog.m_strEntryFilter;
    state.m_bSelfUpdate = dialog.m_bSelfUpdate;
    state.m_bRelaunched = dialog.m_bRelaunched;
    state.m_strAppDir = dialog.m_strAppDir;
    state.m_strAppPath = dialog.m_strAppPath;
    state.m_strPlatform = dialog.m_strPlatform;
    // The answer is parsed again from its text; a null answerText is parsed as empty text.
    state.m_xmlAnswer.Parse(answerText != nullptr ? answerText : "");
    return job;
}

void AdoptJobResults(UpdateJob& job, UpdateRunState& dialog)
{
    UpdateRunState& state = job.state;
    // Each record's unique_ptr is moved to the dialog, leaving null pointers that RemoveAll then
    // drops, so every record ends with a single owner. The records are appended after any the
    // dialog already holds.
    for (auto& entry : state.m_listEntries) dialog.m_listEntries.AddTail(std::move(entry));
    state.m_listEntries.RemoveAll();
    for (const CString& path : state.m_listFilesToDelete) dialog.m_listFilesToDelete.AddTail(path);
    state.m_listFilesToDelete.RemoveAll();
    dialog.m_strError = state.m_strError;
    dialog.m_bFailed = state.m_bFailed;
    dialog.m_bRestartNeeded = state.m_bRestartNeeded;
}
