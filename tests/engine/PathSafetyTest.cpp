#include <gtest/gtest.h>

#include <ostream>

#include "engine/PathSafety.h"

namespace {

struct NameCase {
    const char* name;
    bool safe;
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

const NameCase kNames[] = {
    // Ordinary names below the folder.
    {"QuillarioPlus.exe", true},
    {"Addin\\QuillarioAddin.xll", true},
    {"Addin/QuillarioAddin.xll", true},
    {"a\\b\\c.dll", true},
    {"file.", true},             // Windows trims it to "file"
    {"name with spaces.txt", true},
    {".hidden", true},
    {"..file", true},
    {"a..b\\c", true},
    {"업데이트\\설치.exe", true},  // code page 949 bytes
    // Nothing, or the folder itself.
    {"", false},
    {".", false},
    {"a\\..", false},
    {"a\\", false},
    {"a\\\\b", false},
    // Leaving the folder upwards, also hidden by trimmed dots and spaces.
    {"..", false},
    {"..\\x.exe", false},
    {"a\\..\\..\\b", false},
    {"a/../../b", false},
    {"a\\../b", false},
    {"...\\x", false},
    {".. \\x", false},
    {"a\\. .\\x", false},
    {"a\\..\\", false},
    {" ..\\x", false},
    // Absolute, drive-relative and network names, and streams.
    {"\\Windows\\x.exe", false},
    {"/etc/x", false},
    {"\\\\server\\share\\x.exe", false},
    {"\\\\?\\C:\\x.exe", false},
    {"C:\\Windows\\x.exe", false},
    {"C:x.exe", false},
    {"c:/x.exe", false},
    {"file.exe:stream", false},
    // A lead byte before a backslash does not hide the separator.
    {"\x95\\..\\x", false},
    // Device names, as any part, in any case, with or without an extension.
    {"CON", false},
    {"con.txt", false},
    {"Nul.tar.gz", false},
    {"PRN", false},
    {"aux.dll", false},
    {"a\\COM1.dll", false},
    {"com9", false},
    {"LPT1\\x.txt", false},
    {"a/lpt5.exe", false},
    {"CONIN$", false},
    {"conout$.txt", false},
    {"NUL ", false},
    {"con .txt", false},
    {"CON.", false},
    // Names that only resemble one.
    {"CONFIG.SYS", true},
    {"icon.ico", true},
    {"a\\console.exe", true},
    {"COM0.dll", true},
    {"COM10", true},
    {"LPT", true},
    {"xNUL", true},
    {"NUL_", true},
    {"CONIN", true},
    {"a.con", true},
    {"CON$", true},
};

class PathSafety : public ::testing::TestWithParam<NameCase> {};

TEST_P(PathSafety, DecidesWhetherTheNameStaysInsideTheFolder)
{
    EXPECT_EQ(GetParam().safe, IsSafeNameInFolder(GetParam().name)) << '"' << GetParam().name << '"';
}

INSTANTIATE_TEST_SUITE_P(Names, PathSafety, ::testing::ValuesIn(kNames));

}  // namespace
