// What the install phase's backups and journal ask of the machine. The
// Windows program answers with Win32 file calls; tests with a fake.
#pragma once

#include <string>
#include <vector>

#include "framework/Text.h"

class BackupFiles {
public:
    virtual ~BackupFiles() = default;

    enum class MoveResult {
        Moved,    // path now stands at newPath
        Missing,  // there is no file at path
        InUse,    // path is in use and cannot be moved now
        Failed,   // any other failure; nothing moved
    };
    // Renames path to newPath on the same volume, never over an existing file.
    virtual MoveResult MoveAside(const CString& path, const CString& newPath) = 0;
    enum class BackResult {
        Moved,    // from now stands at to
        Missing,  // there is no file at from: nothing to move
        Failed,   // any other failure; nothing moved
    };
    // Moves from over to, replacing what stands there.
    virtual BackResult MoveBack(const CString& from, const CString& to) = 0;
    virtual bool Exists(const CString& path) = 0;
    // True when no file stands at path afterwards (also when none stood there).
    virtual bool Delete(const CString& path) = 0;

    // A new folder under parent, named by chance.
    virtual bool CreateRunFolder(const CString& parent, CString& folder) = 0;
    // Removes an empty folder; true when it is gone.
    virtual bool RemoveFolder(const CString& folder) = 0;
    // The folders directly under parent that hold a file named fileName.
    virtual std::vector<CString> FoldersHolding(const CString& parent, const CString& fileName) = 0;

    // Appends text to the file (made when missing) and returns only once it
    // is on the disk.
    virtual bool AppendThrough(const CString& path, const std::string& text) = 0;
    virtual bool ReadAll(const CString& path, std::string& text) = 0;
};
