#include "engine/PathSafety.h"

#include <cstring>

#include "engine/ReservedNames.h"

namespace {

bool IsSeparator(char byte) { return byte == '\\' || byte == '/'; }

// A part that is empty or only dots and spaces names the folder itself, its
// parent, or nothing.
bool IsHarmlessPart(const char* begin, const char* end)
{
    for (const char* at = begin; at != end; ++at) {
        if (*at != '.' && *at != ' ') return true;
    }
    return false;
}

}  // namespace

bool IsSafeNameInFolder(const char* name)
{
    if (name[0] == '\0' || IsSeparator(name[0]) || std::strchr(name, ':') != nullptr) return false;
    const char* partBegin = name;
    for (const char* at = name;; ++at) {
        if (*at != '\0' && !IsSeparator(*at)) continue;
        if (!IsHarmlessPart(partBegin, at) || IsReservedDeviceName(partBegin, at)) return false;
        if (*at == '\0') return true;
        partBegin = at + 1;
    }
}
