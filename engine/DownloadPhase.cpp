/*
 * Walks the platform element's components and keeps those that are out of date and pass the entry
 * filter. For each kept component it decides, entry by entry, whether to skip, refuse or fetch. A
 * fetched entry is downloaded to the update folder as "<FILENAME>.tmp" and checked for a whole
 * body, then for SIZE and SHA256. It is then added to the run state's entry list as an UpdateEntry
 * for the install phase. A failure calls Fail on the run and ends only that component's remaining
 * entries. Cancellation ends the whole phase and is checked before each component, before each
 * entry and after each download.
 */
#include "engine/DownloadPhase.h"

#include <memory>

#include "engine/Manifest.h"
#include "engine/MultibyteFind.h"
#include "engine/OutOfDate.h"
#include "engine/WorkerTexts.h"
#include "framework/RunLog.h"

namespace {

// Cancelled is kept apart from Failed so that the caller stops the phase on a cancel but goes on
// to the next component after a failure.
enum class FetchEnd { Fetched, Failed, Cancelled };

// The outcome of one test, as the run log names it; only these two pass.
const char kNotGiven[] = "not given";
const char kMatches[] = "matches";

const char* SizeOutcome(WorkerMachine& machine, const ManifestEntry& entry, const CString& path)
{
    // An entry without SIZE counts as passing this test, since kNotGiven is one of the two passing
    // outcomes.
    if (entry.size.IsEmpty()) return kNotGiven;
    return machine.CheckFileSize(path, ParseSizeText(entry.size)) ? kMatches
                                                                                               : "differs";
}

const char* HashOutcome(WorkerMachine& machine, const ManifestEntry& entry, const CString& path)
{
    if (entry.sha256.IsEmpty()) return kNotGiven;
    Sha256Digest expected{};
    Sha256Digest actual{};
    // A SHA256 that does not parse fails before the file is read, rather than counting as not
    // given.
    if (!ParseSha256Text(entry.sha256, expected)) return "not 64 hex digits";
    if (!machine.HashFile(path, actual)) return "file not readable";
    return actual == expected ? kMatches : "differs";
}

// Compares pointers, not characters: only the two arrays above pass, so a literal elsewhere with
// the same text would fail.
bool Passes(const char* outcome) { return outcome == kNotGiven || outcome == kMatches; }

// SIZE and SHA256 are each tested only when the entry gives them; SHA256 only
// after SIZE passed.
bool IsDownloadAsAnnounced(WorkerMachine& machine, const ManifestEntry& entry, const CString& path)
{
    const char* size = SizeOutcome(machine, entry, path);
    // Example: a SIZE that differs gives "not tested" here, which fails Passes, so the file is
    // never hashed and the download is refused.
    const char* hash = Passes(size) ? HashOutcome(machine, entry, path) : "not tested";
    LogEvent("verify %s: SIZE \"%s\" %s, SHA256 %s", entry.fileName.GetString(), entry.size.GetString(), size,
             hash);
    return Passes(size) && Passes(hash);
}

// Why an entry is fetched or not, for the run log.
const char* EntryDecisionText(EntryDecision decision, const ManifestEntry& entry)
{
    switch (decision) {
    case EntryDecision::Skip: return "skipped, the installed file has this VERSION";
    case EntryDecision::Refuse: return "refused, FILENAME is empty or leaves the program folder";
    case EntryDecision::Fetch: break;
    }
    // Only the Fetch case reaches here; its log text depends on whether the entry gave a VERSION.
    return entry.version.IsEmpty() ? "fetched, no VERSION given" : "fetched, the installed file's version differs";
}

FetchEnd FetchEntry(WorkerRun& worker, const ManifestEntry& entry)
{
    const WorkerServices& services = worker.services;
    const UpdateRunState& state = worker.job.state;
    ShowStatus(worker, kDownloadingStatus, entry.fileName);
    services.window.PumpMessages();

    CString downloadName;
    // Example: update folder "upd" and FILENAME "a.dll" give "upd\a.dll.tmp".
    downloadName.Format("%s\\%s.tmp", worker.run.updateFolder.GetString(), entry.fileName.GetString());
    const DownloadReport download = services.machine.Download(downloadName, entry.url, worker.job.cancel);
    // Checked before the download's result, so a cancelled download is never reported as a failed
    // one.
    if (worker.job.cancel.IsRaised()) return FetchEnd::Cancelled;
    // A body that ended on a failed read, or before (or past) its announced
    // length, is a failed download, whether or not the entry gives a SIZE.
    if (download.received < 1 || download.bodyIncomplete) {
        worker.run.Fail(kDownloadFailed);
        return FetchEnd::Failed;
    }
    if (!IsDownloadAsAnnounced(services.machine, entry, downloadName)) {
        worker.run.Fail(kDownloadIncorrect);
        return FetchEnd::Failed;
    }

    ShowStatus(worker, kInstallingStatus, entry.fileName);
    services.window.PumpMessages();
    // The record's source is still the .tmp file; the install steps read it from there, and its
    // destPath is the program folder joined with FILENAME.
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
    // Entries are the component element's children in document order; a null child is passed over.
    for (int i = 0; i < component.GetChildCount(); ++i) {
        if (worker.job.cancel.IsRaised()) return PhaseEnd::Cancelled;
        const CXML* element = component.GetChild(i);
        if (element == nullptr) continue;
        const ManifestEntry entry = ReadEntry(*element, host.LeadBytes());
        const EntryDecision decision = DecideEntry(entry, worker.job.state.m_strAppDir, host);
        LogEvent("entry %s (URL %s, VERSION \"%s\"): %s", entry.fileName.GetString(), entry.url.GetString(),
                 entry.version.GetString(), EntryDecisionText(decision, entry));
        if (decision == EntryDecision::Skip) continue;
        // A name that would lead outside the program folder is fetched from
        // nowhere and written nowhere.
        if (decision == EntryDecision::Refuse) {
            worker.run.Fail(kDownloadFailed);
            // Returns Done, not a separate failure value; the failed run state tells the caller,
            // and RunDownloadPhase moves on to the next component.
            return PhaseEnd::Done;
        }
        const FetchEnd end = FetchEntry(worker, entry);
        if (end == FetchEnd::Cancelled) return PhaseEnd::Cancelled;
        // A failed fetch stops this component's later entries, and run.failed stays set for the
        // install phase.
        if (end == FetchEnd::Failed) return PhaseEnd::Done;
    }
    return PhaseEnd::Done;
}

bool PassesEntryFilter(const UpdateRunState& state, const CString& componentName, LeadBytePredicate leadBytes)
{
    // An empty filter passes every component; otherwise the name must contain the filter, checked
    // with the code page's lead bytes so that multibyte characters are matched as whole
    // characters.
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
        // An up-to-date component is passed over without a log line.
        if (!IsComponentOutOfDate(component, state.m_strAppDir, host)) continue;
        if (!PassesEntryFilter(state, component.name, host.LeadBytes())) {
            LogEvent("component %s: left for the next run, the updater comes first", component.name.GetString());
            continue;
        }
        if (DownloadComponent(worker, *element) == PhaseEnd::Cancelled) return PhaseEnd::Cancelled;
    }
    return PhaseEnd::Done;
}
