/*
 * Checks a new UpdateRunState against ExpectFreshRunState, and that the entry list owns the
 * records moved into it, so RemoveAll frees two entries, each holding two action strings.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FreshRunState.h"
#include "engine/UpdateRunState.h"

namespace {

TEST(UpdateRunState, StartsWithRestartNeededAndEverythingElseEmpty)
{
    UpdateRunState state;
    ExpectFreshRunState(state);
}

// LeakSanitizer reports any record or action text left behind.
TEST(UpdateRunState, RemovingTheEntriesDeletesEachRecordWithItsActions)
{
    UpdateRunState state;
    for (const char* name : {"a.dll", "b.exe"}) {
        auto entry = std::make_unique<UpdateEntry>();
        entry->fileName = name;
        entry->actions.AddTail("UNCOMPRESS");
        entry->actions.AddTail("COPY");
        // The list takes ownership through the moved unique_ptr.
        state.m_listEntries.AddTail(std::move(entry));
    }
    ASSERT_EQ(2, state.m_listEntries.GetCount());
    state.m_listEntries.RemoveAll();
    EXPECT_TRUE(state.m_listEntries.IsEmpty());
}

}  // namespace
