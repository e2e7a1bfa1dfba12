// Reads any input as a signed answer. What is accepted must be exactly what
// the writer makes of the parts read: the body a prefix of the input, the
// facts element as formatted, the signature lines as formatted, nothing more.
#include "net/AnswerTrust.h"
#include "net/SignedAnswer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Fail(const char* what, const std::string& input)
{
    std::fprintf(stderr, "signed answer reader: %s\ninput (%zu bytes): %s\n", what, input.size(), input.c_str());
    std::abort();
}

// Takes every signature as valid, so the facts' rules run on any input.
class AnySignature : public SignatureCheck {
public:
    bool Verify(const AnswerPublicKey&, std::string_view, const RawSignature&) const override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    SignedAnswer answer;
    if (!ReadSignedAnswer(input, answer)) return 0;

    if (answer.body.data() != input.data() || answer.body.empty()) Fail("body is not the input's start", input);
    if (answer.body.substr(answer.factsOffset, answer.factsLength) != FormatSignedFacts(answer.facts)) {
        Fail("facts differ from their formatted form", input);
    }
    std::string rebuilt(answer.body);
    for (const AnswerSignature& signature : answer.signatures) rebuilt += FormatSignatureLine(signature);
    if (rebuilt != input) Fail("signatures differ from their formatted form", input);
    if (answer.facts.expiresAt <= answer.facts.signedAt || answer.signatures.empty() ||
        answer.signatures.size() > kMaxAnswerSignatures) {
        Fail("facts or signatures out of their bounds", input);
    }

    std::vector<AnswerKey> keys(1);
    keys[0].id = answer.signatures[0].keyId;
    SignedAnswer judged;
    const AnswerExpectation expected{answer.facts.product, answer.facts.signedAt, answer.facts.serial};
    if (JudgeSignedAnswer(input, keys, expected, AnySignature(), judged) != AnswerVerdict::Accepted) {
        Fail("a well-formed answer with a matching signature was refused", input);
    }
    return 0;
}
