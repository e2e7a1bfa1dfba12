/*
 * Decides which host names need resolving, builds the probe request text, and picks the first host
 * whose probe returns exactly 1.
 */
#include "net/HostSelection.h"

#include "net/UpdateProtocol.h"

#include <algorithm>

bool NeedsNameLookup(const char* hostName)
{
    // A null name reads as an empty one, so it needs no lookup.
    const char first = hostName ? hostName[0] : '\0';
    return (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
}

CString FormatProbeRequest()
{
    CString request;
    request.Format(update_protocol::kProbeRequestFormat, update_protocol::kProbePage);
    return request;
}

int SelectFirstReachable(const std::vector<CString>& hosts, int hostCount,
                         const std::function<int(const char* hostName)>& probe)
{
    // A hostCount larger than the list cannot index past it, and a negative one probes nothing,
    // since the loop runs over the smaller count.
    const int usable = std::min(hostCount, static_cast<int>(hosts.size()));
    for (int index = 0; index < usable; ++index) {
        if (probe(hosts[static_cast<std::size_t>(index)]) == 1) return index;
    }
    return -1;
}
