#include <gtest/gtest.h>

#include "HostTestSupport.h"

namespace {

// Under Wine a granted restart ends every program of the wineserver session,
// the tests included. So RestartWindows runs only in restart_probe, which
// first swaps ExitWindowsEx in its own import table for a stand-in that
// records the call and answers as told.
ScopedKernelHandle TokenWithoutShutdownPrivilege()
{
    HANDLE own = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ALL_ACCESS, &own)) return ScopedKernelHandle();
    ScopedKernelHandle ownToken(own);
    LUID_AND_ATTRIBUTES shutdown = {};
    if (!::LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &shutdown.Luid)) return ScopedKernelHandle();
    HANDLE restricted = nullptr;
    if (!::CreateRestrictedToken(ownToken.Get(), 0, 0, nullptr, 1, &shutdown, 0, nullptr, &restricted))
        return ScopedKernelHandle();
    return ScopedKernelHandle(restricted);
}

struct RestartCase {
    const char* name;
    bool withoutPrivilege;
    const char* answer;
    const char* expected;
};

class RestartWindows : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartWindows, AsksForARebootOnlyWithThePrivilege)
{
    const RestartCase& c = GetParam();
    ScopedKernelHandle token;
    if (c.withoutPrivilege) {
        token = TokenWithoutShutdownPrivilege();
        ASSERT_TRUE(token);
    }
    ScratchFolder scratch;
    const std::string record = scratch.File("restart.txt");
    ChildProcess probe;
    ASSERT_TRUE(probe.Start(BesideTest("restart_probe.exe"),
                            "restart_probe \"" + record + "\" " + c.answer, token.Get()));
    DWORD exitCode = 99;
    ASSERT_TRUE(probe.WaitForExit(30000, &exitCode));
    ASSERT_EQ(0u, exitCode);
    EXPECT_EQ(c.expected, ReadFileBytes(record));
}

// 0x40001: SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_MINOR_MAINTENANCE.
// 1300: ERROR_NOT_ALL_ASSIGNED.
INSTANTIATE_TEST_SUITE_P(Cases, RestartWindows, ::testing::Values(
    RestartCase{"WithoutPrivilegeNeverAsks", true, "accept", "result=0 calls=0 lastError=1300"},
    RestartCase{"Accepted", false, "accept", "result=1 calls=1 flags=2 reason=0x40001"},
    RestartCase{"Refused", false, "refuse", "result=0 calls=1 flags=2 reason=0x40001"}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

}  // namespace
