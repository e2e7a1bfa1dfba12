// pending_replace_probe SOURCE DEST TAKEN_SOURCE TAKEN_DEST: first an install
// phase whose replacement of TAKEN_DEST (held open) is scheduled and then
// taken back, because the next one (an unsigned program image, this probe's
// own copy) cannot be scheduled; then, as before, holds DEST open without
// sharing, as a running program holds its file, and asks SystemInstall to
// replace it: at once must fail; staged beside SOURCE, at the next start
// must be recorded. Exit code 0 when all went so; next-start-check then
// restarts Wine and looks at DEST, TAKEN_DEST and SOURCE's folder: the taken
// back move comes first and finds no file, and Windows goes on with the rest.
#include <windows.h>

#include <cstdio>

#include <memory>

#include "PendingRenames.h"
#include "engine/InstallTransaction.h"
#include "engine/OutOfDate.h"
#include "engine/win32/SystemBackupFiles.h"
#include "engine/win32/SystemInstall.h"
#include "framework/win32/ScopedHandle.h"
#include "host/PathFolder.h"
#include "host/win32/ProcessCodePage.h"

namespace {

std::unique_ptr<UpdateEntry> CopyEntry(const CString& source, const CString& dest)
{
    auto entry = std::make_unique<UpdateEntry>();
    entry->sourcePath = source;
    entry->destPath = dest;
    entry->actions.AddTail("COPY");
    return entry;
}

// A phase that collects two replacements and fails to schedule the second:
// the first, scheduled already, must be taken back.
bool ScheduleAndTakeBack(const char* programPath, const CString& source, const CString& dest)
{
    const CString updateFolder = FolderOfPath(source, IsProcessLeadByte);
    const CString refused = JoinPath(updateFolder, "unsigned.exe");
    if (!::CopyFileA(programPath, refused, FALSE)) return false;
    const CString refusedDest = JoinPath(FolderOfPath(dest, IsProcessLeadByte), "unsigned.exe");
    ScopedFileHandle held(
        ::CreateFileA(dest, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    SystemInstall system(true);
    SystemBackupFiles backups;
    InstallTransaction transaction(backups, JournalPlaces{FolderOfPath(dest, IsProcessLeadByte), updateFolder});
    UpdateEntryList entries;
    entries.AddTail(CopyEntry(source, dest));
    entries.AddTail(CopyEntry(refused, refusedDest));
    InstallSystem::StagedFile first, second;
    CStringList toDelete;
    const bool collected = held && transaction.Begin(entries) &&
                           transaction.BackUp(dest) == InstallTransaction::BackupResult::InUse &&
                           system.StageFile(source, updateFolder, first) && transaction.Collect(first, dest) &&
                           transaction.BackUp(refusedDest) == InstallTransaction::BackupResult::Ready &&
                           system.StageFile(refused, updateFolder, second) &&
                           transaction.Collect(second, refusedDest);
    if (!collected || transaction.Commit(system, toDelete)) return false;
    const bool scheduled = HasPendingReplacement(first.path.GetString(), dest.GetString());
    transaction.RollBack();
    return scheduled && ::GetFileAttributesA(first.path) == INVALID_FILE_ATTRIBUTES;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: pending_replace_probe SOURCE DEST TAKEN_SOURCE TAKEN_DEST\n");
        return 2;
    }
    if (!ScheduleAndTakeBack(argv[0], argv[3], argv[4])) {
        std::fprintf(stderr, "pending_replace_probe: the scheduled replacement was not taken back\n");
        return 1;
    }
    ScopedFileHandle held(
        ::CreateFileA(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!held) {
        std::fprintf(stderr, "pending_replace_probe: cannot hold %s\n", argv[2]);
        return 1;
    }
    SystemInstall system(true);
    if (system.ReplaceNow(argv[1], argv[2]) != InstallSystem::ReplaceResult::NotReplaced) {
        std::fprintf(stderr, "pending_replace_probe: a file in use was replaced at once\n");
        return 1;
    }
    InstallSystem::StagedFile staged;
    if (!system.StageFile(argv[1], FolderOfPath(argv[1], IsProcessLeadByte), staged) ||
        !system.ReplaceAtNextStart(staged, argv[2]) || !HasPendingReplacement(staged.path.GetString(), argv[2])) {
        std::fprintf(stderr, "pending_replace_probe: the replacement was not recorded for the next start\n");
        return 1;
    }
    return 0;
}
