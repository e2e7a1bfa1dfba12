/*
 * Exercises SystemInstall on real files in a scratch folder. It covers the three results of
 * ReplaceNow, StageFile moving each source into a fresh subfolder of the update folder, and
 * ReplaceAtNextStart checked through HasPendingReplacement. Scheduling tests hold the destination
 * open without sharing, so that ReplaceNow returns NotReplaced before the file is staged and
 * scheduled. Program cases pair publisher-signed, unsigned, other-publisher and untrusted-root
 * fixtures with the verify flag, for both immediate and scheduled replacement. Last come trust
 * checks, running trusted programs, and whole-file writes.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "HostTestSupport.h"
#include "PendingRenames.h"
#include "engine/win32/SystemInstall.h"

namespace {

using Replace = InstallSystem::ReplaceResult;

std::string Fixture(const char* name) { return ReadFileBytes(BesideTest(name)); }

// Drops the last path part of the staged folder, giving its parent; the tests expect that parent
// to be the update folder.
std::string FolderOfStaged(const InstallSystem::StagedFile& staged)
{
    const std::string folder = staged.folder.GetString();
    return folder.substr(0, folder.rfind('\\'));
}

// With no backslash, rfind gives npos and adding 1 wraps to 0, so the whole text is returned.
std::string FileNameOf(const CString& path)
{
    const std::string text = path.GetString();
    return text.substr(text.rfind('\\') + 1);
}

class SystemInstallFiles : public ::testing::Test {
protected:
    // The new content goes to the source in Update and the old content to the installed
    // destination.
    void Place(const std::string& newContent, const std::string& oldContent = "old installed file")
    {
        WriteFileBytes(m_source, newContent);
        WriteFileBytes(m_dest, oldContent);
    }

    ScratchFolder m_scratch;
    std::string m_update = m_scratch.File("Update");
    // Programs are told by their content, whatever the extension says.
    std::string m_source = m_scratch.File("Update\\payload.dat.tmp");
    std::string m_dest = m_scratch.File("payload.dat");
    // Update must exist, because m_source lies inside it.
    void SetUp() override { ASSERT_TRUE(::CreateDirectoryA(m_scratch.File("Update").c_str(), nullptr)); }
};

TEST_F(SystemInstallFiles, ReplacesAFileNotInUse)
{
    Place("new content");
    EXPECT_EQ(Replace::Replaced, SystemInstall(true).ReplaceNow(m_source.c_str(), m_dest.c_str()));
    EXPECT_EQ("new content", ReadFileBytes(m_dest));
    // A replacing move leaves no source behind.
    EXPECT_FALSE(FileExists(m_source));
}

TEST_F(SystemInstallFiles, RefusesAMoveThatFailsForAnotherReasonThanAFileInUse)
{
    // The next start could not carry it out either: no restart may hide it.
    WriteFileBytes(m_source, "new file");
    // The destination's folder does not exist, so the move fails for a reason other than a file in
    // use.
    const std::string nowhere = m_scratch.File("missing folder\\installed.dat");
    EXPECT_EQ(Replace::Refused, SystemInstall(true).ReplaceNow(m_source.c_str(), nowhere.c_str()));
    EXPECT_EQ("new file", ReadFileBytes(m_source));
}

TEST_F(SystemInstallFiles, LeavesAFileInUseForTheNextStartFromAStagedName)
{
    Place("new content");
    InstallSystem::StagedFile staged;
    {
        // Share mode 0 holds the file as a running program would, so the immediate move cannot
        // happen.
        ScopedFileHandle held(::CreateFileA(m_dest.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        SystemInstall system(true);
        EXPECT_EQ(Replace::NotReplaced, system.ReplaceNow(m_source.c_str(), m_dest.c_str()));
        ASSERT_TRUE(system.StageFile(m_source.c_str(), m_update.c_str(), staged));
        EXPECT_TRUE(system.ReplaceAtNextStart(staged, m_dest.c_str()));
    }
    // Checked after the handle is closed: the move is recorded under the staged path, and the
    // installed file is untouched.
    EXPECT_TRUE(HasPendingReplacement(staged.path.GetString(), m_dest));
    EXPECT_EQ("old installed file", ReadFileBytes(m_dest));
    EXPECT_EQ("new content", ReadFileBytes(staged.path.GetString()));
    // A later download of the same name writes beside it, never over it.
    EXPECT_FALSE(FileExists(m_source));
}

TEST_F(SystemInstallFiles, AFileThatTheNextStartReplacesWaitsForThatStartWhileTheMoveCanHappen)
{
    Place("first");
    SystemInstall system(true);
    InstallSystem::StagedFile staged;
    {
        ScopedFileHandle held(::CreateFileA(m_dest.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(held);
        ASSERT_EQ(Replace::NotReplaced, system.ReplaceNow(m_source.c_str(), m_dest.c_str()));
        ASSERT_TRUE(system.StageFile(m_source.c_str(), m_update.c_str(), staged));
        ASSERT_TRUE(system.ReplaceAtNextStart(staged, m_dest.c_str()));
    }
    // Free now, but that start would put "first" back over anything written
    // now, however the later run spells the same file.
    const std::string respelled = m_scratch.File("Update\\..\\PAYLOAD.DAT");
    // The second spelling goes through Update\.. and uses upper case, yet it must still be matched
    // to the scheduled target and refused.
    for (const std::string& dest : {m_dest, respelled}) {
        WriteFileBytes(m_source, "second");
        EXPECT_EQ(Replace::NotReplaced, system.ReplaceNow(m_source.c_str(), dest.c_str())) << dest;
    }
    EXPECT_EQ("old installed file", ReadFileBytes(m_dest));
    // Without its staged file that move does nothing: nothing to wait for.
    ASSERT_TRUE(::DeleteFileA(staged.path.GetString()));
    EXPECT_EQ(Replace::Replaced, system.ReplaceNow(m_source.c_str(), m_dest.c_str()));
    EXPECT_EQ("second", ReadFileBytes(m_dest));
}

TEST_F(SystemInstallFiles, StagesEachFileAloneInAFolderOfItsOwn)
{
    Place("first");
    SystemInstall system(true);
    InstallSystem::StagedFile first, second;
    ASSERT_TRUE(system.StageFile(m_source.c_str(), m_update.c_str(), first));
    WriteFileBytes(m_source, "second");
    ASSERT_TRUE(system.StageFile(m_source.c_str(), m_update.c_str(), second));

    // Two stagings of one source name must not share a folder, or the second would overwrite the
    // first.
    EXPECT_NE(first.folder, second.folder);
    for (const InstallSystem::StagedFile* staged : {&first, &second}) {
        EXPECT_EQ(m_update, FolderOfStaged(*staged));
        EXPECT_EQ(std::set<std::string>{"payload.dat.tmp"}, FolderListing(staged->folder.GetString()));
    }
    EXPECT_EQ("first", ReadFileBytes(first.path.GetString()));
    EXPECT_EQ("second", ReadFileBytes(second.path.GetString()));
    EXPECT_EQ((std::set<std::string>{FileNameOf(first.folder) + "\\", FileNameOf(second.folder) + "\\"}),
              FolderListing(m_update));
    // Nothing to move: no folder is left behind.
    InstallSystem::StagedFile missing;
    // Staging a source that no longer exists fails, and the update folder still holds only the two
    // earlier folders.
    EXPECT_FALSE(system.StageFile(m_source.c_str(), m_update.c_str(), missing));
    EXPECT_EQ(2u, FolderListing(m_update).size());
}

struct ProgramCase {
    const char* title;
    const char* fixture;  // the new file's content
    bool verify;
    Replace result;
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.title; }

// Verification is what rejects an unsigned program: the same unsigned fixture with verify off is
// replaced.
const ProgramCase kPrograms[] = {
    {"signed by the publisher", "recorder_signed_signer.exe", true, Replace::Replaced},
    {"unsigned", "command_line_recorder.exe", true, Replace::Refused},
    {"signed by another publisher", "recorder_signed_other.exe", true, Replace::Refused},
    {"signed under an untrusted root", "recorder_signed_untrusted.exe", true, Replace::Refused},
    {"unsigned, check turned off", "command_line_recorder.exe", false, Replace::Replaced},
};

class ProgramReplacement : public SystemInstallFiles, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(ProgramReplacement, InstallsOnlyProgramsOfThePublisher)
{
    const ProgramCase& c = GetParam();
    const std::string program = Fixture(c.fixture);
    ASSERT_FALSE(program.empty());
    Place(program);
    EXPECT_EQ(c.result, SystemInstall(c.verify).ReplaceNow(m_source.c_str(), m_dest.c_str()));
    // On success the destination holds the program and the source is gone. Otherwise the old
    // content stays and the source is kept.
    EXPECT_EQ(c.result == Replace::Replaced ? program : "old installed file", ReadFileBytes(m_dest));
    EXPECT_EQ(c.result != Replace::Replaced, FileExists(m_source));
}

TEST_P(ProgramReplacement, SchedulesOnlyProgramsOfThePublisher)
{
    const ProgramCase& c = GetParam();
    Place(Fixture(c.fixture));
    SystemInstall system(c.verify);
    InstallSystem::StagedFile staged;
    ASSERT_TRUE(system.StageFile(m_source.c_str(), m_update.c_str(), staged));
    // Scheduling follows the same signature rule as immediate replacement, and a refused program
    // leaves nothing recorded.
    EXPECT_EQ(c.result == Replace::Replaced, system.ReplaceAtNextStart(staged, m_dest.c_str()));
    EXPECT_EQ(c.result == Replace::Replaced, HasPendingReplacement(staged.path.GetString(), m_dest));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramReplacement, ::testing::ValuesIn(kPrograms));

TEST(SystemInstall, TrustsOnlyThePublishersPrograms)
{
    SystemInstall system(true);
    EXPECT_TRUE(system.IsTrustedProgram(BesideTest("recorder_signed_signer.exe").c_str()));
    EXPECT_FALSE(system.IsTrustedProgram(BesideTest("command_line_recorder.exe").c_str()));
    EXPECT_FALSE(system.IsTrustedProgram(BesideTest("recorder_signed_imposter.exe").c_str()));
    // A path with no file behind it is not trusted.
    EXPECT_FALSE(system.IsTrustedProgram(BesideTest("no such program.exe").c_str()));
}

TEST(SystemInstall, RunsOnlyThePublishersPrograms)
{
    ScratchFolder scratch;
    const std::string record = scratch.File("record.txt");
    ScopedEnvironmentVariable output("QU_RECORDER_OUTPUT", record);
    SystemInstall system(true);

    EXPECT_FALSE(system.RunTrustedProgramAndWait(BesideTest("command_line_recorder.exe").c_str()));
    // The unsigned recorder must not run at all, so it never creates its record.
    EXPECT_FALSE(FileExists(record));
    EXPECT_TRUE(system.RunTrustedProgramAndWait(BesideTest("recorder_signed_signer.exe").c_str()));
    // The signed recorder ran and wrote its record, which starts with "argc=".
    EXPECT_EQ(0u, ReadFileBytes(record).find("argc="));
}

TEST(SystemInstall, WritesANewFileWhole)
{
    ScratchFolder scratch;
    const std::string path = scratch.File("update.bat");
    // The existing file is longer than the new bytes, so a leftover tail would show if the write
    // did not replace it whole.
    WriteFileBytes(path, std::string(1000, 'x'));
    SystemInstall system(true);
    // The explicit length 26 keeps the embedded zero byte and the "zero" after it as part of the
    // content.
    const std::string bytes("line\r\nwith \"quotes\"\r\n\0zero", 26);
    EXPECT_TRUE(system.WriteNewFile(path.c_str(), bytes));
    EXPECT_EQ(bytes, ReadFileBytes(path));
    // When the target folder is missing, the write fails instead of creating the folder.
    EXPECT_FALSE(system.WriteNewFile(scratch.File("missing\\update.bat").c_str(), bytes));
}

}  // namespace
