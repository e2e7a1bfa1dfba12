/*
 * Checks that FormatFileVersion splits two 32-bit halves into four 16-bit components.
 */
#include <gtest/gtest.h>

#include "host/FileVersionText.h"

namespace {

struct VersionCase {
    std::uint32_t ms;
    std::uint32_t ls;
    const char* expected;
};

class FileVersionText : public ::testing::TestWithParam<VersionCase> {};

TEST_P(FileVersionText, FormatsComponentsInOrderAsUnsignedDecimals)
{
    const VersionCase& c = GetParam();
    EXPECT_EQ(FormatFileVersion(c.ms, c.ls), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FileVersionText, ::testing::Values(
    VersionCase{0x00010004, 0x00020001, "1.4.2.1"},
    VersionCase{0, 0, "0.0.0.0"},
    VersionCase{0xFFFF0001, 0x0000FFFF, "65535.1.0.65535"},
    VersionCase{0xFFFFFFFF, 0xFFFFFFFF, "65535.65535.65535.65535"},
    VersionCase{0x000A0100, 0x00070010, "10.256.7.16"}));

}  // namespace
