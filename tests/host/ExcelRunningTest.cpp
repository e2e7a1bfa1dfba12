#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

namespace {

TEST(ExcelRunning, NothingNamedExcelRuns)
{
    EXPECT_FALSE(IsExcelRunning());
}

struct NameCase {
    const char* name;
    const char* fileName;
    bool found;
};

class ExcelRunningAs : public ::testing::TestWithParam<NameCase> {};

// The Excel stand-in, copied under the case's file name and started.
TEST_P(ExcelRunningAs, FindsExcelInAnyLetterCaseAndNothingElse)
{
    const NameCase& c = GetParam();
    ScratchFolder scratch;
    const std::string program = scratch.File(c.fileName);
    ASSERT_TRUE(::CopyFileA(BesideTest("EXCEL.EXE").c_str(), program.c_str(), FALSE));
    {
        ChildProcess stub;
        ASSERT_TRUE(stub.Start(program, c.fileName));
        // The new process is in every snapshot taken after CreateProcess returned.
        EXPECT_EQ(c.found, IsExcelRunning());
    }
    EXPECT_FALSE(IsExcelRunning());
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelRunningAs, ::testing::Values(
    NameCase{"Upper", "EXCEL.EXE", true},
    NameCase{"Lower", "excel.exe", true},
    NameCase{"Mixed", "Excel.Exe", true},
    NameCase{"LongerName", "excel2.exe", false},
    NameCase{"OtherProgram", "notexcel.exe", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
