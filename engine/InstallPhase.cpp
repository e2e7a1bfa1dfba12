#include "engine/InstallPhase.h"

#include "engine/WorkerTexts.h"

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
            if (outcome == StepOutcome::HandedOver) return PhaseEnd::HandedOver;
            if (outcome == StepOutcome::Failed) return PhaseEnd::Done;
        }
    }
    return PhaseEnd::Done;
}
