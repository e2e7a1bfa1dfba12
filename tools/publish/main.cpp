// quillario-publish RELEASE_FILE --date TEXT --out SITE_DIR [--listen ADDRESS] [--key FILE]... [--days N]
// Checks a release as the updater would, then publishes it as a static site.
// quillario-publish resign|pubkey ...: see SigningCommands.h.
#include "tools/publish/ReleaseFile.h"
#include "tools/publish/ReleasePlan.h"
#include "tools/publish/ReleaseSigning.h"
#include "tools/publish/SigningCommands.h"
#include "tools/publish/SiteWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr, "usage: quillario-publish RELEASE_FILE --date TEXT --out SITE_DIR [--listen ADDRESS]"
                         " [--key FILE]... [--days N]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const int command = RunSigningCommand(argc, argv);
    if (command >= 0) return command;
    std::string releaseFile, date, out, listen = "0.0.0.0";
    SigningOptions signing;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        bool badValue = false;
        if (ReadSigningOption(argc, argv, i, signing, badValue)) {
            if (badValue) return Usage();
        } else if (!std::strcmp(argv[i], "--date") && hasValue) date = argv[++i];
        else if (!std::strcmp(argv[i], "--out") && hasValue) out = argv[++i];
        else if (!std::strcmp(argv[i], "--listen") && hasValue) listen = argv[++i];
        else if (argv[i][0] != '-' && releaseFile.empty()) releaseFile = argv[i];
        else return Usage();
    }
    if (releaseFile.empty() || date.empty() || out.empty()) return Usage();
    if (!IsListenAddress(listen) || !IsNginxSafeSite(out)) {
        std::fprintf(stderr, "quillario-publish: refused: nginx.conf cannot name --listen %s or the folder %s\n",
                     listen.c_str(), out.c_str());
        return 1;
    }
    // Before any file is read, hashed or checked.
    const std::string slug = ReleaseSlug(date);
    if (ReleaseExists(out, slug)) {
        std::fprintf(stderr, "quillario-publish: refused: release %s is already published\n", slug.c_str());
        return 1;
    }
    Release release;
    ReleasePlan plan;
    std::string error;
    AnswerFinisher finishAnswer;
    if (!ReadReleaseFile(releaseFile, release, error) ||
        !PrepareReleaseSigning(release, signing, out, finishAnswer, error) ||
        !PlanRelease(release, date, ReadLiveIndex(out), plan, error)) {
        std::fprintf(stderr, "quillario-publish: refused: %s\n", error.c_str());
        return 1;
    }
    for (const auto& warning : plan.warnings) std::fprintf(stderr, "quillario-publish: warning: %s\n", warning.c_str());
    if (!WriteSite(plan, {out, listen, finishAnswer}, error)) {
        std::fprintf(stderr, "quillario-publish: %s\n", error.c_str());
        return 1;
    }
    std::printf("published %s: %s is live\n", plan.slug.c_str(), out.c_str());
    return 0;
}
