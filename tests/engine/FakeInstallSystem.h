// An install machine that records every call and answers as told.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/InstallSystem.h"
#include "engine/OutOfDate.h"

// Each override first appends its call to calls, then answers from the public fields, so a test
// sets the answers, runs the code and compares calls with the expected list.
class FakeInstallSystem : public InstallSystem {
public:
    // Answers; ReplaceNow takes them in turn, then answers Replaced.
    bool unpacks = true;
    CString unpackedPath;
    std::deque<ReplaceResult> replaceResults;
    bool stages = true;
    bool schedules = true;
    bool trusts = true;
    bool runs = true;
    bool writes = true;

    // "Name arg arg", one per call, in order.
    std::vector<std::string> calls;
    // Holds the bytes of the last successful WriteNewFile; a failing write leaves the earlier
    // value.
    std::string writtenBytes;

    bool UnpackFirstItem(const CString& archivePath, const CString& folder, CString& path) override
    {
        Record("Unpack", archivePath, folder);
        // path is written only on success, so a caller sees its old value when unpacking fails.
        if (unpacks) path = unpackedPath;
        return unpacks;
    }
    ReplaceResult ReplaceNow(const CString& source, const CString& dest) override
    {
        Record("ReplaceNow", source, dest);
        if (replaceResults.empty()) return ReplaceResult::Replaced;
        ReplaceResult result = replaceResults.front();
        replaceResults.pop_front();
        return result;
    }
    // Staged as "<folder>\\staged\\<the source's name>".
    bool StageFile(const CString& source, const CString& parent, StagedFile& staged) override
    {
        Record("Stage", source, parent);
        if (!stages) return false;
        const std::string path = source.GetString();
        staged.folder = JoinPath(parent, "staged");
        // rfind gives npos when there is no backslash, and npos + 1 wraps to 0, keeping the whole
        // name; e.g. P\\Update\\a.exe.tmp under P\\Update becomes P\\Update\\staged\\a.exe.tmp.
        staged.path = JoinPath(staged.folder, path.substr(path.rfind('\\') + 1).c_str());
        return true;
    }
    bool ReplaceAtNextStart(const StagedFile& source, const CString& dest) override
    {
        // Records the staged path, not the original source, so tests see which file the next start
        // moves.
        Record("ReplaceAtNextStart", source.path, dest);
        return schedules;
    }
    bool IsTrustedProgram(const CString& path) override
    {
        Record("IsTrusted", path);
        return trusts;
    }
    bool RunTrustedProgramAndWait(const CString& path) override
    {
        Record("Run", path);
        return runs;
    }
    bool RunTrustedCopyAndWait(const CString& path, const CString& folder) override
    {
        Record("RunCopy", path, folder);
        return runs;
    }
    bool WriteNewFile(const CString& path, const std::string& bytes) override
    {
        Record("Write", path);
        if (writes) writtenBytes = bytes;
        return writes;
    }
    void OpenWithShell(const CString& path) override { Record("Open", path); }

private:
    void Record(const char* name, const CString& first, const CString& second = CString())
    {
        std::string call = std::string(name) + " " + first.GetString();
        // An empty second argument is left out, so one-argument calls read as "Name arg"; an empty
        // value passed second looks the same as none.
        if (!second.IsEmpty()) call += std::string(" ") + second.GetString();
        calls.push_back(call);
    }
};
