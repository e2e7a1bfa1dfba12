/*
 * Tests ReadSignedAnswer, which splits an update answer into its XML body and a trailing block of
 * signature comment lines, reads the facts element from the body and decodes each signature's key
 * id and 64-byte r||s value. The fixtures build one valid answer: a head, a QUSIGNED facts element
 * as the last child of the root, and two signature lines. Replace derives broken variants from
 * that answer, and each variant must be refused. A round trip checks that FormatSignedFacts and
 * FormatSignatureLine write what the reader accepts.
 */
#include "net/SignedAnswer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The attribute order here is the one the reader requires. EXPIRES must be later than SIGNED,
// since equal values are refused below.
const std::string kFacts =
    "<QUSIGNED PRODUCT=\"QUILLARIOPLUS\" PLATFORMS=\"X86 X64\" SERIAL=\"7\" SIGNED=\"1800000000\" "
    "EXPIRES=\"1802592000\" ROLLBACK=\"NO\"/>";
const std::string kHead = "<?xml version=\"1.0\"?>\n<QUILL>\n<HEAD><RESULT>SUCCESS</RESULT></HEAD>\n";
const std::string kBody = kHead + kFacts + "\n</QUILL>\n";
// A signature line is the marker, a 16-digit lower-case key id, one blank and 128 hex digits for
// 64 bytes, then the comment close and a line feed. The second line has 126 zeros then ff, so its
// first byte is 0x00 and its last is 0xff.
const std::string kLine1 = "<!--QUSIG 0123456789abcdef " + std::string(128, 'a') + "-->\n";
const std::string kLine2 = "<!--QUSIG fedcba9876543210 " + std::string(126, '0') + "ff-->\n";

// Replaces only the first match, and fails the test if the fragment is absent, so a broken case
// cannot quietly equal the valid answer.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const auto at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return text.replace(at, from.size(), to);
}

TEST(SignedAnswerTest, ReadsBodyFactsAndEverySignature)
{
    const std::string text = kBody + kLine1 + kLine2;
    SignedAnswer answer;
    ASSERT_TRUE(ReadSignedAnswer(text, answer));
    EXPECT_EQ(kBody, answer.body);
    // factsOffset and factsLength locate the facts element within the body, so its exact bytes can
    // be sliced back out.
    EXPECT_EQ(kFacts, answer.body.substr(answer.factsOffset, answer.factsLength));
    EXPECT_EQ("QUILLARIOPLUS", answer.facts.product);
    EXPECT_EQ("X86 X64", answer.facts.platforms);
    EXPECT_EQ(7u, answer.facts.serial);
    EXPECT_EQ(1800000000, answer.facts.signedAt);
    EXPECT_EQ(1802592000, answer.facts.expiresAt);
    EXPECT_FALSE(answer.facts.rollback);
    ASSERT_EQ(2u, answer.signatures.size());
    EXPECT_EQ("0123456789abcdef", answer.signatures[0].keyId);
    // 128 'a' digits decode to 64 bytes of 0xaa.
    EXPECT_EQ(0xaa, answer.signatures[0].rs[63]);
    EXPECT_EQ(0xff, answer.signatures[1].rs[63]);
    EXPECT_EQ(0x00, answer.signatures[1].rs[0]);
}

TEST(SignedAnswerTest, WhatIsWrittenReadsBack)
{
    SignedFacts facts;
    facts.product = "P_2";
    facts.platforms = "X64";
    // Values at the top of the accepted ranges: an 18-digit serial and a 12-digit time, each one
    // digit below the lengths the broken cases refuse.
    facts.serial = 999999999999999999ULL;
    facts.signedAt = 1;
    facts.expiresAt = 999999999999;
    facts.rollback = true;
    AnswerSignature signature;
    signature.keyId = "00000000000000ff";
    signature.rs[0] = 0x80;
    // The root need not be QUILL; what matters is that the facts element is its last child and the
    // signature follows the root's line feed.
    const std::string text = "<R>\n" + FormatSignedFacts(facts) + "\n</R>\n" + FormatSignatureLine(signature);
    SignedAnswer answer;
    ASSERT_TRUE(ReadSignedAnswer(text, answer));
    EXPECT_EQ(facts.serial, answer.facts.serial);
    EXPECT_EQ(facts.expiresAt, answer.facts.expiresAt);
    EXPECT_TRUE(answer.facts.rollback);
    EXPECT_EQ(signature.rs, answer.signatures[0].rs);
}

struct BrokenCase {
    const char* name;
    std::string text;
};

class BrokenAnswerTest : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenAnswerTest, IsNotASignedAnswer)
{
    SignedAnswer answer;
    EXPECT_FALSE(ReadSignedAnswer(GetParam().text, answer)) << GetParam().name;
}

std::string WithFacts(const std::string& from, const std::string& to) { return Replace(kBody, from, to) + kLine1; }

// Beyond structural faults the reader is strict byte for byte. Nothing may follow the last
// signature, not even a line feed, and nine signatures are refused. Hex must be lower case, and
// the key id must be exactly 16 digits followed by one blank. Attributes must come in a fixed
// order with upper-case values, and platforms must be known names in a set order. The serial must
// be a positive decimal without a sign or a leading zero, and the facts element must be
// self-closing.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenAnswerTest, testing::Values(
    BrokenCase{"no signature", kBody},
    BrokenCase{"empty", ""},
    BrokenCase{"only a signature", kLine1},
    BrokenCase{"a byte after the block", kBody + kLine1 + " "},
    BrokenCase{"a line end after the block", kBody + kLine1 + "\n"},
    BrokenCase{"a comment after the block", kBody + kLine1 + "<!-- x -->"},
    BrokenCase{"a cut signature", kBody + kLine1.substr(0, kLine1.size() - 1)},
    BrokenCase{"nine signatures", [] { std::string t = kBody; for (int i = 0; i < 9; ++i) t += kLine1; return t; }()},
    BrokenCase{"upper-case hex", kBody + Replace(kLine1, "aaaa", "AAAA")},
    BrokenCase{"short key id", kBody + Replace(kLine1, "0123456789abcdef ", "0123456789abcde  ")},
    BrokenCase{"a blank too many", kBody + Replace(kLine1, "<!--QUSIG ", "<!--QUSIG  ")},
    BrokenCase{"no facts", Replace(kBody, kFacts + "\n", "") + kLine1},
    BrokenCase{"facts twice", Replace(kBody, kFacts, kFacts + "\n" + kFacts) + kLine1},
    BrokenCase{"facts not last in the root", Replace(kBody, kFacts, kFacts + "<X/>") + kLine1},
    BrokenCase{"facts after the root", Replace(kBody, kFacts + "\n</QUILL>\n", "</QUILL>\n" + kFacts + "\n") + kLine1},
    BrokenCase{"no line end after the root", Replace(kBody, "</QUILL>\n", "</QUILL>") + kLine1},
    BrokenCase{"carriage return", Replace(kBody, "</QUILL>\n", "</QUILL>\r\n") + kLine1},
    BrokenCase{"attributes reordered", WithFacts("PRODUCT=\"QUILLARIOPLUS\" PLATFORMS=\"X86 X64\"",
                                                 "PLATFORMS=\"X86 X64\" PRODUCT=\"QUILLARIOPLUS\"")},
    BrokenCase{"lower-case product", WithFacts("QUILLARIOPLUS", "QuillarioPlus")},
    BrokenCase{"empty product", WithFacts("QUILLARIOPLUS", "")},
    BrokenCase{"platforms reversed", WithFacts("X86 X64", "X64 X86")},
    BrokenCase{"unknown platform", WithFacts("X86 X64", "ARM")},
    BrokenCase{"serial zero", WithFacts("SERIAL=\"7\"", "SERIAL=\"0\"")},
    BrokenCase{"serial leading zero", WithFacts("SERIAL=\"7\"", "SERIAL=\"07\"")},
    BrokenCase{"serial signed", WithFacts("SERIAL=\"7\"", "SERIAL=\"+7\"")},
    BrokenCase{"serial of 19 digits", WithFacts("SERIAL=\"7\"", "SERIAL=\"1000000000000000000\"")},
    BrokenCase{"expiry before signing", WithFacts("EXPIRES=\"1802592000\"", "EXPIRES=\"1800000000\"")},
    BrokenCase{"time of 13 digits", WithFacts("EXPIRES=\"1802592000\"", "EXPIRES=\"1000000000000\"")},
    BrokenCase{"rollback word", WithFacts("ROLLBACK=\"NO\"", "ROLLBACK=\"no\"")},
    BrokenCase{"not self-closing", WithFacts("\"NO\"/>", "\"NO\">")},
    BrokenCase{"unquoted end", WithFacts("ROLLBACK=\"NO\"/>", "ROLLBACK=\"NO/>")}),
    [](const testing::TestParamInfo<BrokenCase>& info) {
        // Test names allow only letters, digits and underscores, so every other character in a
        // case name becomes an underscore.
        std::string name;
        for (const char c : std::string(info.param.name)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
