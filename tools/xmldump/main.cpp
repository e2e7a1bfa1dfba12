// xmldump [--find NAME]... FILE
// Prints the tree CXML::Parse makes of FILE as one line of JSON, then for each
// --find the path of child indices to what CXML::FindChild(NAME) returns.
#include "JsonDump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFailed = 2;

int Usage()
{
    std::fputs("usage: xmldump [--find NAME]... FILE\n", stderr);
    return kFailed;
}

bool ReadFile(const char* path, std::string& bytes)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<const char*> names;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--find") == 0) {
            if (++i == argc) return Usage();
            names.push_back(argv[i]);
        } else if (path == nullptr) {
            path = argv[i];
        } else {
            return Usage();
        }
    }
    if (path == nullptr) return Usage();

    std::string bytes;
    errno = 0;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "xmldump: cannot read %s: %s\n", path, std::strerror(errno));
        return kFailed;
    }
    // Like every caller, hand over a zero-terminated text: it ends at the
    // first zero byte.
    CXML root;
    root.Parse(bytes.c_str());

    WriteJsonTree(stdout, root);
    std::fputc('\n', stdout);
    for (const char* name : names) {
        WriteJsonPath(stdout, root, root.FindChild(name));
        std::fputc('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : kFailed;
}
