// Everything the updater would refuse or mishandle is found here, before a
// single file of the site is written.
#pragma once

#include "tools/publish/ReleaseFile.h"

#include <string>
#include <vector>

struct PlannedEntry {
    const ReleaseEntry* source;
    std::string filename;  // FILENAME as the answer carries it (code page 949)
    std::string path;     // the file to publish
    std::string served;   // path below the release's files folder, also the URL's tail
    std::string item;     // the ZIP's one item name; empty when served as it is
    std::string version;  // programs with a version resource only
    std::string sha256;   // of the release folder's file, for the next release's comparison
};

struct PlannedComponent {
    const ReleaseComponent* source;
    std::string exename;  // EXENAME as the answer carries it (code page 949)
    std::string version;
    std::vector<PlannedEntry> entries;
};

// Texts bound for the answer are in code page 949, the updater's.
struct ReleasePlan {
    std::string date;
    std::string message;
    std::string slug;
    std::vector<PlannedComponent> components;
    std::vector<std::string> warnings;
};

struct PlanOptions {
    // Programs whose signature has no timestamp are published, with a warning
    // naming the date their signing certificate expires.
    bool allowUnstamped = false;
};

// The release's slug for its date as the answer carries it (code page 949):
// letters and digits kept, anything else '-'.
std::string ReleaseSlug(const std::string& answerDate);

// Checks the release and plans its files; false with a message naming the
// entry at the first thing to refuse. liveIndex: the live release's index
// text (empty when none), for the warnings about changed files whose
// version stayed.
bool PlanRelease(const Release& release, const std::string& date, const std::string& liveIndex,
                 const PlanOptions& options, ReleasePlan& plan, std::string& error);

// The index a release keeps for the next one: one line per entry.
std::string ReleaseIndex(const ReleasePlan& plan);

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes);
