#include "engine/InstallPhase.h"

#include "engine/InstallTransaction.h"
#include "engine/WorkerTexts.h"
#include "framework/RunLog.h"

namespace {

const char* StepOutcomeText(StepOutcome outcome)
{
    switch (outcome) {
    case StepOutcome::Continue: return "done";
    case StepOutcome::Failed: return "failed";
    case StepOutcome::HandedOver: return "handed over to update.bat";
    }
    return "";
}

// Each entry's steps in order, until the first failure.
PhaseEnd RunSteps(WorkerRun& worker)
{
    UpdateJob& job = worker.job;
    for (auto& entry : job.state.m_listEntries) {
        EntryInstallState entryState;
        for (const CString& action : entry->actions) {
            // A step that has begun is finished; none begins after the request.
            if (job.cancel.IsRaised()) return PhaseEnd::Cancelled;
            ShowStatus(worker, kInstallingStatus, entry->fileName);
            const StepOutcome outcome =
                PerformInstallStep(action, *entry, entryState, worker.run, job.state, worker.services.install);
            LogEvent("step %s %s: %s, in place %d", action.GetString(), entry->fileName.GetString(),
                     StepOutcomeText(outcome), entryState.inPlace ? 1 : 0);
            if (outcome == StepOutcome::HandedOver) return PhaseEnd::HandedOver;
            if (outcome == StepOutcome::Failed) return PhaseEnd::Done;
        }
    }
    return PhaseEnd::Done;
}

}  // namespace

PhaseEnd RunInstallPhase(WorkerRun& worker)
{
    UpdateJob& job = worker.job;
    InstallRun& run = worker.run;
    if (run.failed || job.state.m_listEntries.IsEmpty()) return PhaseEnd::Done;
    const JournalPlaces places{job.state.m_strAppDir, run.updateFolder};
    // An earlier install still to be put back (its files were in use at the
    // start, say) would be put back over this one's files later.
    if (!SettleInstallJournals(worker.services.backups, places)) {
        LogEvent("install phase: an earlier install is not put back yet; nothing is changed");
        run.Fail(kReplaceFailed);
        return PhaseEnd::Done;
    }
    InstallTransaction transaction(worker.services.backups, places);
    if (!transaction.Begin(job.state.m_listEntries)) {
        run.Fail(kReplaceFailed);
        transaction.RollBack();
        return PhaseEnd::Done;
    }
    run.transaction = &transaction;
    const PhaseEnd end = RunSteps(worker);
    run.transaction = nullptr;
    // A stopped phase is put back too: the user asked for nothing to change.
    const bool whole = end != PhaseEnd::Cancelled && !run.failed;
    if (whole && !transaction.Commit(worker.services.install, job.state.m_listFilesToDelete)) run.Fail(kReplaceFailed);
    // The backups of a phase that went through go at the dialog's close.
    if (!whole || run.failed) {
        LogEvent("install phase %s: the changes not kept are undone", run.failed ? "failed" : "stopped");
        transaction.RollBack();
        run.restartNeeded = transaction.KeepsScheduled() ? TRUE : FALSE;
    }
    return end;
}
