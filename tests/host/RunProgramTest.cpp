#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "HostTestSupport.h"
#include "host/win32/ProcessControl.h"

namespace {

// The recorder is steered through the environment it inherits. It is
// copied into a folder with spaces, so a command line made of the bare path
// would reach it as several arguments.
class RunProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryA(m_scratch.File("setup folder").c_str(), nullptr));
        ASSERT_TRUE(::CopyFileA(BesideTest("command_line_recorder.exe").c_str(), m_program.c_str(), FALSE));
    }
    std::string Record() const { return ReadFileBytes(m_record); }
    // Windows hands the program the empty command line; Wine substitutes the
    // quoted program path for an empty one. Either way: no arguments.
    void ExpectNoArguments() const
    {
        const std::string record = Record();
        EXPECT_TRUE(record == "argc=1\n" || record == "argc=1\n\"" + m_program + "\"") << record;
    }

    ScratchFolder m_scratch;
    std::string m_program = m_scratch.File("setup folder\\run me.exe");
    std::string m_record = m_scratch.File("record.txt");
    ScopedEnvironmentVariable m_output{"QU_RECORDER_OUTPUT", m_record};
};

TEST_F(RunProgram, ProgramSeesNoArguments)
{
    EXPECT_TRUE(RunProgramAndWait(m_program.c_str()));
    ExpectNoArguments();
}

TEST_F(RunProgram, NonZeroExitCodeStillCountsAsRun)
{
    ScopedEnvironmentVariable exitCode("QU_RECORDER_EXIT", "7");
    EXPECT_TRUE(RunProgramAndWait(m_program.c_str()));
    ExpectNoArguments();
}

TEST_F(RunProgram, ReturnsOnlyAfterTheProgramHasEnded)
{
    RecorderHandshake handshake;
    ASSERT_TRUE(handshake.IsReady());

    auto run = std::async(std::launch::async, [&] { return RunProgramAndWait(m_program.c_str()); });

    ASSERT_TRUE(handshake.WaitUntilStarted());
    // The program now waits for the release, so the call cannot have returned.
    EXPECT_EQ(std::future_status::timeout, run.wait_for(std::chrono::seconds(0)));
    EXPECT_TRUE(Record().empty());

    handshake.Release();
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(30)));
    EXPECT_TRUE(run.get());
    ExpectNoArguments();
}

struct UnstartableCase {
    const char* name;
    // The path given, from the scratch folder.
    std::string (*path)(const ScratchFolder&);
};

class RunProgramUnstartable : public ::testing::TestWithParam<UnstartableCase> {};

TEST_P(RunProgramUnstartable, AnswersFalseAtOnce)
{
    ScratchFolder scratch;
    const std::string path = GetParam().path(scratch);
    auto run = std::async(std::launch::async, [&] { return RunProgramAndWait(path.c_str()); });
    ASSERT_EQ(std::future_status::ready, run.wait_for(std::chrono::seconds(30)));
    EXPECT_FALSE(run.get());
}

INSTANTIATE_TEST_SUITE_P(Cases, RunProgramUnstartable, ::testing::Values(
    UnstartableCase{"MissingFile", [](const ScratchFolder& s) { return s.File("missing_setup.exe"); }},
    UnstartableCase{"NotAProgram",
                    [](const ScratchFolder& s) {
                        WriteFileBytes(s.File("setup.exe"), "not a program\r\n");
                        return s.File("setup.exe");
                    }},
    UnstartableCase{"ProgramNameWithoutExtension",
                    [](const ScratchFolder&) {
                        std::string path = BesideTest("command_line_recorder.exe");
                        return path.substr(0, path.size() - 4);
                    }}),
    [](const ::testing::TestParamInfo<UnstartableCase>& info) { return std::string(info.param.name); });

}  // namespace
