/*
 * Turns the signing options of the command line into a finisher that signs a release's answer.
 * ReadSigningOption fills SigningOptions from argv, and LoadSigningKeys feeds the key files to a
 * PemAnswerSigner. PrepareReleaseSigning refuses keys without the release's signed_product, and
 * the product without keys. It then fixes the product, signing time, serial, expiry and rollback
 * once. The finisher it returns holds the signer and those facts, and adds the offered platforms
 * only when it is handed the finished document.
 */
#include "tools/publish/ReleaseSigning.h"

#include "tools/publish/AnswerSigner.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// Upper bound for --days; ReadSigningOption checks it together with the lower bound of 1.
const std::int64_t kMaxDays = 3650;

}  // namespace

std::string ReadLiveAnswer(const std::string& siteDir)
{
    std::ifstream in(std::filesystem::path(siteDir) / "checkupdate.xml", std::ios::binary);
    // A missing or unreadable file leaves the stream failed, so the two iterators meet at once and
    // the result is empty.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool LoadSigningKeys(const SigningOptions& options, PemAnswerSigner& signer, std::string& error)
{
    for (const std::string& file : options.keyFiles) {
        // Stops at the first key that fails; the keys before it stay added to signer, and error
        // holds what AddKey set.
        if (!signer.AddKey(file, error)) return false;
    }
    return true;
}

bool ReadSigningOption(int argc, char** argv, int& i, SigningOptions& options, bool& badValue)
{
    // A flag with nothing after it is not taken, so the caller falls back to usage; this also
    // keeps argv[++i] inside argv.
    if (i + 1 >= argc) return false;
    if (!std::strcmp(argv[i], "--key")) {
        options.keyFiles.push_back(argv[++i]);
        return true;
    }
    if (!std::strcmp(argv[i], "--days")) {
        char* end = nullptr;
        const long long days = std::strtoll(argv[++i], &end, 10);
        // strtoll leaves end at the first character it did not use, so any trailing text sets
        // badValue. "30" gives 30 with no error, while "30x", "0" or "4000" are bad. The value is
        // stored even when bad, so the caller must check badValue.
        badValue = *end != '\0' || days < 1 || days > kMaxDays;
        options.days = days;
        return true;
    }
    // Any other argument is left to the caller, with i unchanged.
    return false;
}

bool PrepareReleaseSigning(const Release& release, const SigningOptions& options, const std::string& siteDir,
                           AnswerFinisher& finish, std::string& error)
{
    // Cleared first so that an unsigned release, and each refusal, leaves no finisher behind from
    // an earlier call.
    finish = nullptr;
    if (options.keyFiles.empty()) {
        if (release.signedProduct.empty()) return true;
        error = "the release file names signed_product " + release.signedProduct + ": give its --key";
        return false;
    }
    if (release.signedProduct.empty()) {
        error = "--key signs for a product: name it with signed_product in the release file";
        return false;
    }
    // Shared because the finisher outlives this call, and every copy of it must reach the same
    // loaded keys.
    auto signer = std::make_shared<PemAnswerSigner>();
    if (!LoadSigningKeys(options, *signer, error)) return false;
    SignedFacts facts;
    facts.product = release.signedProduct;
    // The signing time is taken once, here, so the serial's floor and the expiry agree even when
    // the finisher runs later.
    facts.signedAt = std::time(nullptr);
    // Only a live answer these keys signed may raise the serial: one changed
    // on the site could push it to its end and stop every later signing.
    const std::string live = ReadLiveAnswer(siteDir);
    SignedAnswer liveAnswer;
    const bool trusted = ReadSignedAnswer(live, liveAnswer) && signer->IsSignedByAKey(liveAnswer.body, liveAnswer.signatures);
    // An untrusted or missing live answer passes an empty text, so the serial is lifted to
    // signedAt. A trusted live serial of 1,700,000,500 at signedAt 1,700,000,000 gives
    // 1,700,000,501.
    facts.serial = NextSerial(trusted ? live : std::string(), facts.signedAt);
    // The default 30 days adds 2,592,000 seconds to signedAt.
    facts.expiresAt = facts.signedAt + options.days * kSecondsPerDay;
    facts.rollback = release.rollback;
    // Captures signer and facts by value. The platforms are read from the document it receives, so
    // they match what is signed. The separate document and text arguments let a caller pass a copy
    // and receive the signed text in the original string.
    finish = [signer, facts](const std::string& document, std::string& text, std::string& failure) {
        SignedFacts withPlatforms = facts;
        withPlatforms.platforms = OfferedPlatforms(document);
        return SignAnswerDocument(document, withPlatforms, *signer, text, failure);
    };
    return true;
}
