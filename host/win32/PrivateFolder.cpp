/*
 * Creates folders with random 16-hex-digit names under a parent, retrying when a name clashes.
 * Also removes a folder tree depth first, deleting reparse points themselves rather than following
 * them.
 */
#include "host/win32/PrivateFolder.h"

#include <windows.h>
#include <ntsecapi.h>

#include <cstdio>
#include <cstring>

namespace {

const int kNameAttempts = 8;

// 64 bits from the system's random source, as 16 hex digits.
bool RandomName(std::string& name)
{
    unsigned char bytes[8];
    if (!RtlGenRandom(bytes, sizeof(bytes))) return false;
    char text[2 * sizeof(bytes) + 1];
    // Each byte becomes two lowercase hex digits. The zero that snprintf writes after them is
    // overwritten by the next byte, so only the last one ends the text.
    for (std::size_t i = 0; i < sizeof(bytes); ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    name = text;
    return true;
}

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

}  // namespace

bool CreatePrivateFolder(const char* parent, std::string& folder)
{
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name;
        if (!RandomName(name)) return false;
        const std::string path = std::string(parent) + "\\" + name;
        if (::CreateDirectoryA(path.c_str(), nullptr)) {
            folder = path;
            return true;
        }
        // Only a name that is already taken is retried, up to kNameAttempts times in all. Any
        // other error, such as a missing parent, fails on the first try.
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

void RemoveFolderTree(const char* folder)
{
    if (!folder || !*folder) return;
    const std::string base(folder);
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((base + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (IsDotEntry(found.cFileName)) continue;
            const std::string path = base + "\\" + found.cFileName;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            // A folder that is a reparse point is not recursed into, so nothing outside the tree
            // is deleted. Instead it is removed as a folder below.
            if (isFolder && !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
                RemoveFolderTree(path.c_str());
                continue;
            }
            ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (isFolder) {
                ::RemoveDirectoryA(path.c_str());
            } else {
                ::DeleteFileA(path.c_str());
            }
        } while (::FindNextFileA(search, &found));
        ::FindClose(search);
    }
    ::RemoveDirectoryA(folder);
}
