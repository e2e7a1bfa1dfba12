/*
 * Builds the signed form of an answer: the signed facts go last inside the root element, then one
 * signature line per key after the document. SignAnswerDocument does this for a fresh document.
 * ResignAnswer swaps a live answer's facts in place with a new serial, time and expiry. Both end
 * in AppendSignatures, which signs the body and checks that ReadSignedAnswer accepts the result.
 * NextSerial gives the serial to ResignAnswer and to callers that build facts themselves.
 */
#include "tools/publish/SignedAnswerWriter.h"

#include <algorithm>

namespace {

bool Fail(const std::string& text, std::string& error)
{
    error = text;
    return false;
}

bool AppendSignatures(const std::string& body, const AnswerBodySigner& signer, std::string& signedText,
                      std::string& error)
{
    std::vector<AnswerSignature> signatures;
    if (!signer.Sign(body, signatures, error)) return false;
    // A signer that returns no signature, or more than kMaxAnswerSignatures, is refused before any
    // text is built.
    if (signatures.empty() || signatures.size() > kMaxAnswerSignatures) {
        return Fail("an answer takes 1 to " + std::to_string(kMaxAnswerSignatures) + " signing keys", error);
    }
    std::string text = body;
    // The signature lines only follow the body, so the body remains the exact bytes they were made
    // over.
    for (const AnswerSignature& signature : signatures) text += FormatSignatureLine(signature);
    // What the updater will read must read back exactly so.
    SignedAnswer check;
    if (!ReadSignedAnswer(text, check)) return Fail("the signed answer does not read back", error);
    // signedText is set only after the read-back passes, so any failure leaves it as it was.
    signedText = text;
    return true;
}

}  // namespace

std::string OfferedPlatforms(const std::string& document)
{
    const bool x86 = document.find("<X86>") != std::string::npos;
    const bool x64 = document.find("<X64>") != std::string::npos;
    // Exactly one tag found names that platform alone; both or neither give "X86 X64".
    if (x86 != x64) return x86 ? "X86" : "X64";
    return "X86 X64";
}

bool SignAnswerDocument(const std::string& document, const SignedFacts& facts, const AnswerBodySigner& signer,
                        std::string& signedText, std::string& error)
{
    const std::size_t rootEnd = document.rfind("\n</");
    // rfind finds the last "\n</", the start of the root's end tag, and the text must also end
    // with ">\n". For "...</DATA>\n</QUILL>\n", rootEnd is the newline before "</QUILL>". The
    // facts thus land between "</DATA>\n" and "\n</QUILL>\n".
    if (rootEnd == std::string::npos || document.size() < 2 || document.compare(document.size() - 2, 2, ">\n") != 0) {
        return Fail("the answer does not end with its root's end tag", error);
    }
    const std::string body = document.substr(0, rootEnd + 1) + FormatSignedFacts(facts) + document.substr(rootEnd);
    return AppendSignatures(body, signer, signedText, error);
}

bool ResignAnswer(const std::string& live, std::int64_t now, std::int64_t days, const AnswerBodySigner& signer,
                  std::string& signedText, std::string& error)
{
    SignedAnswer answer;
    if (!ReadSignedAnswer(live, answer)) return Fail("the live answer is not a signed answer", error);
    // Only a live answer that parses and carries a valid signature by one of these keys is
    // re-signed, so a body changed on the site never gets a fresh signature.
    if (!signer.IsSignedByAKey(answer.body, answer.signatures)) {
        return Fail("the live answer carries no valid signature by the given keys: it was changed on the site, "
                    "or signed with other keys", error);
    }
    // Every other fact, such as product, platforms and rollback, stays as it was last signed.
    SignedFacts facts = answer.facts;
    facts.serial = NextSerial(live, now);
    facts.signedAt = now;
    facts.expiresAt = now + days * kSecondsPerDay;
    // factsOffset and factsLength locate the old facts in the body. Only that span is replaced, so
    // the rest of the body is kept byte for byte.
    const std::string body = std::string(answer.body.substr(0, answer.factsOffset)) + FormatSignedFacts(facts) +
                             std::string(answer.body.substr(answer.factsOffset + answer.factsLength));
    return AppendSignatures(body, signer, signedText, error);
}

std::uint64_t NextSerial(const std::string& live, std::int64_t now)
{
    SignedAnswer answer;
    const std::uint64_t next = ReadSignedAnswer(live, answer) ? answer.facts.serial + 1 : 1;
    // An unreadable live text gives 1. The floor at now keeps the serial rising: live serial 5 at
    // now 1,700,000,000 gives 1,700,000,000, and a second signing in that same second gives
    // 1,700,000,001. A now of 0 or less skips the floor.
    return now > 0 ? std::max(next, static_cast<std::uint64_t>(now)) : next;
}
