// Choosing the update host: which names need a lookup, the probe request,
// and the first-reachable rule.
#pragma once

#include "framework/Text.h"

#include <functional>
#include <vector>

// Only names beginning with an ASCII letter are looked up; anything else must
// be a dotted numeric address.
bool NeedsNameLookup(const char* hostName);

// The raw request a probe sends: the probe page, no header lines.
CString FormatProbeRequest();

// Index of the first of the first hostCount hosts that probe answers, or -1.
// Hosts after the chosen one are never probed.
int SelectFirstReachable(const std::vector<CString>& hosts, int hostCount,
                         const std::function<int(const char* hostName)>& probe);
