/*
 * Checks the two version decisions made against installed files: IsComponentOutOfDate for a
 * component's EXENAME and DecideEntry for a manifest entry's FILENAME. Both ask FakeDecisionHost
 * for the version of a path under kAppDir. The host records each probed path, so the tests can
 * show that a refused or unsafe name touches nothing. Versions are compared as text, so any
 * difference counts as out of date, including a lower offer or an extra leading zero.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "FakeDecisionHost.h"
#include "engine/OutOfDate.h"

namespace {

// Marks "no file installed": cases holding it skip host.Install, so the probe finds no version.
const char kMissing[] = "(missing)";

struct ComponentCase {
    const char* installed;  // version of the EXENAME file, or kMissing
    const char* version;    // VERSION attribute
    const char* exeName;
    bool outOfDate;
};

void PrintTo(const ComponentCase& c, std::ostream* out)
{
    *out << c.exeName << " " << c.installed << " / " << c.version;
}

const ComponentCase kComponents[] = {
    {"1.4.2.1", "1.4.2.1", "QuillarioPlus.exe", false},
    {"1.4.3.0", "1.4.2.1", "QuillarioPlus.exe", true},  // lower offered: still out of date
    {"1.4.2.1", "1.4.3.0", "QuillarioPlus.exe", true},
    {"1.4.2.1", "1.4.2.10", "QuillarioPlus.exe", true},
    {"1.4.2.1", "01.4.2.1", "QuillarioPlus.exe", true},  // texts, never numbers
    {"1.4.2.1", "", "QuillarioPlus.exe", true},
    {kMissing, "", "QuillarioPlus.exe", false},
    {kMissing, "1.4.2.1", "QuillarioPlus.exe", true},
    {"1.4.2.1", "1.4.2.1", "Addin\\QuillarioAddin.xll", false},
    {"1.0.0.0", "1.4.2.1", "업데이트\\설치.exe", true},
    // No EXENAME: the folder itself is probed and has no version.
    {kMissing, "1.4.2.1", "", true},
    {kMissing, "", "", false},
};

class ComponentTest : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(ComponentTest, ComparesTheInstalledVersionWithTheOfferedOneAsText)
{
    const ComponentCase& c = GetParam();
    FakeDecisionHost host;
    if (std::string(c.installed) != kMissing) host.Install(c.exeName, c.installed);
    EXPECT_EQ(c.outOfDate, IsComponentOutOfDate({"QuillarioPlus", c.version, c.exeName}, kAppDir, host));
    // Exactly one probe is made, at kAppDir joined to EXENAME by a backslash, even when EXENAME is
    // empty and the folder itself is probed.
    EXPECT_EQ(std::vector<std::string>{std::string(kAppDir) + "\\" + c.exeName}, host.probedPaths);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentTest, ::testing::ValuesIn(kComponents));

TEST(ComponentTestSafety, ExeNameLeadingOutsideTheFolderIsUpToDateWithoutProbing)
{
    // Parent steps, drive and UNC paths, and device names such as CON, even inside a subfolder,
    // all read as up to date, and no path is probed for them.
    for (const char* exeName : {"..\\Other\\x.exe", "C:\\Windows\\notepad.exe", "\\\\server\\x.exe", "CON",
                                "Addin\\nul.xll"}) {
        FakeDecisionHost host;
        EXPECT_FALSE(IsComponentOutOfDate({"QuillarioPlus", "1.4.2.1", exeName}, kAppDir, host)) << exeName;
        EXPECT_TRUE(host.probedPaths.empty()) << exeName;
    }
}

struct EntryCase {
    const char* installed;  // version of the installed place, or kMissing
    const char* version;    // the entry's VERSION
    const char* fileName;
    EntryDecision decision;
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << '"' << c.fileName << "\" " << c.installed << " / " << c.version;
}

// Skip needs an equal, non-empty installed version. An empty VERSION fetches even over an
// installed file, and a missing file is fetched whatever VERSION says.
const EntryCase kEntries[] = {
    {"1.4.2.1", "1.4.2.1", "QuillarioPlus.exe", EntryDecision::Skip},
    {"1.4.2.1", "1.4.3.0", "QuillarioPlus.exe", EntryDecision::Fetch},
    {"1.4.3.0", "1.4.2.1", "QuillarioPlus.exe", EntryDecision::Fetch},
    {"1.4.2.1", "", "QuillarioPlus.exe", EntryDecision::Fetch},
    {kMissing, "1.4.2.1", "QuillarioPlus.exe", EntryDecision::Fetch},
    {kMissing, "", "readme.txt", EntryDecision::Fetch},
    {"2.0.0.0", "2.0.0.0", "Addin/QuillarioAddin.xll", EntryDecision::Skip},
    {kMissing, "1.4.2.1", "", EntryDecision::Refuse},
    {kMissing, "", "..\\x.exe", EntryDecision::Refuse},
    {kMissing, "1.4.2.1", "C:\\Windows\\x.exe", EntryDecision::Refuse},
    {kMissing, "1.4.2.1", "a\\..", EntryDecision::Refuse},
};

class EntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(EntryTest, SkipsOnlyAnEqualNonEmptyVersionAndRefusesUnsafeNames)
{
    const EntryCase& c = GetParam();
    FakeDecisionHost host;
    if (std::string(c.installed) != kMissing) host.Install(c.fileName, c.installed);
    ManifestEntry entry;
    entry.fileName = c.fileName;
    entry.version = c.version;
    EXPECT_EQ(c.decision, DecideEntry(entry, kAppDir, host));
    for (const std::string& path : host.probedPaths) {
        // The probe uses FILENAME as it stands, so "Addin/QuillarioAddin.xll" is probed with its
        // forward slash.
        EXPECT_EQ(std::string(kAppDir) + "\\" + c.fileName, path);
    }
    if (c.decision == EntryDecision::Refuse) {
        // Refuse is decided from the name alone, before any version lookup.
        EXPECT_TRUE(host.probedPaths.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EntryTest, ::testing::ValuesIn(kEntries));

}  // namespace
