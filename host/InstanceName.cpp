/*
 * Builds the updater's lock name from a program folder. It upper-cases the folder and turns each
 * backslash outside a double-byte character into a slash. When the result exceeds the kernel
 * limit, it falls back to a fixed-width hash of that folder text.
 */
#include "host/InstanceName.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "host/MultibyteUpper.h"

namespace {

const char kPrefix[] = "Global\\QuillarioUpdate ";

// FNV-1a: enough to tell the few program folders of one machine apart.
std::uint64_t HashText(const std::string& text)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char byte : text) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

}  // namespace

CString UpdaterInstanceName(const char* programFolder, LeadBytePredicate isLeadByte)
{
    std::string folder = UpperCaseMultibyte(programFolder, isLeadByte).Bytes();
    for (std::size_t at = 0; at < folder.size(); ++at) {
        // Both bytes of a double-byte character are stepped over together, so a second byte equal
        // to a backslash is never turned into a slash.
        if (isLeadByte(static_cast<unsigned char>(folder[at])) && at + 1 < folder.size()) {
            ++at;
        } else if (folder[at] == '\\') {
            folder[at] = '/';
        }
    }
    std::string name = kPrefix + folder;
    if (name.size() > static_cast<std::size_t>(kLongestInstanceName)) {
        char hash[24];
        // The fallback is the prefix, '#' and 16 hex digits, far under the limit, and the same for
        // the same folder.
        std::snprintf(hash, sizeof hash, "#%016llx", static_cast<unsigned long long>(HashText(folder)));
        name = kPrefix + std::string(hash);
    }
    return CString(std::move(name));
}
