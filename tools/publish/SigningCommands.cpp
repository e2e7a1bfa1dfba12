/*
 * Runs the publishing tool's two signing commands. RunSigningCommand claims argv only for resign
 * or pubkey. It reads --key and --days through ReadSigningOption, and --out for resign, then hands
 * off to Resign or PrintPublicKeys. Resign loads the keys, re-signs the site's live answer, writes
 * it to a scratch file in the site folder and makes it live through MakeAnswerLive. pubkey loads
 * the keys and prints each key entry on a line. A refusal exits with 1 and bad usage with 2.
 */
#include "tools/publish/SigningCommands.h"

#include "tools/publish/AnswerSigner.h"
#include "tools/publish/ReleaseSigning.h"
#include "tools/publish/SiteWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

const char kLiveAnswer[] = "checkupdate.xml";

int Refuse(const char* command, const std::string& error)
{
    std::fprintf(stderr, "quillario-publish %s: refused: %s\n", command, error.c_str());
    return 1;
}

int Usage()
{
    std::fprintf(stderr, "usage: quillario-publish resign --out SITE_DIR --key FILE [--key FILE]... [--days N]\n"
                         "       quillario-publish pubkey --key FILE [--key FILE]...\n");
    return 2;
}

// Re-signs the live answer with serial + 1 and a fresh expiry, then makes
// it live in one rename, as publishing does.
int Resign(const std::string& siteDir, const SigningOptions& options)
{
    PemAnswerSigner signer;
    std::string error, text;
    if (!LoadSigningKeys(options, signer, error) ||
        !ResignAnswer(ReadLiveAnswer(siteDir), std::time(nullptr), options.days, signer, text, error)) {
        return Refuse("resign", error);
    }
    // MakeAnswerLive only reads this scratch file; it puts the text in place through its own
    // ".new" file and a durable rename.
    const std::string scratch = (std::filesystem::path(siteDir) / (std::string(kLiveAnswer) + ".resigned")).string();
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // A failed write refuses before anything live is touched.
        if (out.fail()) return Refuse("resign", "cannot write " + scratch);
    }
    const bool live = MakeAnswerLive(siteDir, scratch, error);
    std::error_code ignored;
    // The scratch file is removed whether or not the switch succeeded; a failure to remove it is
    // ignored.
    std::filesystem::remove(scratch, ignored);
    if (!live) return Refuse("resign", error);
    SignedAnswer answer;
    // AppendSignatures already read this text back, so the result is not checked here; the read
    // only fetches the serial and expiry to print.
    ReadSignedAnswer(text, answer);
    std::printf("resigned %s: serial %llu, expires %lld\n", siteDir.c_str(),
                static_cast<unsigned long long>(answer.facts.serial), static_cast<long long>(answer.facts.expiresAt));
    return 0;
}

int PrintPublicKeys(const SigningOptions& options)
{
    PemAnswerSigner signer;
    std::string error;
    if (!LoadSigningKeys(options, signer, error)) return Refuse("pubkey", error);
    for (const std::string& entry : signer.KeyEntries()) std::printf("%s\n", entry.c_str());
    return 0;
}

}  // namespace

int RunSigningCommand(int argc, char** argv)
{
    // Returning -1 lets the caller go on to its other commands.
    if (argc < 2 || (std::strcmp(argv[1], "resign") != 0 && std::strcmp(argv[1], "pubkey") != 0)) return -1;
    const bool resign = !std::strcmp(argv[1], "resign");
    SigningOptions options;
    std::string siteDir;
    for (int i = 2; i < argc; ++i) {
        bool badValue = false;
        // A taken option leaves i on its value, so the loop's ++i steps past it; a bad --days
        // value ends in usage.
        if (ReadSigningOption(argc, argv, i, options, badValue)) {
            if (badValue) return Usage();
        } else if (resign && !std::strcmp(argv[i], "--out") && i + 1 < argc) {
            siteDir = argv[++i];
        } else {
            return Usage();
        }
    }
    // Both commands need at least one --key, and resign also needs --out. When --out is given more
    // than once, the last one wins.
    if (options.keyFiles.empty() || (resign && siteDir.empty())) return Usage();
    return resign ? Resign(siteDir, options) : PrintPublicKeys(options);
}
