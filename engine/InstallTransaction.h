// All or nothing for the install phase: every installed file a COPY changes
// is first moved aside into a backup folder of the run, under a journal on
// the disk; replacements that must wait for the next Windows start are only
// collected, and scheduled when the phase has gone through. A failed or
// stopped phase is put back as it was; a run ended by a kill or a power loss
// is put back at the next start (SettleInstallJournals). The backups of a
// phase that went through are deleted at the dialog's close the same way.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/BackupFiles.h"
#include "engine/InstallJournal.h"
#include "engine/InstallSystem.h"
#include "engine/UpdateRunState.h"
#include "framework/Lists.h"

class InstallTransaction {
public:
    InstallTransaction(BackupFiles& files, const JournalPlaces& places);
    InstallTransaction(const InstallTransaction&) = delete;
    InstallTransaction& operator=(const InstallTransaction&) = delete;

    // Plans a backup for every COPY of entries, in order, and puts the plan
    // on the disk. False: nothing may be changed.
    bool Begin(const UpdateEntryList& entries);

    enum class BackupResult { Ready, InUse, Failed };
    // Before the next planned COPY over dest changes it: moves the installed
    // file aside (Ready also when there was none).
    BackupResult BackUp(const CString& dest);
    // The COPY could not go ahead now after all: the file moved aside by the
    // last BackUp returns to dest.
    bool PutBack(const CString& dest);
    // A replacement for the next start, scheduled only at a commit.
    bool Collect(const InstallSystem::StagedFile& staged, const CString& dest);
    // An installed file to delete at the close once the changes before it are kept.
    void DeleteWhenKept(const CString& path);

    // A program is about to start and may rely on what has changed: the
    // collected replacements are scheduled and everything so far is kept.
    // False when a scheduling or the journal failed; the phase must fail.
    bool KeepChanges(InstallSystem& system, CStringList& filesToDelete);
    // The phase went through: the same, and nothing is undone any more.
    bool Commit(InstallSystem& system, CStringList& filesToDelete);
    // Ends a phase that did not go through: undoes every change not kept,
    // newest first, and takes back the replacements scheduled since; then
    // deletes the backups and the journal. Whatever cannot be undone or
    // deleted now is left with the journal for the next start.
    void RollBack();

    // Replacements kept for the next start (scheduled before a program ran).
    bool KeepsScheduled() const { return m_keptScheduled; }

private:
    struct Collected {
        InstallSystem::StagedFile staged;
        CString dest;
    };
    bool Write(const JournalRecord& record);
    bool Keep(InstallSystem& system, CStringList& filesToDelete, const JournalRecord& mark);

    BackupFiles& m_files;
    JournalPlaces m_places;
    CString m_folder;
    CString m_journal;
    std::vector<JournalRecord> m_records;
    std::vector<std::size_t> m_plan;  // indexes of m_records' B lines, in plan order
    std::size_t m_nextPlanned = 0;    // the planned COPYs begun
    std::vector<Collected> m_collected;
    CStringList m_deletions;
    bool m_keptScheduled = false;
};

// Every journal under places.updateFolder: a phase that went through loses
// its backups and journal (at the dialog's close, or at the next start for
// a backup still in use then); one that did not, ended by a kill or a power
// loss, is first put back. Silent but for the run log. False while a
// journal still holds changes not undone (a file in use, a journal that
// cannot be read whole): no new install may begin over them, or a later
// settling would put those old files back over the new ones.
bool SettleInstallJournals(BackupFiles& files, const JournalPlaces& places);
