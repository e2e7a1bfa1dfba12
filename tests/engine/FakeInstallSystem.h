// An install machine that records every call and answers as told.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/InstallSystem.h"

class FakeInstallSystem : public InstallSystem {
public:
    // Answers; ReplaceNow takes them in turn, then answers Replaced.
    bool unpacks = true;
    CString unpackedPath;
    std::deque<ReplaceResult> replaceResults;
    bool schedules = true;
    bool trusts = true;
    bool runs = true;
    bool writes = true;

    // "Name arg arg", one per call, in order.
    std::vector<std::string> calls;
    std::string writtenBytes;

    bool UnpackFirstItem(const CString& archivePath, const CString& folder, CString& path) override
    {
        Record("Unpack", archivePath, folder);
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
    bool ReplaceAtNextStart(const CString& source, const CString& dest) override
    {
        Record("ReplaceAtNextStart", source, dest);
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
        if (!second.IsEmpty()) call += std::string(" ") + second.GetString();
        calls.push_back(call);
    }
};
