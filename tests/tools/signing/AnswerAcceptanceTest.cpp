// The updater's decision on answers signed by the publishing tool's signer,
// with OpenSSL standing in for CNG: each attack is refused, the valid and
// rotated answers pass, and a build without keys takes answers as before.
#include "TestKeys.h"

#include "engine/AnswerAcceptance.h"
#include "engine/SignedManifest.h"
#include "tests/engine/FakeDecisionHost.h"
#include "tools/publish/SignedAnswerWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A fixed signing time in seconds, so the answers never depend on the clock.
const std::int64_t kSigned = 1800000000;
const std::int64_t kExpires = kSigned + 30 * 86400;

const char kSha[] = "<SHA256>0000000000000000000000000000000000000000000000000000000000000000</SHA256>";

// Builds an answer with one X64 MAIN entry offering the given version; entryExtra takes the place
// of the SHA256 element, so passing "" drops it.
std::string Document(const std::string& version, const std::string& entryExtra = kSha)
{
    return "<?xml version=\"1.0\"?>\n<QUILL>\n<HEAD><RESULT>SUCCESS</RESULT><DATE>2027</DATE></HEAD>\n<DATA>\n<X64>\n"
           "<MAIN VERSION=\"" + version + "\" EXENAME=\"Quillario.exe\">\n"
           "<FILE><URL>/f/Quillario.exe</URL><FILENAME>Quillario.exe</FILENAME><SIZE>3</SIZE>" + entryExtra +
           "<ACTION>COPY</ACTION></FILE>\n</MAIN>\n</X64>\n</DATA>\n</QUILL>\n";
}

// Signed facts that fit the context Accept builds: product QUILLARIOPLUS, platform X64, signed at
// kSigned, expiring at kExpires.
SignedFacts Facts(std::uint64_t serial = 5, const std::string& product = "QUILLARIOPLUS", bool rollback = false)
{
    SignedFacts facts;
    facts.product = product;
    facts.platforms = "X64";
    facts.serial = serial;
    facts.signedAt = kSigned;
    facts.expiresAt = kExpires;
    facts.rollback = rollback;
    return facts;
}

class AcceptanceTest : public testing::Test {
protected:
    AcceptanceTest() { m_host.Install("Quillario.exe", "1.2.0.0"); }

    // Signs with every given key in order; failures surface as test failures, not as a return
    // value.
    std::string Sign(const std::string& document, const SignedFacts& facts, std::vector<const TestKeyFile*> keys)
    {
        PemAnswerSigner signer;
        std::string error, text;
        for (const TestKeyFile* key : keys) EXPECT_TRUE(signer.AddKey(key->Path(), error)) << error;
        EXPECT_TRUE(SignAnswerDocument(document, facts, signer, text, error)) << error;
        return text;
    }

    // The context names the trusted keys, the product, the current time and the highest serial
    // seen so far; the defaults are no serial seen yet and one minute after signing.
    AnswerAcceptance Accept(const std::string& text, std::vector<AnswerKey> keys, std::uint64_t highest = 0,
                            std::int64_t now = kSigned + 60)
    {
        const AcceptanceContext context{keys, {"QUILLARIOPLUS", now, highest}, kAppDir, "X64"};
        return AcceptAnswer(CString(text), context, OpenSslSignatureCheck(), m_host);
    }

    // Only m_old is trusted here, so m_new and m_stranger signatures are unknown keys.
    AnswerVerdict Verdict(const std::string& text, std::uint64_t highest = 0, std::int64_t now = kSigned + 60)
    {
        return Accept(text, {m_old.PublicKey()}, highest, now).verdict;
    }

    TestKeyFile m_old, m_new, m_stranger;
    FakeDecisionHost m_host;
};

TEST_F(AcceptanceTest, ValidAnswerIsTakenAsItsSignedBody)
{
    const std::string text = Sign(Document("1.3.0.0"), Facts(), {&m_old});
    const AnswerAcceptance accepted = Accept(text, {m_old.PublicKey()});
    ASSERT_EQ(AnswerVerdict::Accepted, accepted.verdict);
    EXPECT_TRUE(accepted.isSigned);
    EXPECT_EQ(5u, accepted.serial);
    // The accepted body is the text before the "<!--QUSIG" block, so the signature block is not
    // passed on.
    EXPECT_EQ(text.substr(0, text.find("<!--QUSIG")), accepted.body.Bytes());
}

TEST_F(AcceptanceTest, AnyAlteredByteOfTheBodyIsRefused)
{
    const std::string text = Sign(Document("1.3.0.0"), Facts(), {&m_old});
    // The bytes hit are the first byte, the first digit of the date, the offered version, the URL,
    // and digits of the SERIAL and EXPIRES attributes inside the signed facts.
    for (const std::size_t at : {std::size_t{0}, text.find("<DATE>") + 6, text.find("1.3.0.0"),
                                 text.find("<URL>") + 6, text.find("SERIAL=") + 8, text.find("EXPIRES=") + 9}) {
        std::string altered = text;
        // Writes '7' unless the byte is already '7', then '8', so the byte always changes.
        altered[at] = static_cast<char>(altered[at] == '7' ? '8' : '7');
        EXPECT_EQ(AnswerVerdict::BadSignature, Verdict(altered)) << "byte " << at;
    }
}

TEST_F(AcceptanceTest, EachAttackIsRefused)
{
    const std::string valid = Sign(Document("1.3.0.0"), Facts(), {&m_old});
    const std::string body = valid.substr(0, valid.find("<!--QUSIG"));
    // Removing the signature block, an unsigned text and any bytes after the block are all
    // malformed rather than bad signatures.
    EXPECT_EQ(AnswerVerdict::Malformed, Verdict(body)) << "signature block removed";
    EXPECT_EQ(AnswerVerdict::Malformed, Verdict(Document("1.3.0.0"))) << "unsigned answer";
    EXPECT_EQ(AnswerVerdict::Malformed, Verdict(valid + "x")) << "trailing bytes";
    EXPECT_EQ(AnswerVerdict::UnknownKey, Verdict(Sign(Document("1.3.0.0"), Facts(), {&m_stranger})));
    EXPECT_EQ(AnswerVerdict::OtherProduct, Verdict(Sign(Document("1.3.0.0"), Facts(5, "OTHERPRODUCT"), {&m_old})));
    EXPECT_EQ(AnswerVerdict::Expired, Verdict(valid, 0, kExpires));
    EXPECT_EQ(AnswerVerdict::Replayed, Verdict(valid, 6)) << "older serial after a newer one";
    EXPECT_EQ(AnswerVerdict::Downgrade, Verdict(Sign(Document("1.1.9.9"), Facts(), {&m_old})));
    EXPECT_EQ(AnswerVerdict::MissingSha256, Verdict(Sign(Document("1.3.0.0", ""), Facts(), {&m_old})));
    EXPECT_EQ(AnswerVerdict::MissingSha256, Verdict(Sign(Document("1.3.0.0", "<SHA256>abc</SHA256>"), Facts(), {&m_old})));
}

TEST_F(AcceptanceTest, EdgesThatPass)
{
    const std::string valid = Sign(Document("1.3.0.0"), Facts(), {&m_old});
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(valid, 5)) << "the same serial again";
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(valid, 0, kExpires - 1)) << "a second before expiry";
    // The rollback flag in the signed facts lets the lower version through.
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(Sign(Document("1.1.9.9"), Facts(5, "QUILLARIOPLUS", true), {&m_old})))
        << "a marked rollback";
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(Sign(Document("1.2.0.0"), Facts(), {&m_old}))) << "same version";
    m_host.versions.clear();
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(Sign(Document("1.1.9.9"), Facts(), {&m_old}))) << "nothing installed";
    // A signature by an unknown key does not spoil one by a trusted key.
    EXPECT_EQ(AnswerVerdict::Accepted, Verdict(Sign(Document("1.3.0.0"), Facts(), {&m_stranger, &m_old})))
        << "an unknown key's signature beside a trusted one";
}

TEST_F(AcceptanceTest, DuringRotationOldAndNewClientsBothAccept)
{
    // An answer signed by both keys is taken by a client trusting either one, while one signed
    // only by the new key is refused by a client knowing only the old.
    const std::string text = Sign(Document("1.3.0.0"), Facts(), {&m_old, &m_new});
    EXPECT_EQ(AnswerVerdict::Accepted, Accept(text, {m_old.PublicKey()}).verdict);
    EXPECT_EQ(AnswerVerdict::Accepted, Accept(text, {m_new.PublicKey()}).verdict);
    EXPECT_EQ(AnswerVerdict::UnknownKey, Accept(Sign(Document("1.3.0.0"), Facts(), {&m_new}), {m_old.PublicKey()}).verdict);
}

TEST_F(AcceptanceTest, WithoutKeysEveryAnswerIsTakenWhole)
{
    // With an empty key list even an answer without SHA256, and one signed by an unknown key, is
    // accepted unsigned and whole, signature block included.
    for (const std::string& text : {Document("1.1.9.9", ""), Sign(Document("1.3.0.0"), Facts(), {&m_stranger})}) {
        const AnswerAcceptance accepted = Accept(text, {});
        EXPECT_EQ(AnswerVerdict::Accepted, accepted.verdict);
        EXPECT_FALSE(accepted.isSigned);
        EXPECT_EQ(text, accepted.body.Bytes());
    }
}

struct VersionCase {
    const char* a;
    const char* b;
    // Expected result: -1, 0 or 1 when a is lower, equal or higher than b.
    int order;  // 2: not comparable
};

TEST(VersionCompareTest, ComparesNumbersPartByPart)
{
    const VersionCase cases[] = {
        {"1.2.0.0", "1.2.0.0", 0}, {"1.10.0.0", "1.9.0.0", 1}, {"1.2", "1.2.0.0", 0}, {"1.2.0.1", "1.2", 1},
        {"0.9.9.9", "1.0.0.0", -1}, {"65535.0.0.0", "65534.9.9.9", 1}, {"65536.0.0.0", "1.0.0.0", 2},
        {"1.2.3.4.5", "1.0.0.0", 2}, {"1..2", "1.0.0.0", 2}, {"1.2.", "1.0.0.0", 2}, {"", "1.0.0.0", 2},
        {"1.2a", "1.0.0.0", 2}, {" 1.2", "1.0.0.0", 2}};
    for (const VersionCase& c : cases) {
        // Seven is no possible result, so a comparable case must have written order.
        int order = 7;
        const bool comparable = CompareVersionTexts(c.a, c.b, order);
        EXPECT_EQ(c.order != 2, comparable) << c.a << " vs " << c.b;
        if (comparable) {
            EXPECT_EQ(c.order, order) << c.a << " vs " << c.b;
        }
    }
}

TEST_F(AcceptanceTest, UncomparableOfferedVersionCountsAsDowngrade)
{
    EXPECT_EQ(AnswerVerdict::Downgrade, Verdict(Sign(Document(""), Facts(), {&m_old})));
    EXPECT_EQ(AnswerVerdict::Downgrade, Verdict(Sign(Document("new"), Facts(), {&m_old})));
}

}  // namespace
