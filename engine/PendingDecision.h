// The decision taken on an answer text alone, for tools that show what a
// run would do without starting one.
#pragma once

#include "engine/DecisionHost.h"
#include "framework/Bool.h"
#include "framework/Text.h"

struct PendingDecision {
    BOOL result = FALSE;      // what FindPendingUpdates returned
    int steps = 0;            // m_nStepCount afterwards
    BOOL selfUpdate = FALSE;  // m_bSelfUpdate afterwards
};

// Parses the answer and runs FindPendingUpdates with appDir as the program
// folder and platform ("X86" or "X64") as the platform word.
PendingDecision DecidePendingUpdates(const char* answerText, const char* appDir, const char* platform,
                                     const DecisionHost& host);

// "pending result=R steps=N self=S", R and S as 0 or 1.
CString DescribePendingDecision(const PendingDecision& decision);
