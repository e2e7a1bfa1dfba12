/*
 * Builds the key Windows would compare a UTF-8 file name by. Trailing dots and blanks are dropped
 * first. Each whole UTF-8 sequence is then decoded, passed through UpperCase and encoded again.
 * ASCII bytes are upper-cased in place, and any other byte is copied unchanged, so names with
 * equal keys would be one file.
 */
#include "tools/publish/FileNameKey.h"

namespace {

// The simple upper case of the small letters code page 949 can carry.
char32_t UpperCase(char32_t c)
{
    const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    // Each of these blocks has its capitals exactly 0x20 code points lower, e.g. 'a' (0x61) to 'A'
    // (0x41). U+00F7 (division sign) is excluded, and final sigma is handled on its own.
    if (in(U'a', U'z') || (in(0xE0, 0xFE) && c != 0xF7) || (in(0x3B1, 0x3C9) && c != 0x3C2) || in(0x430, 0x44F) ||
        in(0xFF41, 0xFF5A))
        return c - 0x20;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (in(0x450, 0x45F)) return c - 0x50;
    if (in(0x2170, 0x217F)) return c - 0x10;
    if (in(0x24D0, 0x24E9)) return c - 0x1A;
    // Latin Extended-A pairs (dotless i and kra have no partner here).
    if ((in(0x100, 0x12F) || in(0x132, 0x137) || in(0x14A, 0x177)) && c % 2 == 1) return c - 1;
    if (in(0x139, 0x148) && c % 2 == 0) return c - 1;
    return c;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string FileNameKey(const std::string& utf8Name)
{
    std::string name = utf8Name;
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    std::string key;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A stray continuation byte, or a sequence cut short by the end of the name, is copied as
        // one byte, so decoding never reads past the string.
        if (length == 1 || i + length > name.size()) {
            key += static_cast<char>(lead < 0x80 ? UpperCase(lead) : lead);
            ++i;
            continue;
        }
        // The lead byte keeps 5, 4 or 3 payload bits for 2-, 3- or 4-byte sequences: masks 0x1F,
        // 0x0F, 0x07.
        char32_t c = lead & (0xFF >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        AppendUtf8(key, UpperCase(c));
        i += length;
    }
    return key;
}
