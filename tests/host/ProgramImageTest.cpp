/*
 * Tests IsProgramImage, which judges a buffer by its content: "MZ" at the start, a 32-bit header
 * offset (e_lfanew) at 0x3C, and "PE\0\0" at that offset, all inside the buffer. Image builds such
 * buffers and drops any byte that would fall past the end, so a short case carries partial fields.
 * Each case is checked on an exact-size heap copy so that a read past the end shows up. The limit
 * test checks kLargestProgramHeaderOffset on a single buffer of kProgramImageSpan plus four bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/ProgramImage.h"

namespace {

// An "MZ" file of the given size whose e_lfanew is headerOffset, with the
// signature bytes written at signatureAt (as far as they fit).
std::vector<unsigned char> Image(std::size_t size, std::uint32_t headerOffset, std::size_t signatureAt,
                                 const char* signature = "PE\0\0", const char* magic = "MZ")
{
    // The vector is zero-filled, so any field left unwritten reads as zero; Image(2, 0, 0) holds
    // only the two magic bytes.
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < 2 && i < size; ++i) bytes[i] = static_cast<unsigned char>(magic[i]);
    // The offset is stored little-endian: 0x80 becomes 80 00 00 00 at 0x3C through 0x3F.
    for (std::size_t i = 0; i < 4 && 0x3C + i < size; ++i)
        bytes[0x3C + i] = static_cast<unsigned char>(headerOffset >> (8 * i));
    // When signatureAt is below 0x40 the signature lands inside the DOS header. Image(0x40, 0x04,
    // 0x04) puts "PE\0\0" at bytes 4 to 7 while the field at 0x3C still holds 4.
    for (std::size_t i = 0; i < 4 && signatureAt + i < size; ++i)
        bytes[signatureAt + i] = static_cast<unsigned char>(signature[i]);
    return bytes;
}

std::vector<unsigned char> Text(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}

struct ImageCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool expected;
};

class ProgramImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ProgramImage, JudgesByContent)
{
    const ImageCase& c = GetParam();
    // An exact-size heap copy, so a read past the end is reported.
    std::unique_ptr<unsigned char[]> exact(new unsigned char[c.bytes.size()]);
    // Copying from a null pointer is undefined even for size zero, and an empty vector's data()
    // may be null.
    if (!c.bytes.empty()) std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(IsProgramImage(exact.get(), c.bytes.size()), c.expected);
}

// The signature needs offset plus 4 bytes of room. At offset 0x80, a file of 0x84 bytes passes and
// one of 0x83 fails. Offset 0x81 in a file of 0x84 bytes would need bytes up to 0x85.
INSTANTIATE_TEST_SUITE_P(Cases, ProgramImage, ::testing::Values(
    ImageCase{"Valid", Image(0x200, 0x80, 0x80), true},
    ImageCase{"SignatureEndsTheFile", Image(0x84, 0x80, 0x80), true},
    // Packed and hand-made images put the PE header inside the DOS header.
    ImageCase{"HeaderInsideDosHeader", Image(0x40, 0x04, 0x04), true},
    ImageCase{"Empty", {}, false},
    ImageCase{"OnlyMagic", Image(2, 0, 0), false},
    ImageCase{"DosHeaderCutBeforeOffsetField", Image(0x3C, 0x80, 0x80), false},
    ImageCase{"DosHeaderCutInsideOffsetField", Image(0x3E, 0x04, 0x04), false},
    ImageCase{"SignatureCutShort", Image(0x83, 0x80, 0x80), false},
    ImageCase{"OffsetBeyondFile", Image(0x200, 0x1000, 0x80), false},
    ImageCase{"OffsetJustPastSignatureRoom", Image(0x84, 0x81, 0x80), false},
    ImageCase{"NegativeOffsetWrapsToFileStart", Image(0x200, 0xFFFFFFFCu, 0x80), false},
    ImageCase{"NegativeOffset", Image(0x200, 0x80000000u, 0x80), false},
    ImageCase{"HugeOffset", Image(0x200, 0x7FFFFFFFu, 0x80), false},
    ImageCase{"WrongMagic", Image(0x200, 0x80, 0x80, "PE\0\0", "ZM"), false},
    ImageCase{"SixteenBitHeader", Image(0x200, 0x80, 0x80, "NE\0\0"), false},
    ImageCase{"SignatureWithoutZeros", Image(0x200, 0x80, 0x80, "PE\0\1"), false},
    ImageCase{"LowercaseSignature", Image(0x200, 0x80, 0x80, "pe\0\0"), false},
    ImageCase{"TextStartingWithMagic", Text("MZ is how this note starts; the rest of it is plain text, "
                                            "long enough to hold a whole DOS header.\r\n"), false}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// The loader's limit needs a file of 256 MiB, so it is tested once on one buffer.
TEST(ProgramImageLimit, HeaderOffsetUpToTheLoadersLimit)
{
    // The offset and the signature both sit at the largest accepted offset, so this buffer marks
    // the upper edge that must pass.
    std::vector<unsigned char> bytes = Image(kProgramImageSpan + 4, kLargestProgramHeaderOffset,
                                             kLargestProgramHeaderOffset);
    EXPECT_TRUE(IsProgramImage(bytes.data(), bytes.size()));

    // The signature is copied to one past the limit and the offset field is pointed at it, so only
    // the offset's size can make the check fail.
    const std::uint32_t pastLimit = kLargestProgramHeaderOffset + 1;
    std::memcpy(bytes.data() + pastLimit, "PE\0\0", 4);
    for (int i = 0; i < 4; ++i) bytes[0x3C + i] = static_cast<unsigned char>(pastLimit >> (8 * i));
    EXPECT_FALSE(IsProgramImage(bytes.data(), bytes.size()));
}

}  // namespace
