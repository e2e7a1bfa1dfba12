#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstring>

namespace {

// Whether a process snapshot lists the process under a name yet: Wine names
// a new process only once its loader has run, which may be after
// CreateProcess returned.
bool SnapshotNamesProcess(DWORD processId)
{
    ScopedFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.Get(), &entry); more; more = ::Process32Next(snapshot.Get(), &entry)) {
        if (entry.th32ProcessID == processId) return std::strlen(entry.szExeFile) > 0;
    }
    return false;
}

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
        ASSERT_TRUE(WaitUntil([&] { return SnapshotNamesProcess(::GetProcessId(stub.Handle())); }));
        EXPECT_EQ(c.found, IsExcelRunning());
    }
    // An ended process may stay listed for a moment.
    EXPECT_TRUE(WaitUntil([] { return !IsExcelRunning(); }));
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelRunningAs, ::testing::Values(
    NameCase{"Upper", "EXCEL.EXE", true},
    NameCase{"Lower", "excel.exe", true},
    NameCase{"Mixed", "Excel.Exe", true},
    NameCase{"LongerName", "excel2.exe", false},
    NameCase{"OtherProgram", "notexcel.exe", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

}  // namespace
