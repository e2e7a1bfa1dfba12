#include "engine/InstallSteps.h"

#include <optional>
#include <string>

#include "engine/OutOfDate.h"
#include "engine/InstallTransaction.h"
#include "engine/UpdateBatch.h"
#include "engine/WorkerTexts.h"

namespace {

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
    // The archive goes at the close, and so does the item unless a COPY
    // takes it away first: nothing unpacked stays in the update folder.
    state.m_listFilesToDelete.AddTail(entry.sourcePath);
    state.m_listFilesToDelete.AddTail(unpackedPath);
    entry.sourcePath = unpackedPath;
    entryState.unpacked = true;
    return StepOutcome::Continue;
}

// In use: the move is left for the next Windows start as one operation, so
// no deletion of the installed file can stand without its replacement. It
// names a staged copy of its own: a later run's download or unpack of the
// same name can never change what that start installs. Under a transaction
// the move is only collected here and scheduled at its commit.
StepOutcome LeaveForNextStart(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run,
                              UpdateRunState& state, InstallSystem& system)
{
    entryState.inPlace = false;
    run.restartNeeded = TRUE;
    InstallSystem::StagedFile staged;
    if (!system.StageFile(entry.sourcePath, run.updateFolder, staged)) return Fail(run, kReplaceFailed);
    entry.sourcePath = staged.path;
    if (run.transaction != nullptr) {
        return run.transaction->Collect(staged, entry.destPath) ? StepOutcome::Continue : Fail(run, kReplaceFailed);
    }
    if (!system.ReplaceAtNextStart(staged, entry.destPath)) {
        state.m_listFilesToDelete.AddTail(staged.path);
        return Fail(run, kReplaceFailed);
    }
    return StepOutcome::Continue;
}

// A file that cannot even be moved aside is in use: it waits for the next
// start as one that cannot be replaced.
StepOutcome ReplaceInstalledFile(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run,
                                 UpdateRunState& state, InstallSystem& system)
{
    InstallTransaction* transaction = run.transaction;
    if (transaction != nullptr) {
        switch (transaction->BackUp(entry.destPath)) {
        case InstallTransaction::BackupResult::Ready: break;
        case InstallTransaction::BackupResult::InUse: return LeaveForNextStart(entry, entryState, run, state, system);
        case InstallTransaction::BackupResult::Failed: return Fail(run, kReplaceFailed);
        }
    }
    switch (system.ReplaceNow(entry.sourcePath, entry.destPath)) {
    case InstallSystem::ReplaceResult::Replaced: return StepOutcome::Continue;
    case InstallSystem::ReplaceResult::Refused: return Fail(run, kReplaceFailed);
    case InstallSystem::ReplaceResult::NotReplaced: break;
    }
    // Until the next start the installed file stays as it was.
    if (transaction != nullptr && !transaction->PutBack(entry.destPath)) return Fail(run, kReplaceFailed);
    return LeaveForNextStart(entry, entryState, run, state, system);
}

// A program that starts may rely on what the run changed so far: those
// changes are kept, also when a later step fails. Its signature is checked
// first, so a program refused before it starts keeps nothing.
bool KeepChangesBeforeStart(const CString& program, InstallRun& run, UpdateRunState& state, InstallSystem& system)
{
    if (run.transaction == nullptr) return true;
    return system.IsTrustedProgram(program) && run.transaction->KeepChanges(system, state.m_listFilesToDelete);
}

// The running updater cannot replace its own file: update.bat does it once
// this process has ended, then starts the new one. The batch takes the new
// updater from a staging folder, where nothing else of the run or the
// dialog's close touches it.
StepOutcome HandOverSelfReplacement(UpdateEntry& entry, EntryInstallState& entryState, InstallRun& run,
                                    UpdateRunState& state, InstallSystem& system)
{
    if (!system.IsTrustedProgram(entry.sourcePath)) return Fail(run, kReplaceFailed);
    UpdateBatchValues values{entry.sourcePath, run.updateFolder, entry.destPath,
                             state.m_strAppPath, state.m_strProduct, state.m_strProgram};
    // The staged names add only the folder's digits: values that stand in
    // the batch now stand there after staging too.
    if (!BuildUpdateBatch(values)) return ReplaceInstalledFile(entry, entryState, run, state, system);
    InstallSystem::StagedFile staged;
    if (!system.StageFile(entry.sourcePath, run.updateFolder, staged)) return Fail(run, kReplaceFailed);
    entry.sourcePath = staged.path;
    values.sourcePath = staged.path;
    values.sourceFolder = staged.folder;
    std::optional<std::string> batch = BuildUpdateBatch(values);
    const CString batchPath = JoinPath(run.updateFolder, "update.bat");
    if (!batch || !system.WriteNewFile(batchPath, *batch)) {
        return ReplaceInstalledFile(entry, entryState, run, state, system);
    }
    system.OpenWithShell(batchPath);
    state.m_bRestartNeeded = FALSE;
    return StepOutcome::HandedOver;
}

}  // namespace

StepOutcome PerformInstallStep(const CString& action, UpdateEntry& entry, EntryInstallState& entryState,
                               InstallRun& run, UpdateRunState& state, InstallSystem& system)
{
    if (action == "UNCOMPRESS") return Uncompress(entry, entryState, run, state, system);
    if (action == "COPY") {
        return state.m_bSelfUpdate ? HandOverSelfReplacement(entry, entryState, run, state, system)
                                   : ReplaceInstalledFile(entry, entryState, run, state, system);
    }
    // The new file is not in place yet: nothing may run or delete around it.
    if (!entryState.inPlace) return StepOutcome::Continue;
    if (action == "SRCRUN") {
        // The update folder holds whatever downloads and unpacks put there:
        // the program runs from a private copy, so none of it loads with it.
        if (!KeepChangesBeforeStart(entry.sourcePath, run, state, system) ||
            !system.RunTrustedCopyAndWait(entry.sourcePath, run.updateFolder)) {
            return Fail(run, kInstallFailed);
        }
        state.m_listFilesToDelete.AddTail(entry.sourcePath);
        return StepOutcome::Continue;
    }
    // The installed program runs where it is installed, beside the files
    // COPY checked into the program folder.
    if (action == "DESTRUN") {
        if (!KeepChangesBeforeStart(entry.destPath, run, state, system) ||
            !system.RunTrustedProgramAndWait(entry.destPath)) {
            return Fail(run, kInstallFailed);
        }
        return StepOutcome::Continue;
    }
    if (action == "SRCDELETE") state.m_listFilesToDelete.AddTail(entry.sourcePath);
    if (action == "DESTDELETE") {
        // An installed file goes only with the changes it belongs to.
        if (run.transaction != nullptr) {
            run.transaction->DeleteWhenKept(entry.destPath);
        } else {
            state.m_listFilesToDelete.AddTail(entry.destPath);
        }
    }
    return StepOutcome::Continue;
}
