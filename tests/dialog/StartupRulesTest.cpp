/*
 * Checks the startup decisions: which debug-host registry key a product selects, how a debug host
 * replaces the built-in list, the platform named for Excel's bitness, when a program's binary type
 * is queried, and which text reports a bitness mismatch.
 */
#include <gtest/gtest.h>

#include "dialog/DialogTexts.h"
#include "dialog/StartupRules.h"
#include "tests/host/LeadByteRules.h"

TEST(StartupRules, ExcelAnywhereInTheUpperCasedProductSelectsTheAddIn)
{
    struct Case {
        const char* product;
        const char* key;
    } cases[] = {
        {"EXCEL", "Software\\QUILLARIO\\EXCEL_ADDIN"},
        {"MYEXCELADDIN", "Software\\QUILLARIO\\EXCEL_ADDIN"},
        {"", "Software\\QUILLARIO\\QuillarioPlus"},
        {"QUILLARIOPLUS", "Software\\QUILLARIO\\QuillarioPlus"},
        // "EXCEL" only as second bytes of double-byte characters is no match.
        {"\xB0" "EXCEL", "Software\\QUILLARIO\\QuillarioPlus"},
    };
    for (const Case& c : cases) {
        // The lead-byte test is passed in, so the Korean double-byte rule applies whatever the
        // system code page is.
        EXPECT_STREQ(c.key, DebugHostKeyFor(c.product, IsKoreanLeadByte)) << c.product;
    }
}

TEST(StartupRules, DebugHostReplacesTheBuiltInHosts)
{
    const std::vector<CString> builtIn{"update1", "update2"};
    EXPECT_EQ(builtIn, UpdateHostsFor("", builtIn));
    EXPECT_EQ(std::vector<CString>{"127.0.0.9"}, UpdateHostsFor("127.0.0.9", builtIn));
}

TEST(StartupRules, PlatformOfExcel)
{
    EXPECT_STREQ("X86", PlatformForExcelBitness(-1));
    EXPECT_STREQ("X86", PlatformForExcelBitness(0));
    EXPECT_STREQ("X64", PlatformForExcelBitness(1));
}

TEST(StartupRules, BinaryTypeIsAskedOnlyForExePathsAfterTheFirstCharacter)
{
    // Only an all-lower or all-upper ".exe" suffix counts, and a path that is nothing but the
    // suffix does not.
    EXPECT_TRUE(ShouldQueryBinaryType("C:\\Q\\QuillarioUpdate.exe"));
    EXPECT_TRUE(ShouldQueryBinaryType("C:\\Q\\QUILLARIOUPDATE.EXE"));
    EXPECT_FALSE(ShouldQueryBinaryType("C:\\Q\\QuillarioUpdate.Exe"));
    EXPECT_FALSE(ShouldQueryBinaryType(".exe"));
    EXPECT_TRUE(ShouldQueryBinaryType("x.exe"));
    EXPECT_FALSE(ShouldQueryBinaryType(""));
}

TEST(StartupRules, MismatchMessageNamesTheProgramsBitness)
{
    // Null means no mismatch; otherwise the text is chosen by the program's platform, which is the
    // first argument.
    EXPECT_EQ(nullptr, BitnessMismatchText("X86", "X86"));
    EXPECT_EQ(nullptr, BitnessMismatchText("X64", "X64"));
    EXPECT_STREQ(dialog_texts::kProgram64Excel32, BitnessMismatchText("X64", "X86"));
    EXPECT_STREQ(dialog_texts::kProgram32Excel64, BitnessMismatchText("X86", "X64"));
}
