#include "engine/UpdateWorkerRun.h"

#include "engine/DownloadPhase.h"
#include "engine/InstallPhase.h"
#include "engine/OutOfDate.h"
#include "engine/WorkerRun.h"
#include "engine/WorkerTexts.h"
#include "framework/RunLog.h"

namespace {

const unsigned kFinalPauseMs = 500;

void CopyResults(const InstallRun& run, UpdateRunState& state)
{
    state.m_strError = run.error;
    state.m_bFailed = run.failed;
    state.m_bRestartNeeded = run.restartNeeded;
}

// The worker's end in the run log: its outcome and whether update.cfg got
// the answer's DATE.
void LogWorkerEnd(const char* how, const InstallRun& run, bool recordWritten)
{
    LogEvent("worker end: %s, failed %d, restart needed %d, update.cfg %s, error \"%s\"", how, run.failed ? 1 : 0,
             run.restartNeeded ? 1 : 0, recordWritten ? "given the DATE" : "left as it was", run.error.GetString());
}

// Only a run that went through without a failure has worked the answer
// through; any other keeps the old record so the next start tries again.
// A self-update run handles only the updater's own component (one whose
// replacement falls back to the install steps ends here too): the
// components it filtered out are still to be offered at the next start.
bool RecordAnswerDate(WorkerRun& worker)
{
    const CXML* head = worker.job.state.m_xmlAnswer.FindChild("HEAD");
    if (head == nullptr || worker.run.failed || worker.job.state.m_bSelfUpdate) return false;
    const CString date = head->GetChildText("DATE");
    if (date.IsEmpty()) return false;
    worker.services.machine.WriteUpdateRecord(worker.job.state.m_strAppDir, date);
    return true;
}

void Finish(WorkerRun& worker, bool recordWritten = false)
{
    WorkerWindow& window = worker.services.window;
    LogWorkerEnd("finished", worker.run, recordWritten);
    CopyResults(worker.run, worker.job.state);
    window.FillProgress();
    window.Invalidate();
    window.PumpMessages();
    worker.services.machine.Sleep(kFinalPauseMs);
    window.PostFinished();
}

// The dialog is closing: no bar, no pause, no pump.
void FinishCancelled(WorkerRun& worker)
{
    LogWorkerEnd("stopped on cancel", worker.run, false);
    CopyResults(worker.run, worker.job.state);
    worker.job.cancelled = true;
    worker.services.window.PostFinished();
}

// Marks the download phase for the dialog's cancel, and clears the mark on
// every way out of it.
class DownloadPhaseMark {
public:
    explicit DownloadPhaseMark(UpdateJob& job) : m_job(job) { m_job.downloading = true; }
    ~DownloadPhaseMark() { m_job.downloading = false; }
    DownloadPhaseMark(const DownloadPhaseMark&) = delete;
    DownloadPhaseMark& operator=(const DownloadPhaseMark&) = delete;

private:
    UpdateJob& m_job;
};

PhaseEnd DownloadAll(WorkerRun& worker, const CXML& platform)
{
    PhaseEnd end;
    {
        DownloadPhaseMark mark(worker.job);
        end = RunDownloadPhase(worker, platform);
    }
    // A dialog that saw the phase still running after its request may have
    // closed already: nothing is installed or recorded for it.
    if (end == PhaseEnd::Done && worker.job.cancel.IsRaised()) return PhaseEnd::Cancelled;
    return end;
}

}  // namespace

void RunUpdateWorker(UpdateJob& job, const WorkerServices& services)
{
    const CXML* data = job.state.m_xmlAnswer.FindChild("DATA");
    if (data == nullptr) {
        LogEvent("worker end: the answer has no DATA");
        services.window.PostFinished();
        return;
    }
    const CXML* platform = data->FindChild(job.state.m_strPlatform);
    if (platform == nullptr) platform = data;

    WorkerRun worker{job, services, InstallRun{}};
    worker.run.updateFolder = JoinPath(job.state.m_strAppDir, "Update");
    if (job.cancel.IsRaised()) {
        FinishCancelled(worker);
        return;
    }
    if (services.machine.CreateFolder(worker.run.updateFolder) == WorkerMachine::FolderResult::Failed) {
        worker.run.Fail(kFolderCreationFailed);
        Finish(worker);
        return;
    }

    PhaseEnd end = DownloadAll(worker, *platform);
    if (end == PhaseEnd::Done) end = RunInstallPhase(worker);
    switch (end) {
    case PhaseEnd::HandedOver:
        LogWorkerEnd("update.bat replaces the updater", worker.run, false);
        services.window.PostFinished();
        return;
    case PhaseEnd::Cancelled:
        FinishCancelled(worker);
        return;
    case PhaseEnd::Done:
        Finish(worker, RecordAnswerDate(worker));
        return;
    }
}
