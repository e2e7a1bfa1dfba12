#include "engine/ReservedNames.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

char ToUpperAscii(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

bool EqualsIgnoringCase(const char* begin, const char* end, const char* upper)
{
    if (static_cast<std::size_t>(end - begin) != std::strlen(upper)) return false;
    for (const char* at = begin; at != end; ++at, ++upper) {
        if (ToUpperAscii(*at) != *upper) return false;
    }
    return true;
}

// COM1-COM9 and LPT1-LPT9.
bool IsNumberedPort(const char* begin, const char* end)
{
    if (end - begin != 4 || end[-1] < '1' || end[-1] > '9') return false;
    return EqualsIgnoringCase(begin, end - 1, "COM") || EqualsIgnoringCase(begin, end - 1, "LPT");
}

}  // namespace

bool IsReservedDeviceName(const char* partBegin, const char* partEnd)
{
    // Windows looks at the name before the first dot, trailing spaces dropped.
    const char* baseEnd = partBegin;
    while (baseEnd != partEnd && *baseEnd != '.') ++baseEnd;
    while (baseEnd != partBegin && baseEnd[-1] == ' ') --baseEnd;
    if (IsNumberedPort(partBegin, baseEnd)) return true;
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (EqualsIgnoringCase(partBegin, baseEnd, device)) return true;
    }
    return false;
}

bool HasReservedDevicePart(const char* name)
{
    const char* partBegin = name;
    for (const char* at = name;; ++at) {
        if (*at != '\0' && *at != '\\' && *at != '/') continue;
        if (IsReservedDeviceName(partBegin, at)) return true;
        if (*at == '\0') return false;
        partBegin = at + 1;
    }
}
