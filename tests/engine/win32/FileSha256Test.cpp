/*
 * Checks ComputeFileSha256 against digests fixed in the test. Each known content is written to its
 * own file in one temporary folder, its hex digest is parsed with ParseSha256Text, and the
 * computed digest must equal it. A missing file must make ComputeFileSha256 return false.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/win32/FileSha256.h"
#include "tests/engine/win32/TestFiles.h"

namespace {

// Byte i is i % 251, so bytes 0, 251, 502 and so on are zero, and no run of this content is all
// one value.
std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Digests computed independently (Python's hashlib).
struct KnownDigest {
    const char* name;
    std::string content;
    const char* sha256;
};

TEST(FileSha256, MatchesKnownDigestsAcrossReadPieces)
{
    const KnownDigest known[] = {
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        // Longer than several read pieces, with zero bytes inside.
        {"pattern", Pattern(200000), "e24bc62381f1224fbbb74688663f8f9743b9680b193edd666835e97b06e730eb"},
    };
    TempFolder folder;
    for (const KnownDigest& k : known) {
        const CString path = folder / k.name;
        ASSERT_TRUE(WriteBytes(path, k.content));
        Sha256Digest expected{};
        ASSERT_TRUE(ParseSha256Text(k.sha256, expected));
        Sha256Digest digest{};
        // Streaming the case name into the assertion names the failing content, since all cases
        // share one loop.
        ASSERT_TRUE(ComputeFileSha256(path, digest)) << k.name;
        EXPECT_EQ(expected, digest) << k.name;
    }
}

TEST(FileSha256, MissingFileHasNoDigest)
{
    TempFolder folder;
    Sha256Digest digest{};
    EXPECT_FALSE(ComputeFileSha256(folder / "missing.tmp", digest));
}

}  // namespace
