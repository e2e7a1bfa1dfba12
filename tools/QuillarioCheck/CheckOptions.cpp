/*
 * Fills CheckOptions from argv and returns false with a reason in error when the line cannot be
 * used.
 */
#include "tools/QuillarioCheck/CheckOptions.h"

#include <cstring>

bool ParseCheckOptions(int argc, const char* const* argv, CheckOptions& options, CString& error)
{
    // --log counts only as the first argument, and only with exactly one non-empty folder after
    // it.
    if (argc >= 2 && std::strcmp(argv[1], "--log") == 0) {
        if (argc != 3 || argv[2][0] == '\0') {
            error = "--log takes one folder and nothing else";
            return false;
        }
        options.logDir = argv[2];
        return true;
    }
    bool platformGiven = false;
    int at = 1;
    // Takes leading --appdir and --platform pairs in any order, and a repeat overwrites the
    // earlier value. The first other argument begins the host list.
    for (; at < argc; ++at) {
        const bool appDir = std::strcmp(argv[at], "--appdir") == 0;
        const bool platform = std::strcmp(argv[at], "--platform") == 0;
        if (!appDir && !platform) break;
        if (at + 1 >= argc || argv[at + 1][0] == '\0') {
            error.Format("%s needs a value", argv[at]);
            return false;
        }
        (appDir ? options.appDir : options.platform) = argv[++at];
        platformGiven = platformGiven || platform;
    }
    if (platformGiven && options.platform != "X86" && options.platform != "X64") {
        error = "--platform takes X86 or X64";
        return false;
    }
    // The two options are valid together or not at all. An empty value was already refused, so an
    // empty appDir means --appdir was not given.
    if (options.appDir.IsEmpty() != !platformGiven) {
        error = "--appdir and --platform go together";
        return false;
    }
    for (; at < argc; ++at) options.hosts.push_back(argv[at]);
    if (options.hosts.empty()) {
        error = "no update host given";
        return false;
    }
    return true;
}
