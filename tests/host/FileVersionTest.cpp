/*
 * Checks GetFileVersionText against fixture programs next to the test executable. It expects the
 * file version as dotted text, and an empty string for a program without a version resource, a
 * missing file, or a path longer than the buffer.
 */
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

namespace {

struct VersionCase {
    const char* name;
    std::string path;
    const char* expected;
};

class FileVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FileVersion, ReadsTheFileVersionOfTheResource)
{
    const VersionCase& c = GetParam();
    // Any failure is expected to give an empty string, not an error value.
    EXPECT_EQ(GetFileVersionText(c.path.c_str()), c.expected);
}

// The fixtures carry the product version 9.8.7.6, which must not show up.
INSTANTIATE_TEST_SUITE_P(Cases, FileVersion, ::testing::Values(
    VersionCase{"Plain", BesideTest("version_1421.exe"), "1.4.2.1"},
    VersionCase{"LargestComponents", BesideTest("version_65535.exe"), "65535.1.0.65535"},
    VersionCase{"NoVersionResource", BesideTest("no_version.exe"), ""},
    VersionCase{"MissingFile", BesideTest("missing_program.exe"), ""},
    VersionCase{"PathLongerThanTheBuffer", BesideTest((std::string(300, 'x') + ".exe").c_str()), ""}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

}  // namespace
