/*
 * Decides from installed file versions whether a component or an entry needs updating. Manifest
 * names are joined to the program folder only after they pass the name safety test.
 */
#include "engine/OutOfDate.h"

#include "engine/PathSafety.h"

CString JoinPath(const CString& folder, const CString& name)
{
    CString path;
    path.Format("%s\\%s", folder.GetString(), name.GetString());
    return path;
}

bool IsComponentOutOfDate(const ManifestComponent& component, const CString& appDir, const DecisionHost& host,
                          CString* installed)
{
    // An empty EXENAME probes the folder itself ("%s\\"), which has no
    // version: out of date exactly when VERSION is given.
    if (!component.exeName.IsEmpty() && !IsSafeNameInFolder(component.exeName)) return false;
    const CString version = host.GetFileVersionText(JoinPath(appDir, component.exeName));
    if (installed != nullptr) *installed = version;
    // A plain text comparison, e.g. a missing program ("") with VERSION "2.1" is out of date, and
    // both empty is up to date.
    return version != component.version;
}

EntryDecision DecideEntry(const ManifestEntry& entry, const CString& appDir, const DecisionHost& host)
{
    if (!IsSafeNameInFolder(entry.fileName)) return EntryDecision::Refuse;
    if (entry.version.IsEmpty()) return EntryDecision::Fetch;
    CString installed = host.GetFileVersionText(JoinPath(appDir, entry.fileName));
    // A missing file reads as empty, so it is fetched; only an equal, non-empty version skips.
    return !installed.IsEmpty() && installed == entry.version ? EntryDecision::Skip : EntryDecision::Fetch;
}
