/*
 * Converts between a 32-byte SHA-256 digest and its 64-digit hexadecimal text. Parsing takes two
 * digits per byte, high nibble first, and writing emits lower-case digits in the same order.
 */
#include "engine/Sha256Text.h"

#include <cstring>

namespace {

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseSha256Text(const char* text, Sha256Digest& digest)
{
    // The length is checked before any digit is read, so the loop stays inside the text; 63 or 65
    // characters fail here.
    if (std::strlen(text) != digest.size() * 2) return false;
    for (std::size_t i = 0; i < digest.size(); ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        digest[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

std::string Sha256DigestText(const Sha256Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : digest) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}
