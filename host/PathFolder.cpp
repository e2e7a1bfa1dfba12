#include "host/PathFolder.h"

CString FolderOfPath(const char* path, LeadBytePredicate isLeadByte)
{
    int lastBackslash = -1;
    int at = 0;
    while (path[at] != '\0') {
        unsigned char byte = static_cast<unsigned char>(path[at]);
        if (isLeadByte(byte) && path[at + 1] != '\0') {
            at += 2;
            continue;
        }
        if (byte == '\\') lastBackslash = at;
        ++at;
    }
    if (lastBackslash <= 0) return CString(path);
    return CString(path, static_cast<std::size_t>(lastBackslash));
}
