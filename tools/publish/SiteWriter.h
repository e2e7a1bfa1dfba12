// Writes a planned release beside the live one and makes it live in one
// rename of the answer, so a client never sees half a release.
#pragma once

#include "tools/publish/ReleasePlan.h"

#include <functional>
#include <string>

// Turns the release's answer document into the text published (signing it);
// false with a message to refuse.
using AnswerFinisher = std::function<bool(const std::string& document, std::string& text, std::string& error)>;

struct SiteOptions {
    std::string siteDir;
    std::string listen;  // the address nginx listens on, port 80
    AnswerFinisher finishAnswer;  // empty: the document as it is
};

// The live release's index (that of the release the live answer names), or
// empty text when nothing is live yet.
std::string ReadLiveIndex(const std::string& siteDir);

// True when SITE_DIR/releases/<slug> already exists: a published release is
// never overwritten.
bool ReleaseExists(const std::string& siteDir, const std::string& slug);

// Writes releases/<slug> (files, answer, index), the probe page and
// nginx.conf, then renames a copy of the release's answer over the live one.
// False with a message on an I/O error; an unfinished release is removed.
bool WriteSite(const ReleasePlan& plan, const SiteOptions& options, std::string& error);

// Makes the answer in answerFile (inside the site) the live one, in one rename.
bool MakeAnswerLive(const std::string& siteDir, const std::string& answerFile, std::string& error);

// Whether nginx.conf can name the site folder: no '"', '$', backslash or
// control character in its absolute path.
bool IsNginxSafeSite(const std::string& siteDir);

// Whether the text is an address or host name nginx can listen on, and
// nothing more.
bool IsListenAddress(const std::string& listen);
