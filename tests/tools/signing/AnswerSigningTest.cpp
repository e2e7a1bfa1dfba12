// The tool's side of signed answers: DER to raw signatures, signing a
// document, re-signing the live answer, and when it refuses to sign.
#include "TestKeys.h"

#include "net/SignedAnswer.h"
#include "tests/net/P256KnownAnswer.h"
#include "tools/publish/DerSignature.h"
#include "tools/publish/SignedAnswerWriter.h"
#include "tools/publish/ReleaseSigning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n<QUILL>\n<HEAD><RESULT>SUCCESS</RESULT><DATE>d</DATE></HEAD>\n"
    "<DATA>\n<X64>\n</X64>\n</DATA>\n</QUILL>\n";

// Prepends the INTEGER tag 0x02 and a one-byte length, so it only builds values shorter than 128
// bytes.
std::vector<std::uint8_t> DerInteger(std::vector<std::uint8_t> value)
{
    value.insert(value.begin(), {0x02, static_cast<std::uint8_t>(value.size())});
    return value;
}

// Wraps two encoded INTEGERs in a SEQUENCE, tag 0x30, with a one-byte length.
std::vector<std::uint8_t> DerSequence(const std::vector<std::uint8_t>& r, const std::vector<std::uint8_t>& s)
{
    std::vector<std::uint8_t> der = {0x30, static_cast<std::uint8_t>(r.size() + s.size())};
    der.insert(der.end(), r.begin(), r.end());
    der.insert(der.end(), s.begin(), s.end());
    return der;
}

// Expiry is 2592000 seconds, thirty days, after signing.
SignedFacts Facts(std::uint64_t serial)
{
    SignedFacts facts;
    facts.product = "QUILLARIOPLUS";
    facts.platforms = "X64";
    facts.serial = serial;
    facts.signedAt = 1800000000;
    facts.expiresAt = 1802592000;
    return facts;
}

TEST(DerSignatureTest, KnownAnswerBecomesItsRawForm)
{
    // A signature with a known public point and message, given in the 64-byte raw form of r
    // followed by s.
    const P256KnownAnswer known = Rfc6979Sample();
    // Both halves have their top bit set: DER puts a zero byte before each.
    std::vector<std::uint8_t> r = {0}, s = {0};
    // The first 32 raw bytes are r, the last 32 are s.
    r.insert(r.end(), known.rs.begin(), known.rs.begin() + 32);
    s.insert(s.end(), known.rs.begin() + 32, known.rs.end());
    const auto der = DerSequence(DerInteger(r), DerInteger(s));
    RawSignature raw{};
    ASSERT_TRUE(DerToRawSignature(der.data(), der.size(), raw));
    EXPECT_EQ(known.rs, raw);
    // The converted signature must also verify over the sample's message.
    EXPECT_TRUE(OpenSslSignatureCheck().Verify(known.point, known.message, raw));
}

TEST(DerSignatureTest, ShortIntegersArePaddedOnTheLeft)
{
    // r is one byte, s is two, both shorter than 32.
    const auto der = DerSequence(DerInteger({0x01}), DerInteger({0x7f, 0x02}));
    RawSignature raw{};
    ASSERT_TRUE(DerToRawSignature(der.data(), der.size(), raw));
    // Each half is right-aligned in its 32 bytes: r's 0x01 lands at byte 31, s's 0x7f02 at bytes
    // 62 and 63, the rest zero.
    RawSignature expected{};
    expected[31] = 0x01;
    expected[62] = 0x7f;
    expected[63] = 0x02;
    EXPECT_EQ(expected, raw);
}

TEST(DerSignatureTest, RefusesWhatIsNotAMinimalPositivePair)
{
    const std::vector<std::uint8_t> one = DerInteger({0x01});
    // The length-too-long case claims seven content bytes where six follow; the negative case has
    // its top bit set with no leading zero; the not-minimal case has a leading zero that is not
    // needed.
    const std::vector<std::vector<std::uint8_t>> broken = {
        {},
        {0x31, 0x06, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01},                          // not a SEQUENCE
        {0x30, 0x07, 0x02, 0x01, 0x01, 0x02, 0x01, 0x01},                          // length too long
        [&] { auto d = DerSequence(one, one); d.push_back(0); return d; }(),      // a byte after it
        DerSequence(one, {}),                                                       // one INTEGER
        DerSequence(DerInteger({0x80}), one),                                       // negative
        DerSequence(DerInteger({0x00, 0x01}), one),                                 // not minimal
        DerSequence(DerInteger({0x00}), one),                                       // zero
        DerSequence(DerInteger(std::vector<std::uint8_t>(33, 0x11)), one),          // wider than 32 bytes
        DerSequence({0x04, 0x01, 0x01}, one),                                       // not an INTEGER
    };
    for (std::size_t i = 0; i < broken.size(); ++i) {
        RawSignature raw{};
        // The index is printed since the cases share one loop.
        EXPECT_FALSE(DerToRawSignature(broken[i].data(), broken[i].size(), raw)) << "case " << i;
    }
}

class SigningTest : public testing::Test {
protected:
    // Two keys are added in order; ExpectVerifies expects the signatures in that same order.
    SigningTest()
    {
        std::string error;
        EXPECT_TRUE(m_signer.AddKey(m_first.Path(), error)) << error;
        EXPECT_TRUE(m_signer.AddKey(m_second.Path(), error)) << error;
    }

    // Every signature of text verifies over its body, by its own key.
    void ExpectVerifies(const std::string& text)
    {
        SignedAnswer answer;
        ASSERT_TRUE(ReadSignedAnswer(text, answer));
        // One signature per key added in the constructor.
        ASSERT_EQ(2u, answer.signatures.size());
        const AnswerKey keys[] = {m_first.PublicKey(), m_second.PublicKey()};
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(keys[i].id, answer.signatures[i].keyId);
            EXPECT_TRUE(m_check.Verify(keys[i].point, answer.body, answer.signatures[i].rs));
            std::string altered(answer.body);
            // Flipping one bit in the middle of the body must break every signature.
            altered[altered.size() / 2] ^= 1;
            EXPECT_FALSE(m_check.Verify(keys[i].point, altered, answer.signatures[i].rs));
        }
    }

    TestKeyFile m_first, m_second;
    PemAnswerSigner m_signer;
    OpenSslSignatureCheck m_check;
};

TEST_F(SigningTest, SignsTheDocumentWithTheFactsLastInTheRoot)
{
    std::string text, error;
    ASSERT_TRUE(SignAnswerDocument(kDocument, Facts(4), m_signer, text, error)) << error;
    // The expected body is the document with its last nine characters, "</QUILL>\n", replaced by
    // the formatted facts and the end tag again; the signatures follow this body.
    const std::string body = kDocument.substr(0, kDocument.size() - 9) + FormatSignedFacts(Facts(4)) + "\n</QUILL>\n";
    EXPECT_EQ(body, text.substr(0, body.size()));
    ExpectVerifies(text);
    // The next serial is one above the signed serial 4.
    EXPECT_EQ(5u, NextSerial(text, 0));
    // A site signed before never goes below the signing time.
    EXPECT_EQ(1900000000u, NextSerial(text, 1900000000));
    EXPECT_EQ(1900000000u, NextSerial(kDocument, 1900000000));
}

TEST_F(SigningTest, ResignKeepsTheAnswerAndRenewsSerialAndTimes)
{
    std::string live, text, error;
    ASSERT_TRUE(SignAnswerDocument(kDocument, Facts(4), m_signer, live, error)) << error;
    // Re-signs at time 1900000000 for seven days.
    ASSERT_TRUE(ResignAnswer(live, 1900000000, 7, m_signer, text, error)) << error;
    SignedAnswer before, after;
    ASSERT_TRUE(ReadSignedAnswer(live, before));
    ASSERT_TRUE(ReadSignedAnswer(text, after));
    // The new serial equals the signing time, 1900000000, above the old serial 4.
    EXPECT_EQ(1900000000u, after.facts.serial);
    EXPECT_EQ(1900000000, after.facts.signedAt);
    // Seven days of 86400 seconds after the new signing time, 1900604800.
    EXPECT_EQ(1900000000 + 7 * 86400, after.facts.expiresAt);
    EXPECT_EQ(before.facts.product, after.facts.product);
    // Everything before and after the facts is kept byte for byte; only the facts change.
    EXPECT_EQ(before.body.substr(0, before.factsOffset), after.body.substr(0, after.factsOffset));
    EXPECT_EQ(before.body.substr(before.factsOffset + before.factsLength),
              after.body.substr(after.factsOffset + after.factsLength));
    ExpectVerifies(text);
}

TEST_F(SigningTest, ResignRefusesALiveAnswerTheMakerDidNotSign)
{
    std::string live, text, error;
    ASSERT_TRUE(SignAnswerDocument(kDocument, Facts(4), m_signer, live, error)) << error;
    // Changed on the site: a byte of the body, the signatures kept.
    std::string changed = live;
    // Lowers the first letter of the DATA tag, so the body no longer matches its signatures.
    changed[changed.find("<DATA>") + 1] = 'd';
    EXPECT_FALSE(ResignAnswer(changed, 1900000000, 7, m_signer, text, error));
    // Signed with a key this run was not given.
    TestKeyFile otherKey;
    PemAnswerSigner other;
    ASSERT_TRUE(other.AddKey(otherKey.Path(), error)) << error;
    // The live answer verifies, but not with the keys of this signer.
    EXPECT_FALSE(ResignAnswer(live, 1900000000, 7, other, text, error));
    // The same live answer still re-signs with the keys that made it.
    EXPECT_TRUE(ResignAnswer(live, 1900000000, 7, m_signer, text, error)) << error;
}

TEST_F(SigningTest, ResignRefusesAnUnsignedLiveAnswer)
{
    std::string text, error;
    EXPECT_FALSE(ResignAnswer(kDocument, 1900000000, 30, m_signer, text, error));
    EXPECT_FALSE(ResignAnswer("", 1900000000, 30, m_signer, text, error));
    // NextSerial gives 1 for a document without signed facts when the time is 0.
    EXPECT_EQ(1u, NextSerial(kDocument, 0));
}

TEST_F(SigningTest, RefusesADocumentWithoutItsRootEndTagLast)
{
    std::string text, error;
    EXPECT_FALSE(SignAnswerDocument("<QUILL></QUILL>", Facts(1), m_signer, text, error));
    // A byte after the root end tag means the facts could not go last in the root.
    EXPECT_FALSE(SignAnswerDocument(kDocument + "x", Facts(1), m_signer, text, error));
    SignedFacts lower = Facts(1);
    // A lower-case product is refused at signing time.
    lower.product = "quillario";  // the updater would never read it back
    EXPECT_FALSE(SignAnswerDocument(kDocument, lower, m_signer, text, error));
}

TEST(ReleaseSigningTest, SignedReleaseNeedsAKeyAndAKeyNeedsAProduct)
{
    TestKeyFile key;
    Release release;
    AnswerFinisher finish;
    std::string error;
    // With no key and no signed product, preparing succeeds and leaves finish empty, so the answer
    // is written unsigned.
    EXPECT_TRUE(PrepareReleaseSigning(release, {}, "/nonexistent", finish, error));
    EXPECT_FALSE(finish);

    SigningOptions withKey;
    withKey.keyFiles = {key.Path()};
    // A key without a signed product is refused.
    EXPECT_FALSE(PrepareReleaseSigning(release, withKey, "/nonexistent", finish, error));

    release.signedProduct = "QUILLARIOPLUS";
    // A signed product without a key is refused as well, and the error names the signed_product
    // setting.
    EXPECT_FALSE(PrepareReleaseSigning(release, {}, "/nonexistent", finish, error));
    EXPECT_NE(std::string::npos, error.find("signed_product"));

    // With both, finish is set and signs a document when called.
    ASSERT_TRUE(PrepareReleaseSigning(release, withKey, "/nonexistent", finish, error)) << error;
    std::string text;
    ASSERT_TRUE(finish(kDocument, text, error)) << error;
    SignedAnswer answer;
    ASSERT_TRUE(ReadSignedAnswer(text, answer));
    // A first signing takes the signing time as its serial.
    EXPECT_EQ(static_cast<std::uint64_t>(answer.facts.signedAt), answer.facts.serial);
    EXPECT_EQ("X64", answer.facts.platforms);
    // The expiry is thirty days after signing.
    EXPECT_EQ(30 * 86400, answer.facts.expiresAt - answer.facts.signedAt);
}

TEST(ReleaseSigningTest, RefusesAKeyThatIsNotP256)
{
    PemAnswerSigner signer;
    std::string error;
    // A missing file and a plain text file that holds no PEM key are both refused.
    EXPECT_FALSE(signer.AddKey("/nonexistent.pem", error));
    EXPECT_FALSE(signer.AddKey("/etc/hostname", error));
}

}  // namespace
