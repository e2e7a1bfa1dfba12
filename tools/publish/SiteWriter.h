// Writes a planned release beside the live one and makes it live in one
// rename, so a client never sees half a release.
#pragma once

#include "tools/publish/ReleasePlan.h"

#include <string>

struct SiteOptions {
    std::string siteDir;
    std::string listen;  // the address nginx listens on, port 80
    std::string message;
};

// SITE_DIR/live/release.index, or empty text when nothing is live yet.
std::string ReadLiveIndex(const std::string& siteDir);

// True when SITE_DIR/releases/<slug> already exists: a published release is
// never overwritten.
bool ReleaseExists(const std::string& siteDir, const std::string& slug);

// Writes releases/<slug> (files, answer, probe page, index) and nginx.conf,
// then points live at the new release. False with a message on an I/O error.
bool WriteSite(const ReleasePlan& plan, const SiteOptions& options, std::string& error);

// The answer document for the plan; sizes and digests are those of the
// served files, keyed by PlannedEntry::served.
std::string AnswerDocument(const ReleasePlan& plan, const std::string& message,
                           const std::vector<std::pair<long long, std::string>>& served);

// A complete nginx.conf serving SITE_DIR/live on listen:80.
std::string NginxConfig(const std::string& siteDir, const std::string& listen);
