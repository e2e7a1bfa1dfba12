/*
 * Reports whether a replacing move from ReadPendingMoves has a source and a target that end with
 * the given texts, ignoring case.
 */
#include "PendingRenames.h"

#include <windows.h>

#include "host/win32/PendingMoveList.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, so the pointer into text never falls before its start.
    return text.size() >= end.size() && ::lstrcmpiA(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

}  // namespace

bool HasPendingReplacement(const std::string& source, const std::string& target)
{
    for (const PendingMove& move : ReadPendingMoves()) {
        if (move.replaces && EndsWith(move.source, source) && EndsWith(move.target, target)) return true;
    }
    return false;
}
