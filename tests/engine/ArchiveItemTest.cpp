/*
 * Checks three archive-item rules: which item names IsUnpackableItem lets be written, which
 * attribute bits ItemFileAttributes keeps, and how ItemTimes turns a DOS date and time plus an
 * optional extended-time extra field into creation, access and write times. Each table row carries
 * its own expected result, with an empty optional where no time may come out. Extra fields are
 * assembled byte by byte through Field, so that truncated and overlong fields can be built.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "ZipBuilder.h"
#include "engine/ArchiveItem.h"

namespace {

struct NameCase {
    const char* name;
    bool unpackable;
};

// Gives each parameter its item name in test output; the PrintTo for TimeCase does the same with
// the case title.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

const NameCase kNames[] = {
    {"QuillarioPlus.exe", true},
    {"sub\\item.dll", true},
    {"sub/item.dll", true},
    {"설치.exe", true},
    // Near the device names, but not one of them.
    {"CONSOLE.txt", true},
    {"COM0.txt", true},
    {"COM10", true},
    {"LPT", true},
    {"xNUL", true},
    {"a.con", true},
    {"AUXILIARY", true},
    {"CONIN", true},
    // Absolute, drive, network and stream names.
    {"/abs.txt", false},
    {"\\abs.txt", false},
    {"C:\\x.txt", false},
    {"C:x.txt", false},
    {"\\\\server\\share\\x.txt", false},
    {"x.txt:stream", false},
    {"a:b", false},
    // Upwards.
    {"..", false},
    {"..\\x.txt", false},
    {"a/../../x.txt", false},
    {"a\\..", false},
    // Devices, in any case, with or without extension, in any part.
    {"CON", false},
    {"con.txt", false},
    {"Nul.tar.gz", false},
    {"aux", false},
    {"PRN.dll", false},
    {"COM1", false},
    {"com9.txt", false},
    {"LPT1", false},
    {"lpt5.x", false},
    {"CONIN$", false},
    {"conout$.txt", false},
    {"CON .txt", false},
    {"nul.", false},
    {"sub\\CON", false},
    {"aux/x.txt", false},
    // Folders and nothing.
    {"folder/", false},
    {"folder\\", false},
    {"", false},
};

class ItemName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ItemName, DecidesWhetherTheItemMayBeWritten)
{
    // 0x20 is the plain archive attribute, so only the name decides the result here.
    EXPECT_EQ(GetParam().unpackable, IsUnpackableItem(GetParam().name, 0x20));
}

INSTANTIATE_TEST_SUITE_P(Names, ItemName, ::testing::ValuesIn(kNames));

TEST(ArchiveItem, FolderAttributeMakesAnyNameAFolder)
{
    // 0x10 is the folder bit, and 0x30 carries it together with archive; either one rejects even a
    // file-like name.
    EXPECT_FALSE(IsUnpackableItem("folder", 0x10));
    EXPECT_FALSE(IsUnpackableItem("file.txt", 0x30));
}

TEST(ArchiveItem, KeepsOnlyReadOnlyHiddenSystemAndArchive)
{
    // 0x27 is read-only, hidden, system and archive together. For 0x81A40001 the upper 16 bits are
    // dropped and only read-only stays.
    EXPECT_EQ(0x27u, ItemFileAttributes(0xFFFFFFFF));
    EXPECT_EQ(0x01u, ItemFileAttributes(0x81A40001));  // Unix mode bits above are ignored
    EXPECT_EQ(0x00u, ItemFileAttributes(0x10));
    EXPECT_EQ(0x22u, ItemFileAttributes(0x22));
}

// FILETIME ticks, computed apart from the code under test.
constexpr std::uint64_t k20230517_134532 = 133288047320000000;
constexpr std::uint64_t k20240229 = 133536384000000000;
constexpr std::uint64_t k19800101 = 119600064000000000;
constexpr std::uint64_t k21071231_235958 = 159992927980000000;
// Unix seconds become ticks as seconds times 10,000,000 plus 116444736000000000; for example,
// 1700000000 gives 133444736000000000, and kUnixMinus1 is that base less ten million.
constexpr std::uint64_t kUnix1700000000 = 133444736000000000;
constexpr std::uint64_t kUnix1600000000 = 132444736000000000;
constexpr std::uint64_t kUnix1500000000 = 131444736000000000;
constexpr std::uint64_t kUnixMinus1 = 116444735990000000;

using Ticks = std::optional<std::uint64_t>;

// Lays out a little-endian 16-bit id and 16-bit data length, then the data; Field(0x5455, five
// bytes) starts 55 54 05 00.
std::string Field(unsigned id, const std::string& data)
{
    std::string field{static_cast<char>(id & 0xFF), static_cast<char>(id >> 8),
                      static_cast<char>(data.size() & 0xFF), static_cast<char>(data.size() >> 8)};
    return field + data;
}

// A central directory's copy: all three flags, only the modification time.
std::string CentralExtendedTime(std::uint32_t modified)
{
    // Flag byte 7 announces all three times, but only the four little-endian bytes of the
    // modification time follow.
    std::string data{'\x07'};
    for (int shift = 0; shift < 32; shift += 8) data += static_cast<char>((modified >> shift) & 0xFF);
    return Field(0x5455, data);
}

struct TimeCase {
    const char* title;
    std::uint32_t dos;
    std::string extra;
    Ticks creation, access, write;
};

void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.title; }

const std::uint32_t kDos = DosDateTime(2023, 5, 17, 13, 45, 32);

// An extended time overrides only the times its field actually carries. In "access time alone",
// flag 2 with FF FF FF FF is expected to read as -1 seconds, so the value is signed. A field cut
// before its times, or whose length runs past the extra data, leaves the DOS time in place. DOS
// date 0 gives no DOS times, but a central extended time still sets the write time.
const TimeCase kTimes[] = {
    {"DOS time for all three", kDos, "", k20230517_134532, k20230517_134532, k20230517_134532},
    {"leap day", DosDateTime(2024, 2, 29, 0, 0, 0), "", k20240229, k20240229, k20240229},
    {"first DOS moment", DosDateTime(1980, 1, 1, 0, 0, 0), "", k19800101, k19800101, k19800101},
    {"last DOS moment", DosDateTime(2107, 12, 31, 23, 59, 58), "", k21071231_235958, k21071231_235958,
     k21071231_235958},
    {"no real day: 29 February 2023", DosDateTime(2023, 2, 29, 0, 0, 0), "", {}, {}, {}},
    {"no real day: 29 February 2100", DosDateTime(2100, 2, 29, 0, 0, 0), "", {}, {}, {}},
    {"month 0 (an unset DOS date)", 0, "", {}, {}, {}},
    {"month 13", DosDateTime(2023, 13, 1, 0, 0, 0), "", {}, {}, {}},
    {"second 60", DosDateTime(2023, 5, 17, 13, 45, 60), "", {}, {}, {}},
    {"hour 24", DosDateTime(2023, 5, 17, 24, 0, 0), "", {}, {}, {}},
    {"extended time replaces all three", kDos, ExtendedTimeField(1700000000, 1600000000, 1500000000),
     kUnix1500000000, kUnix1600000000, kUnix1700000000},
    {"central copy carries only the write time", kDos, CentralExtendedTime(1700000000), k20230517_134532,
     k20230517_134532, kUnix1700000000},
    {"access time alone", kDos, Field(0x5455, std::string("\x02\xFF\xFF\xFF\xFF", 5)), k20230517_134532,
     kUnixMinus1, k20230517_134532},
    {"after another field", kDos, Field(0x000A, std::string(32, '\x01')) + CentralExtendedTime(1700000000),
     k20230517_134532, k20230517_134532, kUnix1700000000},
    {"cut short: flags without times", kDos, Field(0x5455, std::string("\x07\x01\x02", 3)), k20230517_134532,
     k20230517_134532, k20230517_134532},
    {"a field longer than the extra data is not read", kDos,
     ExtendedTimeField(1700000000, 1600000000, 1500000000).substr(0, 10), k20230517_134532, k20230517_134532,
     k20230517_134532},
    {"extended time over an impossible DOS date", 0, CentralExtendedTime(1700000000), {}, {}, kUnix1700000000},
};

class ItemTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ItemTime, TakesDosTimeAsItStandsAndTheExtendedTimeOverIt)
{
    const TimeCase& c = GetParam();
    // An empty extra string is passed with length 0, which leaves only the DOS time to decide.
    ItemFileTimes times =
        ItemTimes(c.dos, reinterpret_cast<const unsigned char*>(c.extra.data()), c.extra.size());
    EXPECT_EQ(c.creation, times.creation);
    EXPECT_EQ(c.access, times.access);
    EXPECT_EQ(c.write, times.write);
}

INSTANTIATE_TEST_SUITE_P(Times, ItemTime, ::testing::ValuesIn(kTimes));

}  // namespace
