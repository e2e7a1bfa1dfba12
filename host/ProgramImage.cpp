#include "host/ProgramImage.h"

#include <cstring>

namespace {

constexpr std::size_t kDosHeaderSize = 0x40;
constexpr std::size_t kHeaderOffsetField = 0x3C;
constexpr unsigned char kPeSignature[] = {'P', 'E', 0, 0};

std::uint32_t ReadLittleEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

}  // namespace

bool IsProgramImage(const unsigned char* bytes, std::size_t size)
{
    if (size < kDosHeaderSize || bytes[0] != 'M' || bytes[1] != 'Z') return false;
    const std::uint32_t offset = ReadLittleEndian32(bytes + kHeaderOffsetField);
    // Compared without adding to the offset, so a huge one cannot wrap.
    if (offset > kLargestProgramHeaderOffset || offset > size - sizeof kPeSignature) return false;
    return std::memcmp(bytes + offset, kPeSignature, sizeof kPeSignature) == 0;
}
