#include <gtest/gtest.h>

#include <ostream>

#include "engine/MultibyteFind.h"
#include "tests/host/LeadByteRules.h"

namespace {

struct ContainsCase {
    const char* text;
    bool contains;
};

void PrintTo(const ContainsCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

const ContainsCase kUpdateMarks[] = {
    {"UPDATE", true},
    {"QUILLARIOUPDATE", true},
    {"UPDATEX", true},
    {"업데이트UPDATE", true},  // code page 949 bytes before it
    {"Update", false},
    {"update", false},
    {"UPDAT", false},
    {"", false},
    // 0xB0 0x55 is one character: the match would start on its second byte.
    {"\xB0UPDATE", false},
    {"\xB0\xB0UPDATE", true},  // the second 0xB0 is a trail byte, "U" stands alone
    {"\xB0", false},         // a lone lead byte at the end
};

class UpdateMark : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(UpdateMark, IsFoundOnlyOnCharacterBoundaries)
{
    EXPECT_EQ(GetParam().contains, ContainsOnCharacterBoundary(GetParam().text, "UPDATE", IsKoreanLeadByte))
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Names, UpdateMark, ::testing::ValuesIn(kUpdateMarks));

}  // namespace
