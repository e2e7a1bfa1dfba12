// The download phase: every needed file of every out-of-date component is
// fetched into the update folder, tested, and recorded as an UpdateEntry.
#pragma once

#include "engine/WorkerRun.h"
#include "xml/XML.h"

// A failure ends only its own component's entries; the next component is
// still fetched. Never ends HandedOver.
PhaseEnd RunDownloadPhase(WorkerRun& worker, const CXML& platform);
