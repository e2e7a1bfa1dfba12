/*
 * Builds a throwaway run state from the answer text, folder and platform, and runs the start-up
 * decision on it. Then copies out its result, step count and self flag.
 */
#include "engine/PendingDecision.h"

#include "engine/PendingUpdates.h"
#include "engine/UpdateRunState.h"

PendingDecision DecidePendingUpdates(const char* answerText, const char* appDir, const char* platform,
                                     const DecisionHost& host)
{
    UpdateRunState state;
    state.m_strAppDir = appDir;
    state.m_strPlatform = platform;
    state.m_xmlAnswer.Parse(answerText);
    PendingDecision decision;
    decision.result = FindPendingUpdates(state, host);
    decision.steps = state.m_nStepCount;
    decision.selfUpdate = state.m_bSelfUpdate;
    return decision;
}

CString DescribePendingDecision(const PendingDecision& decision)
{
    CString line;
    // For example "pending result=1 steps=3 self=0".
    line.Format("pending result=%d steps=%d self=%d", decision.result ? 1 : 0, decision.steps,
                decision.selfUpdate ? 1 : 0);
    return line;
}
