// The component test and the entry test: whether the installed files differ
// from what the manifest offers. Versions are compared as texts, exactly;
// a lower offered version is as out of date as a higher one.
#pragma once

#include "engine/DecisionHost.h"
#include "engine/Manifest.h"
#include "framework/Text.h"

// "%s\\%s": a name's place in a folder.
CString JoinPath(const CString& folder, const CString& name);

// Out of date when the installed version of EXENAME (empty when missing)
// differs from VERSION; an empty EXENAME names the folder itself, which has
// no version. An EXENAME that leads outside the folder or names a device
// counts as up to date and is never probed. installed, when given, receives
// the installed version found (empty when none was read).
bool IsComponentOutOfDate(const ManifestComponent& component, const CString& appDir, const DecisionHost& host,
                          CString* installed = nullptr);

enum class EntryDecision {
    Skip,    // VERSION given and equal to the installed file's version
    Fetch,   // to be downloaded
    Refuse,  // FILENAME empty or leading outside the folder: a failed download
};

EntryDecision DecideEntry(const ManifestEntry& entry, const CString& appDir, const DecisionHost& host);
