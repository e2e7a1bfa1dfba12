/*
 * Tests of SystemInstall::UnpackFirstItem and UnpackedItemFile on Windows paths. Each test builds
 * an archive with BuildZip inside a ScratchFolder and unpacks its first item into the Update
 * folder made in SetUp. It then checks the file's content, times and attributes and the path
 * reported through m_unpacked. For refused names it checks that nothing appears in the scratch
 * folder, the update folder or the drive root.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "HostTestSupport.h"
#include "ZipBuilder.h"
#include "engine/win32/SystemInstall.h"
#include "engine/win32/UnpackedItemFile.h"

namespace {

// The bits checked after unpacking. FILE_ATTRIBUTE_ARCHIVE is not among them, so its state is
// never asserted.
constexpr DWORD kDosAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Joins a FILETIME into one 64-bit count of 100-nanosecond ticks since 1601, the form the expected
// values use.
std::uint64_t Ticks(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct Times {
    std::uint64_t creation, access, write;
};

// Opening with FILE_READ_ATTRIBUTES is enough for GetFileTime. The FILETIMEs start zeroed, so a
// failed call reads as 0.
Times FileTimes(const std::string& path)
{
    ScopedFileHandle file(::CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    FILETIME creation{}, access{}, write{};
    ::GetFileTime(file.Get(), &creation, &access, &write);
    return {Ticks(creation), Ticks(access), Ticks(write)};
}

// Wine on Linux file systems reports a creation time it cannot set.
bool KeepsCreationTimes(const std::string& folder)
{
    const std::string path = folder + "\\creation-probe";
    ScopedFileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                        nullptr));
    // Sets a creation time on a fresh probe file and reads it back; a file system that stores
    // creation times returns the same ticks.
    const FILETIME probe{0x12345678, 0x01D00000};
    ::SetFileTime(file.Get(), &probe, nullptr, nullptr);
    // The probe was opened with share mode 0, so FileTimes could not open it while this handle is
    // alive.
    file.Reset();
    const bool kept = FileTimes(path).creation == Ticks(probe);
    ::DeleteFileA(path.c_str());
    return kept;
}

class WindowsUnpack : public ::testing::Test {
protected:
    // Unpacking creates no folders, so the target must exist before each test.
    void SetUp() override { ASSERT_TRUE(::CreateDirectoryA(m_update.c_str(), nullptr)); }

    bool Unpack(const std::vector<ZipItem>& items)
    {
        // Each call rewrites the archive, so a test can unpack twice and the second item lands
        // over the first.
        WriteFileBytes(m_archive, BuildZip(items));
        // m_unpacked receives the item's path only on success, so "untouched" shows that a failed
        // call left it alone.
        return SystemInstall(true).UnpackFirstItem(m_archive.c_str(), m_update.c_str(), m_unpacked);
    }

    ScratchFolder m_scratch;
    // Members initialize in declaration order, so m_scratch exists before these paths are taken
    // from it.
    std::string m_archive = m_scratch.File("archive.zip");
    std::string m_update = m_scratch.File("Update");
    CString m_unpacked = "untouched";
};

TEST_F(WindowsUnpack, GivesTheFileTheDosTimeAsItStands)
{
    ASSERT_TRUE(Unpack({{.name = "dos.txt", .data = "x", .dosDateTime = DosDateTime(2023, 5, 17, 13, 45, 32)}}));
    // The reported path is the update folder joined to the item name with a backslash.
    EXPECT_EQ(m_update + "\\dos.txt", m_unpacked.GetString());
    const Times times = FileTimes(m_update + "\\dos.txt");
    // 2023-05-17 13:45:32, not shifted by any time zone.
    EXPECT_EQ(133288047320000000u, times.write);
    EXPECT_EQ(133288047320000000u, times.access);
    // Without other time data, all three times come from the DOS time.
    EXPECT_EQ(133288047320000000u, times.creation);
}

TEST_F(WindowsUnpack, GivesTheFileTheExtendedTimes)
{
    ASSERT_TRUE(Unpack({{.name = "ext.txt",
                         .data = "x",
                         .dosDateTime = DosDateTime(2023, 5, 17, 13, 45, 32),
                         .extra = ExtendedTimeField(1700000000, 1600000000, 1500000000)}}));
    const Times times = FileTimes(m_update + "\\ext.txt");
    // Unix seconds become ticks by adding 11,644,473,600 seconds (1601 to 1970) and multiplying by
    // 10,000,000. For example, 1,700,000,000 gives 133,444,736,000,000,000, and the DOS time is
    // not used.
    EXPECT_EQ(133444736000000000u, times.write);
    EXPECT_EQ(132444736000000000u, times.access);
    // Creation is asserted only where the probe showed it is kept; elsewhere the test records why
    // it was not checked.
    if (KeepsCreationTimes(m_scratch.Path())) {
        EXPECT_EQ(131444736000000000u, times.creation);
    } else {
        RecordProperty("creation", "not kept by this file system");
    }
}

TEST_F(WindowsUnpack, CreatesWithTheItemsAttributesAndEndsNormal)
{
    const std::string path = m_update + "\\attributes.dll";
    UnpackedItemFile file;
    // The file is created with the item's bits, so they hold while it is written, and Finish must
    // leave none of the three DOS bits.
    ASSERT_TRUE(file.Create(path.c_str(), kDosAttributes | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(kDosAttributes, ::GetFileAttributesA(path.c_str()) & kDosAttributes);
    ASSERT_TRUE(file.Write("data", 4));
    ASSERT_TRUE(file.Finish({}));
    EXPECT_EQ(0u, ::GetFileAttributesA(path.c_str()) & kDosAttributes);
    EXPECT_EQ("data", ReadFileBytes(path));

    // In the low byte of the external attributes, 0x27 is read-only, hidden, system and archive in
    // DOS terms; after unpacking, none of the checked three remain.
    ASSERT_TRUE(Unpack({{.name = "item.dll", .data = "payload", .externalAttributes = 0x27}}));
    EXPECT_EQ(0u, ::GetFileAttributesA((m_update + "\\item.dll").c_str()) & kDosAttributes);
    EXPECT_EQ("payload", ReadFileBytes(m_update + "\\item.dll"));
}

// A read-only leftover would make every later unpack of the item fail.
TEST_F(WindowsUnpack, LeavesADamagedItemWritableForTheNextRun)
{
    // The wrong checksum fails the unpack, but the item's file stays on disk, and it must not keep
    // the read-only bit from 0x01.
    EXPECT_FALSE(Unpack({{.name = "item.dll", .data = "payload", .externalAttributes = 0x01, .wrongChecksum = true}}));
    const std::string path = m_update + "\\item.dll";
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(0u, ::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_STREQ("untouched", m_unpacked);

    ASSERT_TRUE(Unpack({{.name = "item.dll", .data = "intact", .externalAttributes = 0x01}}));
    EXPECT_EQ("intact", ReadFileBytes(path));
}

TEST_F(WindowsUnpack, CreatesNoFolder)
{
    // A name with either separator points into a subfolder, and neither one may create it.
    EXPECT_FALSE(Unpack({{.name = "sub\\item.dll", .data = "payload"}}));
    EXPECT_FALSE(Unpack({{.name = "new/item.dll", .data = "payload"}}));
    // The listing marks folders with a trailing backslash; only the archive and the empty update
    // folder may exist.
    EXPECT_EQ((std::set<std::string>{"archive.zip", "Update\\"}), FolderListing(m_scratch.Path()));
    EXPECT_TRUE(FolderListing(m_update).empty());

    // Once the subfolder exists, the same name unpacks into it.
    ASSERT_TRUE(::CreateDirectoryA((m_update + "\\sub").c_str(), nullptr));
    ASSERT_TRUE(Unpack({{.name = "sub\\item.dll", .data = "payload"}}));
    EXPECT_EQ("payload", ReadFileBytes(m_update + "\\sub\\item.dll"));
}

class RefusedWindowsItem : public WindowsUnpack, public ::testing::WithParamInterface<const char*> {};

// Nothing lands beside the update folder, in the root, or on a device.
TEST_P(RefusedWindowsItem, WritesNothingAnywhere)
{
    EXPECT_FALSE(Unpack({{.name = GetParam(), .data = "payload"}}));
    EXPECT_EQ((std::set<std::string>{"archive.zip", "Update\\"}), FolderListing(m_scratch.Path()));
    EXPECT_TRUE(FolderListing(m_update).empty());
    // Absolute names aim at the drive root, so that spot is checked directly.
    EXPECT_FALSE(FileExists("C:\\qu-escaped.txt"));
    EXPECT_STREQ("untouched", m_unpacked);
}

// The names cover parent steps with either separator, drive-absolute, drive-relative and
// root-relative names, an alternate data stream, reserved device names with and without
// extensions, a console device, and a name that ends in a separator.
INSTANTIATE_TEST_SUITE_P(Names, RefusedWindowsItem,
                         ::testing::Values("..\\escaped.txt", "../escaped.txt", "sub\\..\\..\\escaped.txt",
                                           "C:\\qu-escaped.txt", "C:qu-escaped.txt", "\\qu-escaped.txt",
                                           "item.txt:stream", "CON", "nul.txt", "COM1.dll", "CONOUT$", "folder\\"));

}  // namespace
