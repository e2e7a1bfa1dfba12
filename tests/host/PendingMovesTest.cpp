#include <gtest/gtest.h>

#include <string>

#include "LeadByteRules.h"
#include "host/PendingMoves.h"

namespace {

std::string Value(std::initializer_list<const char*> strings)
{
    std::string value;
    for (const char* text : strings) value.append(text).push_back('\0');
    value.push_back('\0');
    return value;
}

TEST(PendingMoves, PairsInOrderWithoutPrefixes)
{
    const auto moves = ParsePendingMoves(Value({"\\??\\C:\\Q\\Update\\a1\\q.exe", "!\\??\\C:\\Q\\q.exe",
                                                "\\??\\C:\\Q\\Update\\a1", "",
                                                "\\??\\C:\\Q\\Update\\b2\\q.exe", "!\\??\\C:\\Q\\q.exe"}));
    ASSERT_EQ(3u, moves.size());
    EXPECT_EQ("C:\\Q\\Update\\a1\\q.exe", moves[0].source);
    EXPECT_EQ("C:\\Q\\q.exe", moves[0].target);
    EXPECT_TRUE(moves[0].replaces);
    // A deletion: no target, and it replaces nothing.
    EXPECT_EQ("C:\\Q\\Update\\a1", moves[1].source);
    EXPECT_EQ("", moves[1].target);
    EXPECT_FALSE(moves[1].replaces);
    EXPECT_EQ("C:\\Q\\Update\\b2\\q.exe", moves[2].source);
}

TEST(PendingMoves, NetworkPathsKeepTheirTwoBackslashes)
{
    const auto moves = ParsePendingMoves(Value({"\\??\\UNC\\srv\\share\\U\\a1\\q.dll", "!\\??\\UNC\\srv\\share\\q.dll"}));
    ASSERT_EQ(1u, moves.size());
    EXPECT_EQ("\\\\srv\\share\\U\\a1\\q.dll", moves[0].source);
    EXPECT_EQ("\\\\srv\\share\\q.dll", moves[0].target);
}

TEST(PendingMoves, BrokenOrEmptyValuesGiveOnlyWholePairs)
{
    const struct {
        std::string value;
        std::size_t moves;
    } cases[] = {
        {"", 0},
        {std::string(1, '\0'), 0},
        {std::string(2, '\0'), 0},
        // A source whose target string is missing.
        {std::string("\\??\\C:\\a", 8), 0},
        {std::string("\\??\\C:\\a\0", 9), 0},
        // No closing empty string: the last pair still counts.
        {std::string("\\??\\C:\\a\0\\??\\C:\\b", 17), 1},
        // A move without "!" that may not replace.
        {std::string("a\0b\0\0", 5), 1},
        // A source that is only the prefix names no file.
        {std::string("\\??\\\0!\\??\\C:\\b\0a\0b\0\0", 20), 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.moves, ParsePendingMoves(c.value).size()) << c.value.size();
    }
    const auto plain = ParsePendingMoves(std::string("a\0b\0\0", 5));
    ASSERT_EQ(1u, plain.size());
    EXPECT_FALSE(plain[0].replaces);
}

TEST(PendingMoves, SamePathAsWindowsComparesNames)
{
    const struct {
        const char* path;
        const char* other;
        bool same;
    } cases[] = {
        {"C:\\Q\\q.exe", "c:\\q\\Q.EXE", true},
        {"C:\\Q\\q.exe", "C:\\Q\\q.exe", true},
        {"C:\\Q\\q.exe", "C:\\Q\\q.exe.new", false},
        {"C:\\Q\\q.exe", "D:\\Q\\q.exe", false},
        {"", "", false},
        // Code page 949: a second byte that is a letter is part of its
        // syllable, not a letter to compare without case.
        {"C:\\\x81\x61.dll", "C:\\\x81\x41.dll", false},
        {"C:\\\x81\x61.dll", "c:\\\x81\x61.DLL", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.same, IsSamePath(c.path, c.other, IsKoreanLeadByte)) << c.path << " / " << c.other;
    }
}

}  // namespace
