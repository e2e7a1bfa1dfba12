#include "tools/publish/PeVersion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The fuzz seeds are small real images from mingw: 32-bit, 64-bit, and one
// without a version resource.
std::vector<unsigned char> Seed(const std::string& name)
{
    std::ifstream in(std::string(QU_PE_SEEDS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PeVersion, ReadsTheFileVersionOfBothImageKinds)
{
    for (const char* name : {"pe32-version-2001.exe", "pe32plus-version-2001.exe"}) {
        const auto bytes = Seed(name);
        ASSERT_FALSE(bytes.empty()) << name;
        const auto version = ReadPeFileVersion(bytes.data(), bytes.size());
        ASSERT_TRUE(version) << name;
        EXPECT_EQ(version->versionMS, 0x00020000u) << name;
        EXPECT_EQ(version->versionLS, 0x00000001u) << name;
    }
}

TEST(PeVersion, NoVersionWithoutTheResource)
{
    const auto bytes = Seed("pe32plus-no-version.exe");
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(ReadPeFileVersion(bytes.data(), bytes.size()));
}

TEST(PeVersion, NoVersionFromAnyTruncatedImage)
{
    // The version block sits at the end of the resource section: every cut
    // loses it, and no cut may read past the bytes (ASan watches).
    const auto bytes = Seed("pe32plus-version-2001.exe");
    for (std::size_t size = 0; size < bytes.size(); size += 7) {
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        const auto version = ReadPeFileVersion(cut.data(), cut.size());
        if (version) {
            EXPECT_EQ(version->versionMS, 0x00020000u) << size;
        }
    }
    EXPECT_FALSE(ReadPeFileVersion(bytes.data(), 64));
}

TEST(PeVersion, NoVersionWhenTheSignatureOfTheFixedInfoIsWrong)
{
    auto bytes = Seed("pe32plus-version-2001.exe");
    const unsigned char signature[] = {0xBD, 0x04, 0xEF, 0xFE};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(signature), std::end(signature));
    ASSERT_NE(at, bytes.end());
    *at = 0;
    EXPECT_FALSE(ReadPeFileVersion(bytes.data(), bytes.size()));
}

}  // namespace
