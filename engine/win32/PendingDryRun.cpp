/*
 * Answers the start-up decision for a given answer text and folder by passing a fresh
 * SystemDecisionHost, so this machine's files and code page decide.
 */
#include "engine/win32/PendingDryRun.h"

#include "engine/win32/SystemDecisionHost.h"

PendingDecision DryRunPendingUpdates(const char* answerText, const char* appDir, const char* platform)
{
    return DecidePendingUpdates(answerText, appDir, platform, SystemDecisionHost());
}
