// The system's CNG (under Wine: bcrypt over GnuTLS) on raw r||s signatures:
// an independent implementation's known answer verifies, every change fails.
#include "net/win32/CngSignatureCheck.h"
#include "tests/net/P256KnownAnswer.h"

#include <gtest/gtest.h>

namespace {

TEST(CngSignatureTest, KnownAnswerVerifies)
{
    const P256KnownAnswer known = Rfc6979Sample();
    // The public point and r||s come from the published known answer, so success shows the check
    // agrees with an independent signer.
    EXPECT_TRUE(CngSignatureCheck().Verify(known.point, known.message, known.rs));
}

TEST(CngSignatureTest, EveryChangeFails)
{
    const P256KnownAnswer known = Rfc6979Sample();
    const CngSignatureCheck check;
    // Flips the lowest bit of the first and last byte of r (bytes 0 and 31) and of s (bytes 32 and
    // 63).
    for (const std::size_t at : {std::size_t{0}, std::size_t{31}, std::size_t{32}, std::size_t{63}}) {
        RawSignature rs = known.rs;
        rs[at] ^= 0x01;
        EXPECT_FALSE(check.Verify(known.point, known.message, rs)) << "signature byte " << at;
    }
    // Any change to the message, whether a changed last letter, an added blank or an empty
    // message, must make the check fail.
    EXPECT_FALSE(check.Verify(known.point, "samplf", known.rs));
    EXPECT_FALSE(check.Verify(known.point, "sample ", known.rs));
    EXPECT_FALSE(check.Verify(known.point, "", known.rs));

    AnswerPublicKey otherPoint = known.point;
    otherPoint[63] ^= 0x01;  // no longer on the curve
    EXPECT_FALSE(check.Verify(otherPoint, known.message, known.rs));
    EXPECT_FALSE(check.Verify(AnswerPublicKey{}, known.message, known.rs));
    EXPECT_FALSE(check.Verify(known.point, known.message, RawSignature{}));
}

TEST(CngSignatureTest, SwappedHalvesFail)
{
    const P256KnownAnswer known = Rfc6979Sample();
    RawSignature swapped{};
    // Exchanging r and s keeps every byte but must still fail, because the two halves are not
    // interchangeable.
    std::copy(known.rs.begin() + 32, known.rs.end(), swapped.begin());
    std::copy(known.rs.begin(), known.rs.begin() + 32, swapped.begin() + 32);
    EXPECT_FALSE(CngSignatureCheck().Verify(known.point, known.message, swapped));
}

}  // namespace
