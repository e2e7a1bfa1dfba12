// The moves this machine will carry out at its next start.
#pragma once

#include <vector>

#include "framework/Text.h"
#include "host/PendingMoves.h"

// The recorded moves in order; none when there are none or the value
// cannot be read.
std::vector<PendingMove> ReadPendingMoves();

// True when a move recorded for the next start will put a file at path:
// whatever is written there now would be overwritten by that older file.
// A move whose source is surely gone does nothing then and does not count.
bool IsNextStartMoveTarget(const CString& path);
