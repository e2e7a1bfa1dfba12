/*
 * Reads e_lfanew from the DOS header as little-endian and checks for "PE\0\0" at that offset,
 * either in one call or in two looks for a reader that fetches bytes separately.
 */
#include "host/ProgramImage.h"

#include <cstring>

namespace {

constexpr std::size_t kHeaderOffsetField = 0x3C;
constexpr unsigned char kPeSignature[kPeSignatureSize] = {'P', 'E', 0, 0};

std::uint32_t ReadLittleEndian32(const unsigned char* at)
{
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

}  // namespace

std::optional<std::uint32_t> ProgramHeaderOffset(const unsigned char* dosHeader, std::size_t size)
{
    if (size < kDosHeaderSize || dosHeader[0] != 'M' || dosHeader[1] != 'Z') return std::nullopt;
    const std::uint32_t offset = ReadLittleEndian32(dosHeader + kHeaderOffsetField);
    // Above the limit there is no offset, so the signature is never sought past kProgramImageSpan.
    if (offset > kLargestProgramHeaderOffset) return std::nullopt;
    return offset;
}

bool IsPeSignature(const unsigned char* bytes)
{
    return std::memcmp(bytes, kPeSignature, kPeSignatureSize) == 0;
}

bool IsProgramImage(const unsigned char* bytes, std::size_t size)
{
    // An offset comes back only when size is at least kDosHeaderSize, so size - kPeSignatureSize
    // cannot underflow.
    const std::optional<std::uint32_t> offset = ProgramHeaderOffset(bytes, size);
    // Compared without adding to the offset, so a huge one cannot wrap.
    return offset && *offset <= size - kPeSignatureSize && IsPeSignature(bytes + *offset);
}
