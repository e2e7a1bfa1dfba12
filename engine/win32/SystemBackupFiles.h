// The install phase's backups and journal on Windows: renames within the
// program folder's volume, and a journal flushed to the disk line by line.
#pragma once

#include "engine/BackupFiles.h"

// Settles every install journal in the program folder's update folder
// (see SettleInstallJournals).
void SettleInstallJournalsIn(const CString& appDir);

class SystemBackupFiles : public BackupFiles {
public:
    MoveResult MoveAside(const CString& path, const CString& newPath) override;
    BackResult MoveBack(const CString& from, const CString& to) override;
    bool Exists(const CString& path) override;
    bool Delete(const CString& path) override;
    bool CreateRunFolder(const CString& parent, CString& folder) override;
    bool RemoveFolder(const CString& folder) override;
    std::vector<CString> FoldersHolding(const CString& parent, const CString& fileName) override;
    bool AppendThrough(const CString& path, const std::string& text) override;
    bool ReadAll(const CString& path, std::string& text) override;
};
