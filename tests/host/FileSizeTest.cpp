/*
 * Tests the probe CheckFileSize. A table of cases writes a file of actualSize 'z' bytes into a
 * scratch folder owned by the fixture and checks that the probe answers true only when the file is
 * non-empty and exactly expectedSize bytes long. Further tests cover sparse files past 2 GiB and 4
 * GiB, a missing file, a file held open by another handle under two share modes, and whether the
 * probe closes its own handle.
 */
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/win32/HostProbes.h"

namespace {

// One case: how many bytes to write, the size handed to the probe, and its expected answer. A zero
// expected size never matches, not even for an empty file.
struct SizeCase {
    const char* name;
    std::size_t actualSize;
    std::uint64_t expectedSize;
    bool result;
};

class FileSize : public ::testing::TestWithParam<SizeCase> {
protected:
    ScratchFolder m_scratch;
};

TEST_P(FileSize, MatchesOnlyANonEmptyFileOfTheExpectedSize)
{
    const SizeCase& c = GetParam();
    const std::string path = m_scratch.File("download.bin");
    WriteFileBytes(path, std::string(c.actualSize, 'z'));
    // Confirms that the file really has the size the case names. For an empty string
    // WriteFileBytes writes nothing but still creates a zero-length file.
    ASSERT_EQ(static_cast<long long>(c.actualSize), FileSizeOf(path));
    EXPECT_EQ(c.result, CheckFileSize(path.c_str(), c.expectedSize));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileSize, ::testing::Values(
    SizeCase{"Equal", 4096, 4096, true},
    SizeCase{"OneByte", 1, 1, true},
    SizeCase{"Shorter", 4095, 4096, false},
    SizeCase{"Longer", 4097, 4096, false},
    SizeCase{"EmptyExpectedZero", 0, 0, false},
    SizeCase{"EmptyExpectedSome", 0, 10, false},
    SizeCase{"ExpectedZero", 10, 0, false}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Files of 2 GiB and more, made sparse by setting their end: all 64 bits
// count, so a file of 2^32 + 1 bytes is no file of 1 byte.
TEST(FileSizeLarge, ComparesAll64Bits)
{
    // Each row pairs a real length with an expected one. The row 0x100000001 vs 1 has equal low 32
    // bits and differs only in the high part, so it passes only if all 64 bits are compared.
    const struct {
        std::uint64_t actual;
        std::uint64_t expected;
        bool result;
    } cases[] = {
        {0x80000000u, 0x80000000u, true},  {0x80000000u, 0x7FFFFFFFu, false},
        {0x100000000u, 0x100000000u, true}, {0x100000000u, 0, false},
        {0x100000001u, 0x100000001u, true}, {0x100000001u, 1, false},
    };
    ScratchFolder scratch;
    const std::string path = scratch.File("large.bin");
    for (const auto& c : cases) {
        {
            // CREATE_ALWAYS truncates what the previous row left. The inner block closes this
            // unshared handle before the probe runs; an open holder makes the probe fail, as
            // FileSizeHeldOpen shows.
            ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(file);
            LARGE_INTEGER end{};
            end.QuadPart = static_cast<LONGLONG>(c.actual);
            // Moving the pointer to c.actual and setting the end there gives the file that length
            // without writing any data.
            ASSERT_TRUE(::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
            ASSERT_TRUE(::SetEndOfFile(file.Get()));
        }
        EXPECT_EQ(c.result, CheckFileSize(path.c_str(), c.expected)) << c.actual << " vs " << c.expected;
    }
}

TEST(FileSizeMissing, AnswersFalseAndLeavesAnEmptyFile)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("never_downloaded.bin");
    // The path must not exist beforehand, or the zero size checked below would prove nothing.
    ASSERT_FALSE(FileExists(path));
    EXPECT_FALSE(CheckFileSize(path.c_str(), 10));
    // The probe is expected to leave a zero-length file behind at the missing path, not -1 for "no
    // file".
    EXPECT_EQ(0, FileSizeOf(path));
}

// Another program still holds the file: one that shares nothing, and a
// writer that shares everything, which the probe's own "no sharing" refuses.
class FileSizeHeldOpen : public ::testing::TestWithParam<DWORD> {};

// The parameter is the holder's share mode. Once the inner scope closes the holder, the same check
// passes, so the earlier failure comes from the hold and not from the file.
TEST_P(FileSizeHeldOpen, FailsWhileHeldAndPassesOnceReleased)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("in_use.bin");
    WriteFileBytes(path, "12345");
    {
        ScopedFileHandle holder(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, GetParam(), nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_FALSE(CheckFileSize(path.c_str(), 5));
    }
    EXPECT_TRUE(CheckFileSize(path.c_str(), 5));
}

INSTANTIATE_TEST_SUITE_P(ShareModes, FileSizeHeldOpen,
                         ::testing::Values(0u, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}));

TEST(FileSizeRelease, ProbeClosesTheFile)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("probed.bin");
    WriteFileBytes(path, "12345");
    // Opening with share mode 0 afterwards succeeds only if the successful probe left no handle
    // open.
    ASSERT_TRUE(CheckFileSize(path.c_str(), 5));
    ScopedFileHandle exclusive(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(exclusive);
}

}  // namespace
