/*
 * Walks the text and steps over each lead byte's partner, so only the remaining bytes a to z are
 * shifted to upper case.
 */
#include "host/MultibyteUpper.h"

#include <string>

CString UpperCaseMultibyte(const char* text, LeadBytePredicate isLeadByte)
{
    std::string upper(text);
    for (std::size_t at = 0; at < upper.size(); ++at) {
        unsigned char byte = static_cast<unsigned char>(upper[at]);
        if (isLeadByte(byte) && at + 1 < upper.size()) {
            ++at;
        } else if (byte >= 'a' && byte <= 'z') {
            upper[at] = static_cast<char>(byte - 'a' + 'A');
        }
    }
    return CString(std::move(upper));
}
