// quillario-publish RELEASE_FILE --date TEXT --out SITE_DIR [--listen ADDRESS] [--allow-unstamped]
//                   [--key FILE]... [--days N]
// Checks a release as the updater would, then publishes it as a static site.
// quillario-publish resign|pubkey ...: see SigningCommands.h.
#include "tools/publish/CodePage949.h"
#include "tools/publish/NginxConfig.h"
#include "tools/publish/ReleaseFile.h"
#include "tools/publish/ReleasePlan.h"
#include "tools/publish/ReleaseSigning.h"
#include "tools/publish/SigningCommands.h"
#include "tools/publish/SiteWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kDefaultListen[] = "0.0.0.0";

int Usage()
{
    std::fprintf(stderr, "usage: quillario-publish RELEASE_FILE --date TEXT --out SITE_DIR [--listen ADDRESS] "
                         "[--allow-unstamped] [--key FILE]... [--days N]\n");
    return 2;
}

int Refuse(const std::string& why)
{
    std::fprintf(stderr, "quillario-publish: refused: %s\n", why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int command = RunSigningCommand(argc, argv);
    if (command >= 0) return command;
    std::string releaseFile, date, out, listen;
    bool newAddress = false;
    PlanOptions options;
    SigningOptions signing;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        bool badValue = false;
        if (ReadSigningOption(argc, argv, i, signing, badValue)) {
            if (badValue) return Usage();
        } else if (!std::strcmp(argv[i], "--date") && hasValue) date = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && hasValue) out = argv[++i];
        else if (!std::strcmp(argv[i], "--listen") && hasValue) {
            listen = argv[++i];
            newAddress = true;
        }
        else if (!std::strcmp(argv[i], "--allow-unstamped")) options.allowUnstamped = true;
        else if (argv[i][0] != '-' && releaseFile.empty()) releaseFile = argv[i];
        else return Usage();
    }
    if (releaseFile.empty() || date.empty() || out.empty()) return Usage();
    // The site keeps the address it was published for; only --listen moves it.
    if (!newAddress) {
        listen = RememberedListenAddress(out);
        if (listen.empty() && HasLiveRelease(out))
            return Refuse("the site's nginx.conf names no listen address: give --listen");
        if (listen.empty()) listen = kDefaultListen;
    }
    if (!IsListenAddress(listen) || !IsNginxSafeSite(out))
        return Refuse("nginx.conf cannot name --listen " + listen + " or the folder " + out);
    // Before any file is read, hashed or checked. The slug comes from the date
    // as the answer carries it, as the site's live answer gives it back.
    std::string answerDate;
    const std::string slug = ReleaseSlug(Utf8ToCodePage949(date, answerDate) ? answerDate : date);
    if (WasPublished(out, slug)) return Refuse("release " + slug + " is already published");
    Release release;
    ReleasePlan plan;
    std::string error;
    AnswerFinisher finishAnswer;
    if (!ReadReleaseFile(releaseFile, release, error) ||
        !PrepareReleaseSigning(release, signing, out, finishAnswer, error) ||
        !PlanRelease(release, date, ReadLiveIndex(out), options, plan, error))
        return Refuse(error);
    for (const auto& warning : plan.warnings) std::fprintf(stderr, "quillario-publish: warning: %s\n", warning.c_str());
    SiteChanges changes;
    if (!WriteSite(plan, {out, listen, finishAnswer}, changes, error)) {
        std::fprintf(stderr, "quillario-publish: %s\n", error.c_str());
        return 1;
    }
    std::printf("published %s: %s is live\n", plan.slug.c_str(), out.c_str());
    if (changes.configChanged)
        std::printf("nginx.conf written, listening on %s:80%s: start or reload nginx with it\n", listen.c_str(),
                    newAddress ? "" : " (--listen chooses another address)");
    return 0;
}
