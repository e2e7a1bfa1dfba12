// The file moves Windows carries out at its next start, as recorded in the
// registry by MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT.
#pragma once

#include <string>

// True when a recorded move puts source over target, replacing it.
bool HasPendingReplacement(const std::string& source, const std::string& target);
