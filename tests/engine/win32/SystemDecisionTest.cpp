// The decision on real files: version resources read by the host's probe,
// update.cfg on disk, Korean paths and the system code page (949 here).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "TestFiles.h"
#include "dialog/win32/QuillarioUpdateDlg.h"
#include "engine/OutOfDate.h"
#include "engine/win32/PendingDryRun.h"
#include "engine/win32/SystemDecisionHost.h"
#include "tests/engine/AnswerText.h"
#include "tests/engine/FreshRunState.h"

namespace {

const char kAddin[] = "애드인\\QuillarioAddin.exe";

// The program folder: QuillarioPlus.exe 1.4.2.1, the add-in 1.4.3.0 in a
// Korean subfolder, and a file without a version resource.
class InstalledFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CopyFileA(BesideTest("engine_installed_1421.exe"), m_folder / "QuillarioPlus.exe", FALSE));
        ASSERT_TRUE(::CreateDirectoryA(m_folder / "애드인", nullptr));
        ASSERT_TRUE(::CopyFileA(BesideTest("engine_installed_1430.exe"), m_folder / kAddin, FALSE));
        ASSERT_TRUE(WriteBytes(m_folder / "readme.txt", "no version resource"));
    }

    // The answer is decided for platform "X86" against this folder, and the result is turned into
    // the "pending result=… steps=… self=…" text that the cases compare.
    CString DryRun(const std::string& answer) const
    {
        return DescribePendingDecision(DryRunPendingUpdates(answer.c_str(), m_folder.Path(), "X86"));
    }

    TempFolder m_folder;
};

struct RealCase {
    const char* what;
    std::string components;
    const char* decision;
};

// Lets a failing parameterized case be reported by its what text instead of its raw bytes.
void PrintTo(const RealCase& c, std::ostream* out) { *out << c.what; }

// When result is 1, steps equals the last argument of Component, for example 2 for the newer
// QuillarioPlus and 1 for Tool. When result is 0, steps is 0. Only a name that contains UPDATE as
// whole characters sets self: the case where UPDATE starts at the trailing byte of a double-byte
// character gives self=0.
const RealCase kVersionCases[] = {
    {"installed version offered", Component("QuillarioPlus", "1.4.2.1", "QuillarioPlus.exe", 2),
     "pending result=0 steps=0 self=0"},
    {"newer version offered", Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2),
     "pending result=1 steps=2 self=0"},
    {"the product version is not the file version", Component("QuillarioPlus", "9.9.9.9", "QuillarioPlus.exe", 2),
     "pending result=1 steps=2 self=0"},
    {"program in a Korean folder", Component("Addin", "1.4.3.0", kAddin, 3), "pending result=0 steps=0 self=0"},
    {"file without a version resource, VERSION given", Component("Readme", "1.0.0.0", "readme.txt", 1),
     "pending result=1 steps=1 self=0"},
    {"file without a version resource, no VERSION", Component("Readme", nullptr, "readme.txt", 1),
     "pending result=0 steps=0 self=0"},
    {"missing program, no VERSION", Component("Tool", nullptr, "Tool.exe", 1), "pending result=0 steps=0 self=0"},
    {"missing program, VERSION given", Component("Tool", "1.0.0.0", "Tool.exe", 1), "pending result=1 steps=1 self=0"},
    {"the updater out of date", Component("QuillarioUPDATE", "1.4.3.0", "QuillarioPlus.exe", 1),
     "pending result=1 steps=1 self=1"},
    {"UPDATE from the second byte of a Hangul character",
     Component("\xB0UPDATE", "1.4.3.0", "QuillarioPlus.exe", 1), "pending result=1 steps=1 self=0"},
    {"EXENAME leading out of the folder", Component("Other", "1.4.3.0", "..\\QuillarioPlus.exe", 1),
     "pending result=0 steps=0 self=0"},
};

class RealVersions : public InstalledFolder, public ::testing::WithParamInterface<RealCase> {};

TEST_P(RealVersions, DecideOutOfDate)
{
    // Components go into the X86 section, matching the platform that DryRun passes.
    EXPECT_EQ(CString(GetParam().decision), DryRun(Answer(Head(), X86(GetParam().components))));
}

INSTANTIATE_TEST_SUITE_P(Cases, RealVersions, ::testing::ValuesIn(kVersionCases));

TEST_F(InstalledFolder, RecordOnDiskDecidesBeforeAnyVersion)
{
    const std::string outOfDate = X86(Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2));
    // 300 bytes, longer than the 256 that the record comparison takes.
    const std::string longDate(300, '7');
    const struct {
        const char* what;
        std::string date;
        std::string record;  // content of update.cfg, or nothing written
        const char* decision;
    } cases[] = {
        {"no record", kDate, "(none)", "pending result=1 steps=2 self=0"},
        {"the same DATE", kDate, kDate, "pending result=0 steps=0 self=0"},
        {"another DATE", kDate, "2023-01-01", "pending result=1 steps=2 self=0"},
        {"a record longer than 256 bytes never equals", longDate, longDate, "pending result=1 steps=2 self=0"},
        {"its first 256 bytes are compared", longDate.substr(0, 256), longDate, "pending result=0 steps=0 self=0"},
    };
    for (const auto& c : cases) {
        ::DeleteFileA(m_folder / "update.cfg");
        if (c.record != "(none)") {
            ASSERT_TRUE(WriteBytes(m_folder / "update.cfg", c.record));
        }
        EXPECT_EQ(CString(c.decision), DryRun(Answer(Head("<DATE>" + c.date + "</DATE>"), outOfDate))) << c.what;
    }
}

TEST_F(InstalledFolder, DryRunWritesNothing)
{
    ASSERT_TRUE(WriteBytes(m_folder / "update.cfg", "2023-01-01"));
    auto before = FolderContents(m_folder.Path());
    // The count is checked first, so the equality afterwards really covers update.cfg and the
    // Korean folder.
    ASSERT_EQ(5u, before.size());  // three files, the Korean folder, update.cfg
    EXPECT_EQ(CString("pending result=1 steps=2 self=0"),
              DryRun(Answer(Head(), X86(Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2)))));
    // An identical listing after the dry run shows that deciding neither wrote update.cfg nor
    // fetched anything.
    EXPECT_EQ(before, FolderContents(m_folder.Path()));
}

TEST(UpdateDialog, IsConstructedWithAFreshRunState)
{
    CQuillarioUpdateDlg dialog;
    ExpectFreshRunState(dialog);
}

TEST_F(InstalledFolder, TheDialogDecidesOnItsAnswerFolderAndPlatform)
{
    CQuillarioUpdateDlg dialog;
    dialog.m_strAppDir = m_folder.Path();
    // With platform X64 the dialog must take the X64 section. The X86 section would give 2 steps
    // and no self update, while X64 gives 3 and true.
    dialog.m_strPlatform = "X64";
    ASSERT_TRUE(dialog.m_xmlAnswer.Parse(
        Answer(Head(), X86(Component("QuillarioPlus", "1.4.3.0", "QuillarioPlus.exe", 2)) + "<X64>" +
                           Component("QuillarioUPDATE", "1.4.3.0", "QuillarioPlus.exe", 3) + "</X64>")
            .c_str()));
    EXPECT_TRUE(dialog.FindPendingUpdates());
    EXPECT_EQ(3, dialog.m_nStepCount);
    EXPECT_TRUE(dialog.m_bSelfUpdate);
}

// DecideEntry gives Skip when the installed version equals the offered one. It gives Fetch when
// they differ, when no version is offered, or when the file has no version resource. It gives
// Refuse when the name leads out of the folder.
TEST_F(InstalledFolder, EntryTestReadsTheInstalledPlace)
{
    const struct {
        const char* fileName;
        const char* version;
        EntryDecision decision;
    } cases[] = {
        {"QuillarioPlus.exe", "1.4.2.1", EntryDecision::Skip},
        {"QuillarioPlus.exe", "1.4.3.0", EntryDecision::Fetch},
        {"QuillarioPlus.exe", "", EntryDecision::Fetch},
        {kAddin, "1.4.3.0", EntryDecision::Skip},
        {"readme.txt", "1.0.0.0", EntryDecision::Fetch},
        {"..\\QuillarioPlus.exe", "1.4.2.1", EntryDecision::Refuse},
    };
    for (const auto& c : cases) {
        ManifestEntry entry;
        entry.fileName = c.fileName;
        entry.version = c.version;
        EXPECT_EQ(c.decision, DecideEntry(entry, m_folder.Path(), SystemDecisionHost())) << c.fileName;
    }
}

}  // namespace
