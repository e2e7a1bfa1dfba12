// What a run's state holds before anything has filled it in.
#pragma once

#include <gtest/gtest.h>

#include "engine/UpdateRunState.h"

// Every check is a non-fatal EXPECT, so one call reports every field that differs instead of
// stopping at the first.
inline void ExpectFreshRunState(const UpdateRunState& state)
{
    // The only flag expected to start TRUE; every other flag checked here starts FALSE.
    EXPECT_TRUE(state.m_bRestartNeeded);
    EXPECT_FALSE(state.m_bRestartWindows);
    EXPECT_FALSE(state.m_bFailed);
    EXPECT_FALSE(state.m_bSelfUpdate);
    EXPECT_FALSE(state.m_bRelaunched);
    for (const CString* text : {&state.m_strProduct, &state.m_strProgram, &state.m_strError, &state.m_strEntryFilter,
                                &state.m_strAppDir, &state.m_strAppPath, &state.m_strPlatform}) {
        EXPECT_TRUE(text->IsEmpty());
    }
    EXPECT_EQ(0, state.m_nStepCount);
    EXPECT_EQ(0u, state.m_dwDownloadSize);
    EXPECT_EQ(0u, state.m_nStartTimer);
    EXPECT_TRUE(state.m_listFilesToDelete.IsEmpty());
    EXPECT_TRUE(state.m_listEntries.IsEmpty());
    // An empty answer document has neither children nor a name.
    EXPECT_EQ(0, state.m_xmlAnswer.GetChildCount());
    EXPECT_TRUE(state.m_xmlAnswer.GetName().IsEmpty());
}
