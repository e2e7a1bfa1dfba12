// Puts the signed facts into an answer document and the signatures after it,
// and re-signs a live answer with a new serial and expiry.
#pragma once

#include "net/SignedAnswer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr std::int64_t kDefaultExpiryDays = 30;
constexpr std::int64_t kSecondsPerDay = 86400;

// Signs bodies: one signature per key, in the order the keys were given.
class AnswerBodySigner {
public:
    virtual ~AnswerBodySigner() = default;
    virtual bool Sign(const std::string& body, std::vector<AnswerSignature>& signatures, std::string& error) const = 0;
    // True when one of signatures is by one of these keys and verifies over body.
    virtual bool IsSignedByAKey(std::string_view body, const std::vector<AnswerSignature>& signatures) const = 0;
};

// The platforms a document's DATA offers, as the facts name them.
std::string OfferedPlatforms(const std::string& document);

// document: an unsigned answer ending in "\n</ROOT>\n". The facts go last
// into the root, the signatures after it. False with a message otherwise.
bool SignAnswerDocument(const std::string& document, const SignedFacts& facts, const AnswerBodySigner& signer,
                        std::string& signedText, std::string& error);

// The facts of a live answer's next signing: the same answer, the next
// serial, signed now, expiring days later. False when live is not a signed
// answer, or carries no valid signature by one of the signer's keys: what
// lies on the site is re-signed only when the maker signed it.
bool ResignAnswer(const std::string& live, std::int64_t now, std::int64_t days, const AnswerBodySigner& signer,
                  std::string& signedText, std::string& error);

// The serial the next signing gets: one above the live answer's, and never
// below the signing time in seconds, so a fresh site, a rebuilt host or the
// second host publishing on its own still goes above what clients accepted.
std::uint64_t NextSerial(const std::string& live, std::int64_t now);
