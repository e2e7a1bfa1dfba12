// Writes a planned release beside the live one and makes it live in one
// rename of the answer, so a client never sees half a release. Every step
// reaches the disk before the next relies on it: a publish that stops at
// any point leaves the old release live and whole, or the new one, and the
// same command run again finishes it.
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

struct SiteChanges {
    bool configChanged = false;  // nginx.conf was written: a running nginx must reload it
};

// The live release's index (that of the release the live answer names), or
// empty text when nothing is live yet.
std::string ReadLiveIndex(const std::string& siteDir);

// True when the release is live or was live once: a published release is
// never written again. A release written whole that never went live (the
// publish stopped before its switch) is not.
bool WasPublished(const std::string& siteDir, const std::string& slug);

// The address the site's nginx.conf listens on; empty when it has none.
std::string RememberedListenAddress(const std::string& siteDir);

// Whether an answer is live in the site.
bool HasLiveRelease(const std::string& siteDir);

// Writes releases/<slug> (files, answer, index), the probe page and
// nginx.conf (each only when it would change), then makes the release live.
// False with a message on an I/O error; an unfinished release is removed.
bool WriteSite(const ReleasePlan& plan, const SiteOptions& options, SiteChanges& changes, std::string& error);

// Makes the answer in answerFile (inside the site) the live one, in one rename.
bool MakeAnswerLive(const std::string& siteDir, const std::string& answerFile, std::string& error);
