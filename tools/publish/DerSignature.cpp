#include "tools/publish/DerSignature.h"

#include <cstring>

namespace {

constexpr std::uint8_t kSequence = 0x30;
constexpr std::uint8_t kInteger = 0x02;
constexpr std::size_t kHalf = 32;

// One INTEGER at pos into out (32 bytes, left-padded): positive, minimal, fits.
bool ReadInteger(const std::uint8_t* der, std::size_t size, std::size_t& pos, std::uint8_t* out)
{
    if (size - pos < 2 || der[pos] != kInteger) return false;
    std::size_t length = der[pos + 1];
    pos += 2;
    if (length == 0 || length > kHalf + 1 || size - pos < length) return false;
    const std::uint8_t* value = der + pos;
    pos += length;
    if (value[0] & 0x80) return false;  // negative
    if (value[0] == 0) {
        if (length == 1 || !(value[1] & 0x80)) return false;  // zero, or not minimal
        ++value;
        --length;
    }
    if (length > kHalf) return false;
    std::memset(out, 0, kHalf - length);
    std::memcpy(out + kHalf - length, value, length);
    return true;
}

}  // namespace

bool DerToRawSignature(const std::uint8_t* der, std::size_t size, RawSignature& raw)
{
    // At most 2 + 2 * (2 + 33) = 72 bytes: the length always has the short form.
    if (size < 2 || der[0] != kSequence || der[1] != size - 2) return false;
    std::size_t pos = 2;
    RawSignature read{};
    if (!ReadInteger(der, size, pos, read.data()) || !ReadInteger(der, size, pos, read.data() + kHalf) || pos != size) {
        return false;
    }
    raw = read;
    return true;
}
