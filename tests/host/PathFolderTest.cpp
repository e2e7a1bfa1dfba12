/*
 * Tests FolderOfPath, which should cut a path before its last backslash that is a real separator
 * rather than the second byte of a double-byte character. Each FolderCase row gives a lead-byte
 * rule, a path and the expected folder.
 */
#include <gtest/gtest.h>

#include "LeadByteRules.h"
#include "host/PathFolder.h"

namespace {

struct FolderCase {
    const char* name;
    LeadBytePredicate isLeadByte;
    const char* path;
    const char* expected;
};

class PathFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(PathFolder, CutsAtTheLastRealBackslash)
{
    const FolderCase& c = GetParam();
    // Paths with no backslash after their first byte come back whole, as NoBackslash,
    // OnlyLeadingBackslash and Empty show. SameBytesSingleByteCodePage reads the same bytes with
    // no lead bytes, so the cut falls at the 0x5C itself and leaves a trailing backslash.
    EXPECT_EQ(FolderOfPath(c.path, c.isLeadByte), c.expected);
}

// "\x95\x5C" is one Shift-JIS character whose second byte is a backslash.
INSTANTIATE_TEST_SUITE_P(Cases, PathFolder, ::testing::Values(
    FolderCase{"Nested", IsKoreanLeadByte, "C:\\Program Files\\Quillario\\Update.exe",
               "C:\\Program Files\\Quillario"},
    FolderCase{"DriveRoot", IsKoreanLeadByte, "Z:\\Update.exe", "Z:"},
    FolderCase{"NoBackslash", IsKoreanLeadByte, "Update.exe", "Update.exe"},
    FolderCase{"OnlyLeadingBackslash", IsKoreanLeadByte, "\\Update.exe", "\\Update.exe"},
    FolderCase{"Empty", IsKoreanLeadByte, "", ""},
    FolderCase{"TrailBackslashInFileName", IsShiftJisLeadByte, "C:\\a\\\x95\x5C.exe", "C:\\a"},
    FolderCase{"TrailBackslashEndsFolder", IsShiftJisLeadByte, "C:\\\x95\x5C\\Update.exe",
               "C:\\\x95\x5C"},
    FolderCase{"SameBytesSingleByteCodePage", IsSingleByte, "C:\\\x95\x5C\\Update.exe",
               "C:\\\x95\\"},
    FolderCase{"HangulFolder", IsKoreanLeadByte, "C:\\퀼라리오\\Update.exe", "C:\\퀼라리오"},
    FolderCase{"LeadByteAtEnd", IsShiftJisLeadByte, "C:\\a\\\x95", "C:\\a"},
    FolderCase{"LeadByteBeforeRealBackslash", IsKoreanLeadByte, "C:\\\xB0\xA1\\x", "C:\\\xB0\xA1"}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

}  // namespace
