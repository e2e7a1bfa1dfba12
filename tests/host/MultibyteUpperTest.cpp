/*
 * Parameterized tests of UpperCaseMultibyte, which should upper-case ASCII letters and leave each
 * two-byte character exactly as it is. Each UpperCase row gives a lead-byte rule, an input and the
 * expected output, and its name field names the test case.
 */
#include <gtest/gtest.h>

#include "LeadByteRules.h"
#include "host/MultibyteUpper.h"

namespace {

struct UpperCase {
    const char* name;
    LeadBytePredicate isLeadByte;
    const char* text;
    const char* expected;
};

class MultibyteUpper : public ::testing::TestWithParam<UpperCase> {};

// SingleByteHighBytesKept uses IsSingleByte, so 0xE0 is no lead byte and the following "a" is
// upper-cased. LoneLeadByteAtEnd ends on a lead byte with no second byte; that byte is kept and
// the "a" before it still becomes "A".
TEST_P(MultibyteUpper, UpperCasesAsciiAndKeepsDoubleByteCharacters)
{
    const UpperCase& c = GetParam();
    EXPECT_EQ(UpperCaseMultibyte(c.text, c.isLeadByte), c.expected);
}

// "\x81\x61" and "\x8C\x7A" are code page 949 syllables whose second byte is
// a lower-case ASCII letter; upper-casing that byte would give another syllable.
INSTANTIATE_TEST_SUITE_P(Cases, MultibyteUpper, ::testing::Values(
    UpperCase{"Lower", IsKoreanLeadByte, "excel.exe", "EXCEL.EXE"},
    UpperCase{"Mixed", IsKoreanLeadByte, "MyExcelAddin", "MYEXCELADDIN"},
    UpperCase{"AlreadyUpper", IsKoreanLeadByte, "EXCEL.EXE", "EXCEL.EXE"},
    UpperCase{"DigitsAndSigns", IsKoreanLeadByte, "a1_b-z{}", "A1_B-Z{}"},
    UpperCase{"Hangul", IsKoreanLeadByte, "퀼라리오 excel", "퀼라리오 EXCEL"},
    UpperCase{"TrailByteLetters", IsKoreanLeadByte, "\x81\x61x\x8C\x7A", "\x81\x61X\x8C\x7A"},
    UpperCase{"SingleByteHighBytesKept", IsSingleByte, "\xE0" "a", "\xE0" "A"},
    UpperCase{"LoneLeadByteAtEnd", IsKoreanLeadByte, "a\x81", "A\x81"},
    UpperCase{"Empty", IsKoreanLeadByte, "", ""}),
    [](const ::testing::TestParamInfo<UpperCase>& info) { return std::string(info.param.name); });

}  // namespace
