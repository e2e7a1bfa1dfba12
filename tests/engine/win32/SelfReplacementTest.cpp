// The hand-over of the updater's own replacement, carried out by the real
// update.bat under the command processor, while the old updater's file is
// still held as by its ending process. Its pauses ping the loopback address,
// which this test may only do inside the isolated network namespace.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HostTestSupport.h"
#include "engine/InstallSteps.h"
#include "engine/UpdateBatch.h"
#include "engine/win32/SystemInstall.h"

namespace {

// Long enough for the real bound of about 30 s.
const DWORD kBatchEndMs = 90000;

class SelfReplacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryA(m_update.c_str(), nullptr));
        ASSERT_FALSE(m_newUpdater.empty());
        ASSERT_FALSE(m_oldUpdater.empty());
        WriteFileBytes(m_dest, m_oldUpdater);
        m_state.m_bSelfUpdate = TRUE;
        m_state.m_strAppPath = m_dest.c_str();
        m_state.m_strProduct = "EXCEL";
        m_state.m_strProgram = m_scratch.File("Quillario Plus.exe").c_str();
    }

    // Holds the installed updater as its still-ending process would: others
    // may read and start it, nobody may replace it.
    ScopedFileHandle HoldOldUpdater() const
    {
        return ScopedFileHandle(
            ::CreateFileA(m_dest.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    }

    // What the relaunched updater records: its own path and the arguments.
    std::string Relaunch() const
    {
        return "argc=4\n\"" + m_dest + "\" \"EXCEL\" \"" + std::string(m_state.m_strProgram) + "\" 1";
    }
    bool AwaitRelaunch() const
    {
        return WaitUntil([&] { return ReadFileBytes(m_record) == Relaunch(); }, kBatchEndMs);
    }

    ScratchFolder m_scratch;
    const std::string m_update = m_scratch.File("Update");
    const std::string m_dest = m_scratch.File("QuillarioUpdate.exe");
    // Both record how they were started; the old one carries no signature.
    const std::string m_newUpdater = ReadFileBytes(BesideTest("recorder_signed_signer.exe"));
    const std::string m_oldUpdater = ReadFileBytes(BesideTest("command_line_recorder.exe"));
    const std::string m_record = m_scratch.File("record.txt");
    ScopedEnvironmentVariable m_output{"QU_RECORDER_OUTPUT", m_record};
    UpdateRunState m_state;
    SystemInstall m_system{VerifyCopiedProgramsSetting()};
};

TEST_F(SelfReplacement, WaitsForTheOldUpdaterThenPutsTheNewOneInPlaceAndStartsIt)
{
    UpdateEntry entry;
    entry.fileName = "QuillarioUpdate.exe";
    entry.destPath = m_dest.c_str();
    entry.sourcePath = (m_update + "\\QuillarioUpdate.exe.tmp").c_str();
    WriteFileBytes(entry.sourcePath.GetString(), m_newUpdater);
    InstallRun run;
    run.updateFolder = m_update.c_str();
    EntryInstallState entryState;
    {
        ScopedFileHandle held = HoldOldUpdater();
        ASSERT_TRUE(held);
        ASSERT_EQ(StepOutcome::HandedOver, PerformInstallStep("COPY", entry, entryState, run, m_state, m_system));
        EXPECT_FALSE(m_state.m_bRestartNeeded);
        EXPECT_FALSE(run.failed);
        // The old updater ends three seconds after the hand-over.
        ::Sleep(3000);
        EXPECT_TRUE(m_oldUpdater == ReadFileBytes(m_dest)) << "replaced while held";
        EXPECT_FALSE(FileExists(m_record)) << "started before it was replaced";
    }

    ASSERT_TRUE(AwaitRelaunch()) << ReadFileBytes(m_record);
    EXPECT_TRUE(m_newUpdater == ReadFileBytes(m_dest)) << "the new updater is not in place";
    // The staged source went with its folder before the relaunch; the batch stays.
    EXPECT_FALSE(FileExists(entry.sourcePath.GetString()));
    EXPECT_FALSE(FileExists(m_dest + ".new"));
    EXPECT_EQ(std::set<std::string>{"update.bat"}, FolderListing(m_update));
}

// The batch's bound, shortened here through its builder's argument; the
// shipped program always passes its own.
TEST_F(SelfReplacement, OldUpdaterHeldPastTheBoundIsStartedAgainAndTheSourceKept)
{
    const std::string folder = m_update + "\\0123abcd";
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    const std::string source = folder + "\\QuillarioUpdate.exe.tmp";
    WriteFileBytes(source, m_newUpdater);
    std::optional<std::string> batch =
        BuildUpdateBatch(UpdateBatchValues{source.c_str(), folder.c_str(), m_dest.c_str(), m_state.m_strAppPath,
                                           m_state.m_strProduct, m_state.m_strProgram},
                         2);
    ASSERT_TRUE(batch);
    const std::string batchPath = m_update + "\\update.bat";
    ASSERT_TRUE(m_system.WriteNewFile(batchPath.c_str(), *batch));

    {
        ScopedFileHandle held = HoldOldUpdater();
        ASSERT_TRUE(held);
        m_system.OpenWithShell(batchPath.c_str());
        // Held until the batch has given up and started the old updater.
        ASSERT_TRUE(AwaitRelaunch()) << ReadFileBytes(m_record);
    }
    EXPECT_TRUE(m_oldUpdater == ReadFileBytes(m_dest)) << "the old updater is not in place";
    EXPECT_TRUE(m_newUpdater == ReadFileBytes(source)) << "the source was not kept";
    EXPECT_TRUE(WaitUntil([&] { return !FileExists(m_dest + ".new"); }, kBatchEndMs));
}

}  // namespace
