/*
 * Finds the last backslash with a walk that steps over double-byte characters. The path is cut
 * before it for the folder, or after it for the name.
 */
#include "host/PathFolder.h"

namespace {

// The offset of the last backslash, -1 when there is none.
int LastBackslash(const char* path, LeadBytePredicate isLeadByte)
{
    int lastBackslash = -1;
    int at = 0;
    while (path[at] != '\0') {
        unsigned char byte = static_cast<unsigned char>(path[at]);
        // A lead byte just before the terminator is taken alone, so the walk never steps past the
        // end.
        if (isLeadByte(byte) && path[at + 1] != '\0') {
            at += 2;
            continue;
        }
        if (byte == '\\') lastBackslash = at;
        ++at;
    }
    return lastBackslash;
}

}  // namespace

CString FolderOfPath(const char* path, LeadBytePredicate isLeadByte)
{
    const int lastBackslash = LastBackslash(path, isLeadByte);
    // A backslash at offset 0 would leave an empty folder, so "\x" is returned whole.
    if (lastBackslash <= 0) return CString(path);
    return CString(path, static_cast<std::size_t>(lastBackslash));
}

const char* FileNameOfPath(const char* path, LeadBytePredicate isLeadByte)
{
    return path + LastBackslash(path, isLeadByte) + 1;
}
