// Whether a signed answer may be acted on: a signature by a trusted key
// over its body, the right product, not expired, not older than what this
// machine accepted before. The signature itself is checked by the platform.
#pragma once

#include "net/AnswerKeys.h"
#include "net/SignedAnswer.h"

#include <cstdint>
#include <string_view>
#include <vector>

class SignatureCheck {
public:
    virtual ~SignatureCheck() = default;
    // True when rs is a valid ECDSA P-256 signature by key over SHA-256 of message.
    virtual bool Verify(const AnswerPublicKey& key, std::string_view message, const RawSignature& rs) const = 0;
};

enum class AnswerVerdict {
    Accepted,
    Malformed,      // no signature block, or not in the signed form
    UnknownKey,     // no signature by a trusted key
    BadSignature,   // a trusted key's signature does not verify
    OtherProduct,
    Expired,
    Replayed,       // serial below the highest accepted
    MissingSha256,  // an entry without a SHA-256 digest
    Downgrade,      // a component older than the installed file, without the rollback mark
};

// The word QuillarioCheck prints.
const char* AnswerVerdictWord(AnswerVerdict verdict);

struct AnswerExpectation {
    std::string product;          // the product family this program updates
    std::int64_t now = 0;         // Unix seconds
    std::uint64_t highestSerial = 0;  // 0 when none was accepted yet
};

// Judges text against the trusted keys. On Accepted, answer holds the parts.
AnswerVerdict JudgeSignedAnswer(std::string_view text, const std::vector<AnswerKey>& keys,
                                const AnswerExpectation& expected, const SignatureCheck& check, SignedAnswer& answer);
