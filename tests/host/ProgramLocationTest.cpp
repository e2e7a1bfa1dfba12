#include <gtest/gtest.h>

#include <mbctype.h>

#include "HostTestSupport.h"
#include "host/PathFolder.h"
#include "host/win32/HostProbes.h"
#include "host/win32/ProcessCodePage.h"

namespace {

TEST(ProgramLocation, PathIsThisProgramAndFolderIsItsParent)
{
    char expected[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, expected, MAX_PATH);
    const CString path = GetProgramPath();
    EXPECT_EQ(path, expected);
    EXPECT_EQ(BesideTest("host_probe_test.exe"), path.GetString());

    const CString folder = GetProgramFolder();
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_NE('\\', folder.Bytes().back());
    EXPECT_EQ(std::string(folder) + "\\host_probe_test.exe", path.GetString());
}

// The probe program copied to a place, run there, and its answers read back.
struct LocationCase {
    const char* name;
    // Folder to copy the probe into; "" for the drive root of C:.
    const char* subfolder;
};

class ProgramLocationElsewhere : public ::testing::TestWithParam<LocationCase> {
protected:
    ScratchFolder m_scratch;
};

TEST_P(ProgramLocationElsewhere, ProbeReportsItsOwnPlace)
{
    const LocationCase& c = GetParam();
    const std::string folder = *c.subfolder ? m_scratch.File(c.subfolder) : std::string("C:");
    if (*c.subfolder) {
        ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
    }
    const std::string probe =
        folder + "\\qu_location_probe_" + std::to_string(::GetCurrentProcessId()) + ".exe";
    ASSERT_TRUE(::CopyFileA(BesideTest("location_probe.exe").c_str(), probe.c_str(), FALSE));
    struct RemoveProbe {
        std::string path;
        ~RemoveProbe() { ::DeleteFileA(path.c_str()); }
    } removeProbe{probe};

    const std::string answer = m_scratch.File("answer.txt");
    ChildProcess child;
    ASSERT_TRUE(child.Start(probe, "probe \"" + answer + "\""));
    DWORD exitCode = 99;
    ASSERT_TRUE(child.WaitForExit(30000, &exitCode));
    ASSERT_EQ(0u, exitCode);

    EXPECT_EQ(probe + "\n" + folder, ReadFileBytes(answer));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramLocationElsewhere, ::testing::Values(
    LocationCase{"DriveRoot", ""},
    LocationCase{"HangulFolder", "퀼라리오 업데이트"}),
    [](const ::testing::TestParamInfo<LocationCase>& info) { return std::string(info.param.name); });

// Restores the C runtime's multibyte code page to the ANSI one.
class MultibyteCodePage : public ::testing::Test {
protected:
    void TearDown() override { _setmbcp(_MB_CP_ANSI); }
};

// Code page 932 has a character whose second byte is a backslash ("\x95\x5C");
// the folder must end after it, at the real backslash.
TEST_F(MultibyteCodePage, FolderSearchFollowsTheProcessCodePage)
{
    const char* path = "C:\\\x95\x5C\\Update.exe";
    ASSERT_EQ(0, _setmbcp(932));
    EXPECT_EQ(FolderOfPath(path, IsProcessLeadByte), "C:\\\x95\x5C");
    ASSERT_EQ(0, _setmbcp(1252));
    EXPECT_EQ(FolderOfPath(path, IsProcessLeadByte), "C:\\\x95\\");
}

TEST_F(MultibyteCodePage, LeadBytesFollowTheAnsiCodePageByDefault)
{
    EXPECT_EQ(static_cast<int>(::GetACP()), _getmbcp());
}

}  // namespace
