// Files in memory for the install phase's backups, journal and steps: one
// map of paths to contents that both the backups and the install machine
// work on, with files in use, failures to order, the moves left for the next
// Windows start, and a hook after every change (to stop the run there).
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/BackupFiles.h"
#include "engine/InstallSystem.h"
#include "engine/OutOfDate.h"

struct FakeDisk {
    std::map<std::string, std::string> files;  // path: content
    std::set<std::string> folders;
    std::vector<std::pair<std::string, std::string>> nextStart;  // staged file, installed file

    // The next Windows start: each move whose staged file is there.
    void StartWindows()
    {
        for (const auto& [staged, dest] : nextStart) {
            const auto file = files.find(staged);
            if (file == files.end()) continue;
            files[dest] = file->second;
            files.erase(staged);
        }
        nextStart.clear();
    }
    // The files directly or deeper below folder.
    std::map<std::string, std::string> Below(const std::string& folder) const
    {
        std::map<std::string, std::string> found;
        for (const auto& [path, content] : files) {
            if (path.compare(0, folder.size() + 1, folder + "\\") == 0) found[path] = content;
        }
        return found;
    }
};

class FakeFileSystem : public BackupFiles {
public:
    FakeDisk disk;
    std::set<std::string> inUse;         // can be neither moved nor deleted
    std::set<std::string> unmovable;     // moving aside fails for another reason
    int journalWritesLeft = -1;          // when 0 or more: the writes that still succeed
    std::function<void()> afterChange;   // after every change to the disk

    MoveResult MoveAside(const CString& path, const CString& newPath) override
    {
        if (!disk.files.count(path.Bytes())) return MoveResult::Missing;
        if (inUse.count(path.Bytes())) return MoveResult::InUse;
        if (unmovable.count(path.Bytes()) || disk.files.count(newPath.Bytes())) return MoveResult::Failed;
        Move(path.Bytes(), newPath.Bytes());
        return MoveResult::Moved;
    }
    BackResult MoveBack(const CString& from, const CString& to) override
    {
        if (!disk.files.count(from.Bytes())) return BackResult::Missing;
        if (inUse.count(to.Bytes())) return BackResult::Failed;
        Move(from.Bytes(), to.Bytes());
        return BackResult::Moved;
    }
    bool Exists(const CString& path) override { return disk.files.count(path.Bytes()) != 0; }
    bool Delete(const CString& path) override
    {
        if (inUse.count(path.Bytes())) return false;
        if (disk.files.erase(path.Bytes())) Changed();
        return true;
    }
    bool CreateRunFolder(const CString& parent, CString& folder) override
    {
        folder.Format("%s\\run%d", parent.GetString(), ++m_foldersMade);
        disk.folders.insert(folder.Bytes());
        Changed();
        return true;
    }
    bool RemoveFolder(const CString& folder) override
    {
        if (!disk.Below(folder.Bytes()).empty()) return false;
        if (disk.folders.erase(folder.Bytes())) Changed();
        return true;
    }
    std::vector<CString> FoldersHolding(const CString& parent, const CString& fileName) override
    {
        std::vector<CString> found;
        for (const std::string& folder : disk.folders) {
            const bool under = folder.compare(0, parent.Bytes().size() + 1, parent.Bytes() + "\\") == 0;
            if (under && disk.files.count(JoinPath(folder.c_str(), fileName).Bytes())) found.push_back(folder.c_str());
        }
        return found;
    }
    bool AppendThrough(const CString& path, const std::string& text) override
    {
        if (journalWritesLeft == 0) return false;
        if (journalWritesLeft > 0) --journalWritesLeft;
        disk.files[path.Bytes()] += text;
        Changed();
        return true;
    }
    bool ReadAll(const CString& path, std::string& text) override
    {
        const auto file = disk.files.find(path.Bytes());
        if (file == disk.files.end()) return false;
        text = file->second;
        return true;
    }

    void Move(const std::string& from, const std::string& to)
    {
        disk.files[to] = disk.files[from];
        disk.files.erase(from);
        Changed();
    }
    void Changed()
    {
        if (afterChange) afterChange();
    }

private:
    int m_foldersMade = 0;
};

// The install steps' machine over the same disk. An archive unpacks into
// "<name>.item" unless its content is "broken"; programs run when trusted.
class FakeDiskInstall : public InstallSystem {
public:
    explicit FakeDiskInstall(FakeFileSystem& fs) : m_fs(fs) {}

    std::set<std::string> untrusted;       // programs and images refused by signature
    int schedulingsLeft = -1;              // when 0 or more: the schedulings that still succeed
    std::vector<std::string> programsRun;

    bool UnpackFirstItem(const CString& archivePath, const CString&, CString& unpackedPath) override
    {
        const auto archive = m_fs.disk.files.find(archivePath.Bytes());
        if (archive == m_fs.disk.files.end() || archive->second == "broken") return false;
        unpackedPath = (archivePath.Bytes() + ".item").c_str();
        m_fs.disk.files[unpackedPath.Bytes()] = "item of " + archive->second;
        m_fs.Changed();
        return true;
    }
    ReplaceResult ReplaceNow(const CString& source, const CString& dest) override
    {
        if (untrusted.count(source.Bytes()) || !m_fs.disk.files.count(source.Bytes())) return ReplaceResult::Refused;
        if (m_fs.inUse.count(dest.Bytes())) return ReplaceResult::NotReplaced;
        m_fs.Move(source.Bytes(), dest.Bytes());
        return ReplaceResult::Replaced;
    }
    bool StageFile(const CString& source, const CString& parent, StagedFile& staged) override
    {
        if (!m_fs.disk.files.count(source.Bytes())) return false;
        staged.folder.Format("%s\\staged%d", parent.GetString(), ++m_staged);
        const std::string& path = source.Bytes();
        staged.path = JoinPath(staged.folder, path.substr(path.rfind('\\') + 1).c_str());
        m_fs.disk.folders.insert(staged.folder.Bytes());
        m_fs.Move(source.Bytes(), staged.path.Bytes());
        return true;
    }
    bool ReplaceAtNextStart(const StagedFile& source, const CString& dest) override
    {
        if (schedulingsLeft == 0 || untrusted.count(source.path.Bytes())) return false;
        if (schedulingsLeft > 0) --schedulingsLeft;
        m_fs.disk.nextStart.emplace_back(source.path.Bytes(), dest.Bytes());
        m_fs.Changed();
        return true;
    }
    bool IsTrustedProgram(const CString& path) override
    {
        return m_fs.disk.files.count(path.Bytes()) && !untrusted.count(path.Bytes());
    }
    bool RunTrustedProgramAndWait(const CString& path) override { return Run(path); }
    bool RunTrustedCopyAndWait(const CString& path, const CString&) override { return Run(path); }
    bool WriteNewFile(const CString& path, const std::string& bytes) override
    {
        m_fs.disk.files[path.Bytes()] = bytes;
        m_fs.Changed();
        return true;
    }
    void OpenWithShell(const CString&) override {}

private:
    bool Run(const CString& path)
    {
        if (!IsTrustedProgram(path)) return false;
        programsRun.push_back(path.Bytes());
        return true;
    }

    FakeFileSystem& m_fs;
    int m_staged = 0;
};
