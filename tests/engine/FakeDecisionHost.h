// A machine for the decision tests: code page 949, installed versions by
// full path, and the text of update.cfg. It notes what was asked.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/DecisionHost.h"
#include "tests/host/LeadByteRules.h"

inline constexpr char kAppDir[] = "C:\\Quillario";

class FakeDecisionHost : public DecisionHost {
public:
    LeadBytePredicate LeadBytes() const override { return IsKoreanLeadByte; }

    CString GetFileVersionText(const char* path) const override
    {
        probedPaths.push_back(path);
        auto found = versions.find(path);
        return found == versions.end() ? CString() : CString(found->second);
    }

    CString ReadUpdateRecord(const char* folder) const override
    {
        recordFolders.push_back(folder);
        return CString(record);
    }

    // Installs a file with that version under kAppDir.
    void Install(const std::string& name, const std::string& version)
    {
        versions[std::string(kAppDir) + "\\" + name] = version;
    }

    std::map<std::string, std::string> versions;
    std::string record;
    mutable std::vector<std::string> probedPaths;
    mutable std::vector<std::string> recordFolders;
};
