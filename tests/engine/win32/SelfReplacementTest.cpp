// The hand-over of the updater's own replacement, carried out by the real
// update.bat. Its pause pings 1.1.1.1, which this test may only do inside
// the isolated network namespace, where no answer comes.
#include <gtest/gtest.h>

#include <string>

#include "HostTestSupport.h"
#include "engine/InstallSteps.h"
#include "engine/win32/SystemInstall.h"

namespace {

TEST(SelfReplacement, BatchReplacesTheUpdaterAndStartsItAgain)
{
    ScratchFolder scratch;
    const std::string update = scratch.File("Update");
    ASSERT_TRUE(::CreateDirectoryA(update.c_str(), nullptr));
    // The new updater records how it was started.
    const std::string newUpdater = ReadFileBytes(BesideTest("recorder_signed_signer.exe"));
    ASSERT_FALSE(newUpdater.empty());
    UpdateEntry entry;
    entry.fileName = "QuillarioUpdate.exe";
    entry.destPath = scratch.File("QuillarioUpdate.exe").c_str();
    entry.sourcePath = (update + "\\QuillarioUpdate.exe.tmp").c_str();
    WriteFileBytes(entry.sourcePath.GetString(), newUpdater);
    WriteFileBytes(entry.destPath.GetString(), "the running updater");
    const std::string record = scratch.File("record.txt");
    ScopedEnvironmentVariable output("QU_RECORDER_OUTPUT", record);

    UpdateRunState state;
    state.m_bSelfUpdate = TRUE;
    state.m_strAppPath = entry.destPath;
    state.m_strProduct = "EXCEL";
    state.m_strProgram = scratch.File("Quillario Plus.exe").c_str();
    InstallRun run;
    run.updateFolder = update.c_str();
    EntryInstallState entryState;
    SystemInstall system(VerifyCopiedProgramsSetting());

    EXPECT_EQ(StepOutcome::HandedOver, PerformInstallStep("COPY", entry, entryState, run, state, system));
    EXPECT_FALSE(state.m_bRestartNeeded);
    EXPECT_FALSE(run.failed);

    // The pause waits up to 3 s for an answer that cannot come.
    ASSERT_TRUE(WaitUntil([&] { return !ReadFileBytes(record).empty(); }, 60000)) << "the updater was not restarted";
    const std::string expected = "argc=4\n\"" + std::string(entry.destPath) + "\" \"EXCEL\" \"" +
                                 std::string(state.m_strProgram) + "\" 1";
    EXPECT_TRUE(WaitUntil([&] { return ReadFileBytes(record) == expected; }, 5000)) << ReadFileBytes(record);
    EXPECT_EQ(newUpdater, ReadFileBytes(entry.destPath.GetString()));
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(entry.sourcePath.GetString()); }, 60000));
}

}  // namespace
