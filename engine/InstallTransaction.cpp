#include "engine/InstallTransaction.h"

#include <set>
#include <string>

#include "engine/OutOfDate.h"
#include "framework/RunLog.h"

namespace {

const char kJournalName[] = "install.journal";

// Each undo may be repeated: a run ended during a rollback is rolled back
// again at the next start, and an undo that was done already finds nothing.
bool Undo(const JournalRecord& record, BackupFiles& files)
{
    if (record.kind == JournalRecord::Kind::Staged) {
        // The pending move's source is gone, so the next start leaves the
        // installed file alone; the folder's own pending removal stays harmless.
        const bool deleted = files.Delete(record.path);
        files.RemoveFolder(record.other);
        return deleted;
    }
    // A backup is what stood there before this COPY, whatever the plan
    // found: it goes back. Only a file the COPY made where none stood goes.
    switch (files.MoveBack(record.other, record.path)) {
    case BackupFiles::BackResult::Moved: return true;
    case BackupFiles::BackResult::Missing: return !record.created || files.Delete(record.path);
    case BackupFiles::BackResult::Failed: break;
    }
    return false;
}

// Undoes what records leave undone, marks the journal done, then deletes
// the backups, the journal and the folder. Stops where a step fails, so the
// next start finds the journal and tries again. False while changes are
// left undone.
bool Settle(const std::vector<JournalRecord>& records, const CString& folder, BackupFiles& files)
{
    const CString journal = JoinPath(folder, kJournalName);
    const std::vector<JournalRecord> undo = RecordsToUndo(records);
    for (const JournalRecord& record : undo) {
        if (!Undo(record, files)) {
            LogEvent("rollback: %s could not be put back; the next start tries again", record.path.GetString());
            return false;
        }
    }
    if (!undo.empty()) {
        LogEvent("rollback: %u changes undone in %s", static_cast<unsigned>(undo.size()), folder.GetString());
        if (!files.AppendThrough(journal, JournalLine(JournalRecord{}))) return false;
    }
    for (const JournalRecord& record : records) {
        if (record.kind != JournalRecord::Kind::Backup || files.Delete(record.other)) continue;
        LogEvent("backup %s could not be deleted; the next start tries again", record.other.GetString());
        return true;
    }
    if (files.Delete(journal)) files.RemoveFolder(folder);
    return true;
}

}  // namespace

InstallTransaction::InstallTransaction(BackupFiles& files, const JournalPlaces& places)
    : m_files(files), m_places(places)
{
}

bool InstallTransaction::Begin(const UpdateEntryList& entries)
{
    if (!m_files.CreateRunFolder(m_places.updateFolder, m_folder)) return false;
    m_journal = JoinPath(m_folder, kJournalName);
    std::string plan;
    std::set<std::string> planned;
    for (const auto& entry : entries) {
        for (const CString& action : entry->actions) {
            if (action != "COPY") continue;
            CString backup;
            backup.Format("%s\\%u", m_folder.GetString(), static_cast<unsigned>(m_plan.size() + 1));
            // Created: nothing stood there, and no earlier COPY of this run makes it.
            const bool created = planned.insert(entry->destPath.Bytes()).second && !m_files.Exists(entry->destPath);
            m_plan.push_back(m_records.size());
            m_records.push_back(JournalRecord{JournalRecord::Kind::Backup, entry->destPath, backup, created, 0});
            plan += JournalLine(m_records.back());
        }
    }
    // One write for the whole plan: a change begins only once all of it is on the disk.
    return plan.empty() || m_files.AppendThrough(m_journal, plan);
}

InstallTransaction::BackupResult InstallTransaction::BackUp(const CString& dest)
{
    while (m_nextPlanned < m_plan.size() && m_records[m_plan[m_nextPlanned]].path != dest) ++m_nextPlanned;
    if (m_nextPlanned == m_plan.size()) return BackupResult::Failed;
    const JournalRecord& record = m_records[m_plan[m_nextPlanned++]];
    switch (m_files.MoveAside(dest, record.other)) {
    case BackupFiles::MoveResult::Moved:
    case BackupFiles::MoveResult::Missing: return BackupResult::Ready;
    case BackupFiles::MoveResult::InUse: return BackupResult::InUse;
    case BackupFiles::MoveResult::Failed: break;
    }
    return BackupResult::Failed;
}

bool InstallTransaction::PutBack(const CString& dest)
{
    if (m_nextPlanned == 0) return false;
    const JournalRecord& record = m_records[m_plan[m_nextPlanned - 1]];
    return record.path == dest && m_files.MoveBack(record.other, dest) != BackupFiles::BackResult::Failed;
}

bool InstallTransaction::Collect(const InstallSystem::StagedFile& staged, const CString& dest)
{
    const JournalRecord record{JournalRecord::Kind::Staged, staged.path, staged.folder, false, 0};
    if (!Write(record)) {
        Undo(record, m_files);
        return false;
    }
    m_collected.push_back(Collected{staged, dest});
    return true;
}

void InstallTransaction::DeleteWhenKept(const CString& path)
{
    m_deletions.AddTail(path);
}

bool InstallTransaction::KeepChanges(InstallSystem& system, CStringList& filesToDelete)
{
    return Keep(system, filesToDelete, JournalRecord{JournalRecord::Kind::Commit, {}, {}, false, m_nextPlanned});
}

bool InstallTransaction::Commit(InstallSystem& system, CStringList& filesToDelete)
{
    return Keep(system, filesToDelete, JournalRecord{});
}

bool InstallTransaction::Keep(InstallSystem& system, CStringList& filesToDelete, const JournalRecord& mark)
{
    for (const Collected& collected : m_collected) {
        if (!system.ReplaceAtNextStart(collected.staged, collected.dest)) return false;
    }
    if (!Write(mark)) return false;
    m_keptScheduled = m_keptScheduled || !m_collected.empty();
    m_collected.clear();
    for (const CString& path : m_deletions) filesToDelete.AddTail(path);
    m_deletions.RemoveAll();
    return true;
}

void InstallTransaction::RollBack()
{
    if (!m_folder.IsEmpty()) Settle(m_records, m_folder, m_files);
}

bool InstallTransaction::Write(const JournalRecord& record)
{
    // Only what is on the disk counts: a commit that was not written is undone.
    if (!m_files.AppendThrough(m_journal, JournalLine(record))) return false;
    m_records.push_back(record);
    return true;
}

bool SettleInstallJournals(BackupFiles& files, const JournalPlaces& places)
{
    bool settled = true;
    for (const CString& folder : files.FoldersHolding(places.updateFolder, kJournalName)) {
        std::string text;
        LogEvent("install journal found in %s", folder.GetString());
        bool refusedLine = false;
        if (!files.ReadAll(JoinPath(folder, kJournalName), text)) {
            LogEvent("install journal in %s cannot be read; left for the next start", folder.GetString());
            settled = false;
            continue;
        }
        const std::vector<JournalRecord> records = ParseJournal(text, places, &refusedLine);
        // What a refused line names might be what needs putting back:
        // settling the rest would delete its backup for good.
        if (refusedLine) {
            LogEvent("install journal in %s holds a line that cannot be read; left as it is", folder.GetString());
            settled = false;
            continue;
        }
        settled = Settle(records, folder, files) && settled;
    }
    return settled;
}
