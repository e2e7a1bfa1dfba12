// Puts the signed facts into an answer document and the signatures after it,
// and re-signs a live answer with a new serial and expiry.
#pragma once

#include "net/SignedAnswer.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::int64_t kDefaultExpiryDays = 30;
constexpr std::int64_t kSecondsPerDay = 86400;

// Signs bodies: one signature per key, in the order the keys were given.
class AnswerBodySigner {
public:
    virtual ~AnswerBodySigner() = default;
    virtual bool Sign(const std::string& body, std::vector<AnswerSignature>& signatures, std::string& error) const = 0;
};

// The platforms a document's DATA offers, as the facts name them.
std::string OfferedPlatforms(const std::string& document);

// document: an unsigned answer ending in "\n</ROOT>\n". The facts go last
// into the root, the signatures after it. False with a message otherwise.
bool SignAnswerDocument(const std::string& document, const SignedFacts& facts, const AnswerBodySigner& signer,
                        std::string& signedText, std::string& error);

// The facts of a live answer's next signing: the same answer, serial + 1,
// signed now, expiring days later. False when live is not a signed answer.
bool ResignAnswer(const std::string& live, std::int64_t now, std::int64_t days, const AnswerBodySigner& signer,
                  std::string& signedText, std::string& error);

// The serial the next release gets: one above the live answer's, 1 when the
// live answer is missing or unsigned.
std::uint64_t NextSerial(const std::string& live);
