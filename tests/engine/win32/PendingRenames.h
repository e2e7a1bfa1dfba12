// The file moves Windows carries out at its next start, as recorded in the
// registry by MoveFileExA with MOVEFILE_DELAY_UNTIL_REBOOT.
#pragma once

#include <string>
#include <vector>

// The strings of PendingFileRenameOperations in order: source, then target
// ("!" first when it may be replaced, empty for a deletion), and so on.
std::vector<std::string> PendingRenames();

// True when the list holds the move of source over target, replacing it.
bool HasPendingReplacement(const std::string& source, const std::string& target);
