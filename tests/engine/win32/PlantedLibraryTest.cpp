// A signed installer run by SRCRUN next to a library that an archive
// unpacked into the update folder: the library must never load.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HostTestSupport.h"
#include "ZipBuilder.h"
#include "engine/InstallSteps.h"
#include "engine/win32/SystemInstall.h"
#include "host/win32/ProcessControl.h"

namespace {

const char kLibrary[] = "qu_planted.dll";

class PlantedLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryA(m_update.c_str(), nullptr));
        ASSERT_FALSE(m_library.empty());
        ASSERT_FALSE(m_importer.empty());
    }

    ScratchFolder m_scratch;
    const std::string m_update = m_scratch.File("Update");
    const std::string m_marker = m_scratch.File("marker");
    ScopedEnvironmentVariable m_markerVariable{"QU_PLANTED_MARKER", m_marker};
    const std::string m_library = ReadFileBytes(BesideTest("planted\\qu_planted.dll"));
    const std::string m_importer = ReadFileBytes(BesideTest("library_importer_signed.exe"));
};

// The fixture is what it claims: beside the library, the program loads it.
TEST_F(PlantedLibrary, LoadsWhenItLiesBesideTheProgram)
{
    WriteFileBytes(m_scratch.File(kLibrary), m_library);
    WriteFileBytes(m_scratch.File("setup.exe"), m_importer);
    ASSERT_TRUE(RunProgramAndWait(m_scratch.File("setup.exe").c_str()));
    EXPECT_TRUE(FileExists(m_marker));
}

TEST_F(PlantedLibrary, NeverLoadsWithAProgramRunFromTheUpdateFolder)
{
    UpdateRunState state;
    InstallRun run;
    run.updateFolder = m_update.c_str();
    SystemInstall system(VerifyCopiedProgramsSetting());

    // The archive's entry: its first item is the library, under its own name.
    UpdateEntry archive;
    archive.fileName = "data.dat";
    archive.destPath = m_scratch.File("data.dat").c_str();
    archive.sourcePath = (m_update + "\\data.dat.tmp").c_str();
    WriteFileBytes(archive.sourcePath.GetString(), BuildZip({ZipItem{.name = kLibrary, .data = m_library}}));
    EntryInstallState archiveState;
    ASSERT_EQ(StepOutcome::Continue, PerformInstallStep("UNCOMPRESS", archive, archiveState, run, state, system));
    ASSERT_EQ(m_library, ReadFileBytes(m_update + "\\" + kLibrary));

    // The installer's entry: signed by the publisher, run from the update folder.
    UpdateEntry installer;
    installer.fileName = "setup.exe";
    installer.destPath = m_scratch.File("setup.exe").c_str();
    installer.sourcePath = (m_update + "\\setup.exe.tmp").c_str();
    WriteFileBytes(installer.sourcePath.GetString(), m_importer);
    EntryInstallState installerState;
    EXPECT_EQ(StepOutcome::Continue, PerformInstallStep("SRCRUN", installer, installerState, run, state, system));

    EXPECT_FALSE(FileExists(m_marker)) << "the planted library was loaded";
    // The private folder it ran from is gone again.
    EXPECT_EQ((std::set<std::string>{"data.dat.tmp", kLibrary, "setup.exe.tmp"}), FolderListing(m_update));
}

}  // namespace
