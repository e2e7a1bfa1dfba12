/*
 * Checks how manifest XML elements become entries and components, and how size texts become byte
 * counts. ReadEntry takes an element and a lead-byte rule, ReadComponent takes only the element,
 * and ParseSizeText takes the raw text. Each test parses a literal with CXML and compares every
 * field that was read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FakeDecisionHost.h"
#include "engine/Manifest.h"

namespace {

// Copies the list into a vector so one EXPECT_EQ can compare every action, in order, with the
// expected sequence.
std::vector<CString> Texts(const CStringList& list) { return std::vector<CString>(list.begin(), list.end()); }

TEST(ManifestEntry, ReadsTextsAndOnlyDirectChildrenNamedExactlyAction)
{
    CXML entry;
    // Only elements tagged exactly ACTION directly under FILE count, so the lowercase and
    // mixed-case tags and the one inside GROUP are dropped, while url and sha256 are still found
    // in lowercase.
    ASSERT_TRUE(entry.Parse("<FILE>"
                            "<url>/files/QuillarioPlus.zip</url>"
                            "<FILENAME>Addin\\QuillarioPlus.exe</FILENAME>"
                            "<VERSION>1.4.3.0</VERSION>"
                            "<SIZE>1234</SIZE>"
                            "<sha256>AB12</sha256>"
                            "<ACTION>uncompress</ACTION>"
                            "<action>SRCRUN</action>"
                            "<Action>DESTRUN</Action>"
                            "<GROUP><ACTION>DESTDELETE</ACTION></GROUP>"
                            "<ACTION>Copy</ACTION>"
                            "<ACTION>설치</ACTION>"
                            "<ACTION>\xB0" "a" "copy</ACTION>"
                            "<ACTION>srcdelete</ACTION>"
                            "</FILE>"));
    ManifestEntry read = ReadEntry(entry, IsKoreanLeadByte);
    EXPECT_EQ(CString("/files/QuillarioPlus.zip"), read.url);
    EXPECT_EQ(CString("Addin\\QuillarioPlus.exe"), read.fileName);
    EXPECT_EQ(CString("1.4.3.0"), read.version);
    EXPECT_EQ(CString("1234"), read.size);
    EXPECT_EQ(CString("AB12"), read.sha256);
    // Actions come back upper-cased in document order. After byte 0xB0, the byte "a" is taken as
    // part of that character under IsKoreanLeadByte and stays lowercase, while the "copy" after it
    // becomes "COPY".
    EXPECT_EQ((std::vector<CString>{"UNCOMPRESS", "COPY", "설치", "\xB0" "a" "COPY", "SRCDELETE"}),
              Texts(read.actions));
}

TEST(ManifestEntry, AbsentTextsReadEmptyAndNoActionsMeanNoSteps)
{
    CXML entry;
    ASSERT_TRUE(entry.Parse("<FILE><OTHER>x</OTHER></FILE>"));
    ManifestEntry read = ReadEntry(entry, IsKoreanLeadByte);
    EXPECT_TRUE(read.url.IsEmpty());
    EXPECT_TRUE(read.fileName.IsEmpty());
    EXPECT_TRUE(read.version.IsEmpty());
    EXPECT_TRUE(read.size.IsEmpty());
    EXPECT_TRUE(read.sha256.IsEmpty());
    EXPECT_TRUE(read.actions.IsEmpty());
}

TEST(ManifestComponent, ReadsNameAndAttributesWhateverTheirLetterCase)
{
    CXML component;
    ASSERT_TRUE(component.Parse("<QuillarioPlus version=\"1.4.3.0\" ExeName=\"Bin\\QuillarioPlus.exe\"/>"));
    // version and ExeName are found even though their letter case differs, and the element's own
    // tag gives the name.
    ManifestComponent read = ReadComponent(component);
    EXPECT_EQ(CString("QuillarioPlus"), read.name);
    EXPECT_EQ(CString("1.4.3.0"), read.version);
    EXPECT_EQ(CString("Bin\\QuillarioPlus.exe"), read.exeName);

    // Reusing the same CXML for a bare element gives empty version and exeName, so nothing from
    // the earlier read remains.
    ASSERT_TRUE(component.Parse("<UPDATER/>"));
    read = ReadComponent(component);
    EXPECT_EQ(CString("UPDATER"), read.name);
    EXPECT_TRUE(read.version.IsEmpty());
    EXPECT_TRUE(read.exeName.IsEmpty());
}

// 0 is what no size test passes: texts that name no file size read as 0.
TEST(SizeText, ReadsTheLeadingNumberIn64BitsAndRefusesWhatNamesNoSize)
{
    const struct {
        const char* text;
        std::uint64_t size;
    } cases[] = {
        {"1234", 1234},
        {"0", 0},
        {"", 0},
        {"abc", 0},
        {"0x10", 0},
        {"- 5", 0},
        {"  42", 42},
        {"\t\r\n 7", 7},
        {"+5", 5},
        {"-5", 0},
        {"-0", 0},
        {"12abc", 12},
        {"1 2", 1},
        {"007", 7},
        {"2147483647", 2147483647u},
        {"2147483648", 2147483648u},
        {"4294967295", 4294967295u},
        {"4294967296", 4294967296u},
        {"4294967297", 4294967297u},
        {"9223372036854775807", 9223372036854775807u},
        {"9223372036854775808", 0},
        {"18446744073709551616", 0},
        {"99999999999999999999999", 0},
        {"-2147483648", 0},
    };
    for (const auto& c : cases) {
        // "9223372036854775808" is one past the largest signed 64-bit value and reads as 0, as
        // does any text with a minus sign, while "12abc" stops at the first non-digit and gives
        // 12.
        EXPECT_EQ(c.size, ParseSizeText(c.text)) << '"' << c.text << '"';
    }
}

}  // namespace
