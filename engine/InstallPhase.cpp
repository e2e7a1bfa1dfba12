#include "engine/InstallPhase.h"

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

}  // namespace

PhaseEnd RunInstallPhase(WorkerRun& worker)
{
    UpdateJob& job = worker.job;
    if (worker.run.failed || job.state.m_listEntries.IsEmpty()) return PhaseEnd::Done;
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
