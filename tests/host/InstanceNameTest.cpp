/*
 * Tests UpdaterInstanceName, which turns an install folder into a global object name. The name is
 * the prefix followed by the folder, upper-cased, with each backslash written as a slash and
 * double-byte characters kept whole under the given lead-byte rule. A name that would pass
 * kLongestInstanceName carries "#" and a hash of the folder instead. Name routes every case
 * through one call, with the code page 949 rule by default.
 */
#include <gtest/gtest.h>

#include <string>

#include "LeadByteRules.h"
#include "host/InstanceName.h"

namespace {

// The prefix every name starts with; its backslash is the only one a name may hold, which the
// long-name test checks.
const std::string kPrefix = "Global\\QuillarioUpdate ";

std::string Name(const std::string& folder, LeadBytePredicate isLeadByte = IsKoreanLeadByte)
{
    return UpdaterInstanceName(folder.c_str(), isLeadByte).Bytes();
}

TEST(InstanceName, FolderUpperCasedWithSlashesForBackslashes)
{
    const struct {
        const char* folder;
        LeadBytePredicate isLeadByte;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Quillario", IsKoreanLeadByte, "C:/PROGRAM FILES/QUILLARIO"},
        {"c:\\program files\\quillario", IsKoreanLeadByte, "C:/PROGRAM FILES/QUILLARIO"},
        {"C:", IsKoreanLeadByte, "C:"},
        {"\\\\server\\share\\q", IsKoreanLeadByte, "//SERVER/SHARE/Q"},
        // Code page 949 syllables whose second byte is a lower-case letter stay whole.
        {"C:\\\x81\x61\x8C\x7A\\plus", IsKoreanLeadByte, "C:/\x81\x61\x8C\x7A/PLUS"},
        // A Shift-JIS character whose second byte is a backslash is no separator.
        {"C:\\\x95\x5C\\x", IsShiftJisLeadByte, "C:/\x95\x5C/X"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kPrefix + c.expected, Name(c.folder, c.isLeadByte)) << c.folder;
    }
}

TEST(InstanceName, FoldersThatDifferGetDifferentNames)
{
    EXPECT_NE(Name("C:\\Quillario"), Name("D:\\Quillario"));
    EXPECT_NE(Name("C:\\Quillario"), Name("C:\\Quillario\\Excel"));
}

TEST(InstanceName, TooLongANameCarriesAHashOfTheFolder)
{
    // The folder is exactly as long as the room the prefix leaves, so prefix plus folder reaches
    // kLongestInstanceName exactly and still comes back plain and upper-cased.
    const std::string longest(kLongestInstanceName - kPrefix.size(), 'q');
    EXPECT_EQ(kPrefix + std::string(longest.size(), 'Q'), Name(longest)) << "the longest name that fits is kept";

    // Folders of 248 characters, far past the limit, that differ only in their last part, so the
    // hash must cover the whole folder.
    const std::string a = "C:\\" + std::string(240, 'a') + "\\one";
    const std::string b = "C:\\" + std::string(240, 'a') + "\\two";
    const std::string nameA = Name(a);
    // rfind with position 0 can match only at the start, so 0 means the name begins with the
    // prefix and "#".
    EXPECT_EQ(0u, nameA.rfind(kPrefix + "#", 0)) << nameA;
    EXPECT_LE(nameA.size(), static_cast<std::size_t>(kLongestInstanceName));
    // The search starts one past the prefix's own backslash, so any backslash found came from the
    // folder.
    EXPECT_EQ(std::string::npos, nameA.find('\\', kPrefix.find('\\') + 1));
    EXPECT_NE(nameA, Name(b));
    // Upper-casing and slash conversion happen before hashing, so these spellings of the same
    // folder give the same name.
    EXPECT_EQ(nameA, Name("c:\\" + std::string(240, 'A') + "\\ONE")) << "letter case does not count";
    EXPECT_EQ(nameA, Name("C:/" + std::string(240, 'a') + "/one")) << "hashed after the slashes";
}

}  // namespace
