#include "PendingRenames.h"

#include <windows.h>

#include "framework/win32/ScopedHandle.h"

namespace {

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && ::lstrcmpiA(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

}  // namespace

std::vector<std::string> PendingRenames()
{
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                        &opened) != ERROR_SUCCESS) {
        return {};
    }
    ScopedRegistryKey key(opened);
    DWORD size = 0;
    if (::RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, nullptr, nullptr, &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    std::string bytes(size, '\0');
    if (::RegQueryValueExA(key.Get(), "PendingFileRenameOperations", nullptr, nullptr,
                           reinterpret_cast<BYTE*>(&bytes[0]), &size) != ERROR_SUCCESS) {
        return {};
    }
    bytes.resize(size);
    // Strings end with a zero each; the list ends with an empty one.
    std::vector<std::string> strings;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\0', at);
        if (end == std::string::npos) end = bytes.size();
        strings.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    while (!strings.empty() && strings.back().empty()) strings.pop_back();
    return strings;
}

bool HasPendingReplacement(const std::string& source, const std::string& target)
{
    const std::vector<std::string> renames = PendingRenames();
    for (std::size_t i = 0; i + 1 < renames.size(); i += 2) {
        // Paths are stored as NT paths: "\\??\\C:\\...".
        if (EndsWith(renames[i], source) && renames[i + 1].rfind("!", 0) == 0 && EndsWith(renames[i + 1], target)) {
            return true;
        }
    }
    return false;
}
