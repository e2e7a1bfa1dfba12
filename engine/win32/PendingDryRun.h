// The start-up decision on a given answer text and folder, with this
// machine's files: reads update.cfg and installed versions, writes nothing.
#pragma once

#include "engine/PendingDecision.h"

PendingDecision DryRunPendingUpdates(const char* answerText, const char* appDir, const char* platform);
