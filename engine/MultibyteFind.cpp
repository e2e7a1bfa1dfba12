#include "engine/MultibyteFind.h"

#include <cstring>

bool ContainsOnCharacterBoundary(const char* text, const char* sub, LeadBytePredicate isLeadByte)
{
    std::size_t subLength = std::strlen(sub);
    for (const char* at = text; *at != '\0'; ++at) {
        if (std::strncmp(at, sub, subLength) == 0) return true;
        // A lead byte at the very end stands alone.
        if (isLeadByte(static_cast<unsigned char>(*at)) && at[1] != '\0') ++at;
    }
    return subLength == 0;
}
