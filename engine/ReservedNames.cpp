/*
 * Tells whether one part of a path names a Windows device. Only what stands before the part's
 * first dot counts, with trailing spaces removed. It is compared with fixed device names, ignoring
 * ASCII case.
 */
#include "engine/ReservedNames.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace {

char AsciiUpper(char byte) { return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte; }

bool EqualsIgnoringCase(const char* begin, const char* end, const char* name)
{
    // Lengths must match, so "CONX" is not CON; only the part is upper-cased, as the names are
    // capitals already.
    if (static_cast<std::size_t>(end - begin) != std::strlen(name)) return false;
    for (const char* at = begin; at != end; ++at, ++name) {
        if (AsciiUpper(*at) != *name) return false;
    }
    return true;
}

bool IsNumberedDevice(const char* begin, const char* end)
{
    // Only digits 1 to 9 count: "COM0" and "COM10" are not devices here.
    if (end - begin != 4 || begin[3] < '1' || begin[3] > '9') return false;
    return EqualsIgnoringCase(begin, begin + 3, "COM") || EqualsIgnoringCase(begin, begin + 3, "LPT");
}

}  // namespace

bool IsReservedDeviceName(const char* partBegin, const char* partEnd)
{
    // The device is named by what stands before the first dot.
    const char* stem = partBegin;
    while (stem != partEnd && *stem != '.') ++stem;
    while (stem != partBegin && stem[-1] == ' ') --stem;
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (EqualsIgnoringCase(partBegin, stem, device)) return true;
    }
    return IsNumberedDevice(partBegin, stem);
}
