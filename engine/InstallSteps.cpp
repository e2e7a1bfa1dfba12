#include "engine/InstallSteps.h"

#include <optional>
#include <string>

#include "engine/OutOfDate.h"
#include "engine/UpdateBatch.h"

namespace {

const char kReplaceFailed[] = "파일을 교체할 수 없습니다. 업데이트를 중단합니다.";
const char kInstallFailed[] = "설치를 수행할 수 없습니다.\n파일이 잘못되었거나, 시스템 이상입니다.";

StepOutcome Fail(InstallRun& run, const char* text)
{
    run.Fail(text);
    return StepOutcome::Failed;
}

// A failed unpack leaves the archive as the entry's source; reporting it keeps
// a following COPY from installing the archive itself. Once unpacked, the
// source is the item and there is no archive left to open.
StepOutcome Uncompress(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run, UpdateRunState& state,
                       InstallSystem& system)
{
    if (entryState.unpacked) return StepOutcome::Continue;
    CString unpackedPath;
    if (!system.UnpackFirstItem(entry.sourcePath, run.updateFolder, unpackedPath)) return Fail(run, kInstallFailed);
    state.m_listFilesToDelete.AddTail(entry.sourcePath);
    entry.sourcePath = unpackedPath;
    entryState.unpacked = true;
    return StepOutcome::Continue;
}

// In use: the move is left for the next Windows start as one operation, so
// no deletion of the installed file can stand without its replacement.
StepOutcome ReplaceInstalledFile(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run,
                                 InstallSystem& system)
{
    switch (system.ReplaceNow(entry.sourcePath, entry.destPath)) {
    case InstallSystem::ReplaceResult::Replaced: return StepOutcome::Continue;
    case InstallSystem::ReplaceResult::Refused: return Fail(run, kReplaceFailed);
    case InstallSystem::ReplaceResult::NotReplaced: break;
    }
    entryState.inPlace = false;
    run.restartNeeded = TRUE;
    if (!system.ReplaceAtNextStart(entry.sourcePath, entry.destPath)) return Fail(run, kReplaceFailed);
    return StepOutcome::Continue;
}

// The running updater cannot replace its own file: update.bat does it once
// this process has ended, then starts the new one.
StepOutcome HandOverSelfReplacement(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run,
                                    UpdateRunState& state, InstallSystem& system)
{
    if (!system.IsTrustedProgram(entry.sourcePath)) return Fail(run, kReplaceFailed);
    std::optional<std::string> batch = BuildUpdateBatch(entry.sourcePath, entry.destPath, state.m_strAppPath,
                                                        state.m_strProduct, state.m_strProgram);
    const CString batchPath = JoinPath(run.updateFolder, "update.bat");
    if (!batch || !system.WriteNewFile(batchPath, *batch)) {
        return ReplaceInstalledFile(entry, entryState, run, system);
    }
    system.OpenWithShell(batchPath);
    state.m_bRestartNeeded = FALSE;
    return StepOutcome::HandedOver;
}

StepOutcome Run(const CString& path, InstallRun& run, InstallSystem& system)
{
    return system.RunTrustedProgramAndWait(path) ? StepOutcome::Continue : Fail(run, kInstallFailed);
}

}  // namespace

StepOutcome PerformInstallStep(const CString& action, UpdateEntry& entry, EntryInstallState& entryState,
                               InstallRun& run, UpdateRunState& state, InstallSystem& system)
{
    if (action == "UNCOMPRESS") return Uncompress(entry, entryState, run, state, system);
    if (action == "COPY") {
        return state.m_bSelfUpdate ? HandOverSelfReplacement(entry, entryState, run, state, system)
                                   : ReplaceInstalledFile(entry, entryState, run, system);
    }
    // The new file is not in place yet: nothing may run or delete around it.
    if (!entryState.inPlace) return StepOutcome::Continue;
    if (action == "SRCRUN") {
        StepOutcome outcome = Run(entry.sourcePath, run, system);
        if (outcome == StepOutcome::Continue) state.m_listFilesToDelete.AddTail(entry.sourcePath);
        return outcome;
    }
    if (action == "DESTRUN") return Run(entry.destPath, run, system);
    if (action == "SRCDELETE") state.m_listFilesToDelete.AddTail(entry.sourcePath);
    if (action == "DESTDELETE") state.m_listFilesToDelete.AddTail(entry.destPath);
    return StepOutcome::Continue;
}
