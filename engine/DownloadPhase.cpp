#include "engine/DownloadPhase.h"

#include <memory>

#include "engine/Manifest.h"
#include "engine/MultibyteFind.h"
#include "engine/OutOfDate.h"
#include "engine/WorkerTexts.h"

namespace {

enum class FetchEnd { Fetched, Failed, Cancelled };

// SIZE and SHA256 are each tested only when the entry gives them.
bool IsDownloadAsAnnounced(WorkerMachine& machine, const ManifestEntry& entry, const CString& path)
{
    if (!entry.size.IsEmpty() && !machine.CheckFileSize(path, ParseSizeText(entry.size))) return false;
    if (entry.sha256.IsEmpty()) return true;
    Sha256Digest expected{};
    Sha256Digest actual{};
    return ParseSha256Text(entry.sha256, expected) && machine.HashFile(path, actual) && actual == expected;
}

FetchEnd FetchEntry(WorkerRun& worker, const ManifestEntry& entry)
{
    const WorkerServices& services = worker.services;
    const UpdateRunState& state = worker.job.state;
    ShowStatus(worker, kDownloadingStatus, entry.fileName);
    services.window.PumpMessages();

    CString downloadName;
    downloadName.Format("%s\\%s.tmp", worker.run.updateFolder.GetString(), entry.fileName.GetString());
    const DownloadReport download = services.machine.Download(downloadName, entry.url, worker.job.cancel);
    if (worker.job.cancel.IsRaised()) return FetchEnd::Cancelled;
    // A body that ended before (or ran past) its announced length is a
    // failed download, whether or not the entry gives a SIZE.
    if (download.received < 1 || download.lengthDiffers) {
        worker.run.Fail(kDownloadFailed);
        return FetchEnd::Failed;
    }
    if (!IsDownloadAsAnnounced(services.machine, entry, downloadName)) {
        worker.run.Fail(kDownloadIncorrect);
        return FetchEnd::Failed;
    }

    ShowStatus(worker, kInstallingStatus, entry.fileName);
    services.window.PumpMessages();
    auto record = std::make_unique<UpdateEntry>();
    record->fileName = entry.fileName;
    record->destPath = JoinPath(state.m_strAppDir, entry.fileName);
    record->sourcePath = downloadName;
    record->actions = entry.actions;
    worker.job.state.m_listEntries.AddTail(std::move(record));
    return FetchEnd::Fetched;
}

PhaseEnd DownloadComponent(WorkerRun& worker, const CXML& component)
{
    const DecisionHost& host = worker.services.host;
    for (int i = 0; i < component.GetChildCount(); ++i) {
        if (worker.job.cancel.IsRaised()) return PhaseEnd::Cancelled;
        const CXML* element = component.GetChild(i);
        if (element == nullptr) continue;
        const ManifestEntry entry = ReadEntry(*element, host.LeadBytes());
        const EntryDecision decision = DecideEntry(entry, worker.job.state.m_strAppDir, host);
        if (decision == EntryDecision::Skip) continue;
        // A name that would lead outside the program folder is fetched from
        // nowhere and written nowhere.
        if (decision == EntryDecision::Refuse) {
            worker.run.Fail(kDownloadFailed);
            return PhaseEnd::Done;
        }
        const FetchEnd end = FetchEntry(worker, entry);
        if (end == FetchEnd::Cancelled) return PhaseEnd::Cancelled;
        if (end == FetchEnd::Failed) return PhaseEnd::Done;
    }
    return PhaseEnd::Done;
}

bool PassesEntryFilter(const UpdateRunState& state, const CString& componentName, LeadBytePredicate leadBytes)
{
    return state.m_strEntryFilter.IsEmpty() ||
           ContainsOnCharacterBoundary(componentName, state.m_strEntryFilter, leadBytes);
}

}  // namespace

PhaseEnd RunDownloadPhase(WorkerRun& worker, const CXML& platform)
{
    const UpdateRunState& state = worker.job.state;
    const DecisionHost& host = worker.services.host;
    for (int i = 0; i < platform.GetChildCount(); ++i) {
        if (worker.job.cancel.IsRaised()) return PhaseEnd::Cancelled;
        const CXML* element = platform.GetChild(i);
        if (element == nullptr) continue;
        const ManifestComponent component = ReadComponent(*element);
        if (!IsComponentOutOfDate(component, state.m_strAppDir, host)) continue;
        if (!PassesEntryFilter(state, component.name, host.LeadBytes())) continue;
        if (DownloadComponent(worker, *element) == PhaseEnd::Cancelled) return PhaseEnd::Cancelled;
    }
    return PhaseEnd::Done;
}
