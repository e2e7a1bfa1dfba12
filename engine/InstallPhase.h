// The install phase: each downloaded entry's ACTION steps, entry by entry,
// in list order, until the first failure.
#pragma once

#include "engine/WorkerRun.h"

// Skipped when a download failed or nothing was downloaded.
PhaseEnd RunInstallPhase(WorkerRun& worker);
