// The moves Windows carries out at its next start, as MoveFileEx leaves them
// in PendingFileRenameOperations: zero-ended strings in pairs, source then
// target, each an NT path ("\??\C:\..."); a target starting with "!" may
// replace a file, an empty target deletes the source.
#pragma once

#include <string>
#include <vector>

#include "framework/Text.h"
#include "host/LeadByte.h"

struct PendingMove {
    std::string source;  // as a Win32 path, without the "\??\" prefix
    std::string target;  // likewise; empty for a deletion
    bool replaces = false;
};

// The moves of the value's bytes, in the order they are carried out. A
// source without its target string is no move and is left out.
std::vector<PendingMove> ParsePendingMoves(const std::string& value);

// True when two Win32 paths are the same name as Windows compares names:
// ASCII letters without case, double-byte characters whole.
bool IsSamePath(const std::string& path, const std::string& other, LeadBytePredicate isLeadByte);
