/*
 * Tests ParseSha256Text and Sha256DigestText on one fixed digest: parsing takes exactly sixty-four
 * hex digits in any letter case and fills the 32 bytes in text order, writing gives two lower-case
 * digits per byte, and the refused texts cover wrong lengths, a non-hex letter, padding, a prefix
 * and a sign.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Sha256Text.h"

namespace {

const char kAbc[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(Sha256Text, ReadsSixtyFourDigitsInAnyLetterCase)
{
    for (const char* text : {kAbc, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
                             "Ba7816bF8f01cfea414140dE5dae2223B00361a396177a9cb410ff61f20015Ad"}) {
        Sha256Digest digest{};
        ASSERT_TRUE(ParseSha256Text(text, digest)) << text;
        EXPECT_EQ(0xba, digest[0]);
        EXPECT_EQ(0x78, digest[1]);
        EXPECT_EQ(0x16, digest[2]);
        // Bytes 30 and 31 come from the last four digits, 15 and ad, so the whole text is read in
        // order.
        EXPECT_EQ(0x15, digest[30]);
        EXPECT_EQ(0xad, digest[31]);
    }
}

TEST(Sha256Text, WritesLowerCaseDigitsThatReadBack)
{
    Sha256Digest digest{};
    ASSERT_TRUE(ParseSha256Text("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD", digest));
    EXPECT_EQ(kAbc, Sha256DigestText(digest));
    Sha256Digest edges{};
    edges[0] = 0x0f;
    edges[31] = 0xf0;
    // 0x0f and 0xf0 show each byte written high digit first, with its leading zero kept.
    EXPECT_EQ("0f" + std::string(60, '0') + "f0", Sha256DigestText(edges));
}

struct RefusedCase {
    const char* why;
    std::string text;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.why; }

class Sha256TextRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Sha256TextRefused, IsNoDigest)
{
    // A refused text must make the call return false; the digest contents are not checked.
    Sha256Digest digest{};
    EXPECT_FALSE(ParseSha256Text(GetParam().text.c_str(), digest));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Sha256TextRefused,
    testing::Values(RefusedCase{"empty", ""}, RefusedCase{"63 digits", std::string(kAbc).substr(1)},
                    RefusedCase{"65 digits", std::string(kAbc) + "0"},
                    RefusedCase{"a letter after f", std::string(kAbc).substr(0, 63) + "g"},
                    RefusedCase{"white space around", " " + std::string(kAbc).substr(1)},
                    RefusedCase{"a prefix", "0x" + std::string(kAbc).substr(2)},
                    RefusedCase{"a sign inside", std::string(kAbc).substr(0, 10) + "-" + std::string(kAbc).substr(11)}));

}  // namespace
