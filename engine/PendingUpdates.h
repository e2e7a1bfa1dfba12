// The start-up decision: is anything to update, how many progress steps,
// and is the updater itself among the programs to update.
#pragma once

#include "engine/DecisionHost.h"
#include "engine/UpdateRunState.h"

// TRUE when m_nStepCount ends above 0. Sets m_nStepCount (only once HEAD,
// DATA and the platform element are found) and may set, never clear,
// m_bSelfUpdate. Reads update.cfg and installed versions; writes no file.
BOOL FindPendingUpdates(UpdateRunState& state, const DecisionHost& host);
