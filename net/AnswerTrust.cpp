/*
 * Maps verdicts to printable words and judges a signed answer. The answer is read into a local
 * copy, and its signatures are matched by key id against the trusted keys. Product, expiry and
 * serial are compared only after one signature verifies. The caller's answer is assigned only on
 * Accepted.
 */
#include "net/AnswerTrust.h"

const char* AnswerVerdictWord(AnswerVerdict verdict)
{
    switch (verdict) {
    case AnswerVerdict::Accepted: return "accepted";
    case AnswerVerdict::Malformed: return "malformed";
    case AnswerVerdict::UnknownKey: return "unknown-key";
    case AnswerVerdict::BadSignature: return "bad-signature";
    case AnswerVerdict::OtherProduct: return "other-product";
    case AnswerVerdict::Expired: return "expired";
    case AnswerVerdict::Replayed: return "replayed";
    case AnswerVerdict::MissingSha256: return "missing-sha256";
    case AnswerVerdict::Downgrade: return "downgrade";
    }
    // Reached only for a value outside the listed enumerators, since the switch has no default.
    return "unknown";
}

AnswerVerdict JudgeSignedAnswer(std::string_view text, const std::vector<AnswerKey>& keys,
                                const AnswerExpectation& expected, const SignatureCheck& check, SignedAnswer& answer)
{
    SignedAnswer read;
    if (!ReadSignedAnswer(text, read)) return AnswerVerdict::Malformed;
    // One trusted signature that verifies is enough; a trusted one that
    // fails is reported as such, since it means altered bytes.
    bool trustedSeen = false, verified = false;
    for (const AnswerSignature& signature : read.signatures) {
        for (const AnswerKey& key : keys) {
            if (key.id != signature.keyId) continue;
            trustedSeen = true;
            if (check.Verify(key.point, read.body, signature.rs)) verified = true;
        }
        // A verified signature stops the search. Until then, every signature line is tried against
        // every key that carries its id.
        if (verified) break;
    }
    if (!verified) return trustedSeen ? AnswerVerdict::BadSignature : AnswerVerdict::UnknownKey;
    // Only now are the facts the maker's.
    if (read.facts.product != expected.product) return AnswerVerdict::OtherProduct;
    // Expiry is exclusive: an answer whose expiresAt equals now is already expired.
    if (expected.now >= read.facts.expiresAt) return AnswerVerdict::Expired;
    // An equal serial passes, so the answer accepted last can be accepted again.
    if (read.facts.serial < expected.highestSerial) return AnswerVerdict::Replayed;
    answer = read;
    return AnswerVerdict::Accepted;
}
