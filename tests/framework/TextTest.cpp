/*
 * Checks the CString behaviour the program relies on: a null pointer gives an empty string, Find
 * gives a position or -1, Format keeps bytes above 127 and outputs of any length, and an explicit
 * length keeps embedded zero bytes.
 */
#include "framework/Text.h"

#include <gtest/gtest.h>

TEST(CStringTest, NullBecomesEmpty)
{
    CString s(static_cast<const char*>(nullptr));
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_STREQ("", s);
}

TEST(CStringTest, FindReportsPositionOrMinusOne)
{
    struct Case { const char* text; const char* sub; int start; int expected; };
    // An empty substring searched from the end position is found there, while a start past the end
    // or below zero gives -1.
    const Case cases[] = {
        {"abcabc", "bc", 0, 1},
        {"abcabc", "bc", 2, 4},
        {"abcabc", "x", 0, -1},
        {"abc", "", 3, 3},
        {"abc", "a", 4, -1},
        {"abc", "a", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, CString(c.text).Find(c.sub, c.start)) << c.text << " / " << c.sub;
    }
}

TEST(CStringTest, FormatJoinsPathsAndKeepsHighBytes)
{
    CString path;
    path.Format("%s\\%s", "C:\\Prog", "\xC4\xFB\\a.dll");
    EXPECT_EQ(CString("C:\\Prog\\\xC4\xFB\\a.dll"), path);
}

TEST(CStringTest, FormatGrowsPastAnyFixedBuffer)
{
    std::string longText(5000, 'x');
    CString s;
    s.Format("[%s]", longText.c_str());
    EXPECT_EQ(5002, s.GetLength());
}

TEST(CStringTest, KeepsEmbeddedZeroBytesWhenGivenALength)
{
    CString s("a\0b", 3);
    EXPECT_EQ(3, s.GetLength());
}
