/*
 * TakeTurn feeds one entry's action texts to PerformInstallStep in order, stopping at the first
 * outcome other than Continue. Each StepCase in kCases sets the fake system's answers and whether
 * the run is a self-update, then lists the calls, outcome, error text, deletion list, entry paths
 * and restart flags that must follow. The parameterised test builds a fresh state, run and system
 * for each case. The separate tests further down take two turns on one run and state to check what
 * carries over between entries, and check the batch written when the updater replaces itself.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "FakeInstallSystem.h"
#include "engine/InstallSteps.h"

namespace {

using Replace = InstallSystem::ReplaceResult;
using Calls = std::vector<std::string>;
using Paths = std::vector<std::string>;

// Compared byte for byte with run.error, so any change to the texts the steps set must be made
// here too.
const char kReplaceFailed[] = "파일을 교체할 수 없습니다. 업데이트를 중단합니다.";
const char kInstallFailed[] = "설치를 수행할 수 없습니다.\n파일이 잘못되었거나, 시스템 이상입니다.";

// These paths trace one entry, a.exe: kSource is its sourcePath from MakeEntry, kUnpacked is what
// the fake's unpack reports, and kStaged is what the fake's StageFile makes of kSource under
// kFolder.
const char kFolder[] = "P\\Update";
const char kSource[] = "P\\Update\\a.exe.tmp";
const char kDest[] = "P\\a.exe";
const char kUnpacked[] = "P\\Update\\a.exe";
const char kStaged[] = "P\\Update\\staged\\a.exe.tmp";

// For "a.exe" this gives destPath P\\a.exe and sourcePath P\\Update\\a.exe.tmp.
UpdateEntry MakeEntry(const char* fileName)
{
    UpdateEntry entry;
    entry.fileName = fileName;
    entry.destPath.Format("P\\%s", fileName);
    entry.sourcePath.Format("%s\\%s.tmp", kFolder, fileName);
    return entry;
}

// One entry's turn as the worker takes it: steps in order until one does
// not let the next follow.
struct Turn {
    UpdateEntry entry;
    EntryInstallState entryState;
    StepOutcome outcome = StepOutcome::Continue;
    int stepsPerformed = 0;
};

// The entry is taken by value and returned in the Turn, so a test can see how the steps changed
// its source path; entryState starts fresh with each turn.
Turn TakeTurn(UpdateEntry entry, const std::vector<const char*>& actions, InstallRun& run, UpdateRunState& state,
              InstallSystem& system)
{
    Turn turn{std::move(entry), {}, StepOutcome::Continue, 0};
    for (const char* action : actions) {
        // Counted before the call, so the step that ends the turn is included.
        ++turn.stepsPerformed;
        turn.outcome = PerformInstallStep(action, turn.entry, turn.entryState, run, state, system);
        if (turn.outcome != StepOutcome::Continue) break;
    }
    return turn;
}

Paths ToDelete(const UpdateRunState& state)
{
    Paths paths;
    for (const CString& path : state.m_listFilesToDelete) paths.push_back(path.GetString());
    return paths;
}

// Besides the flag, this fills the three values the hand-over batch relaunches with; the
// parameterised test then overrides only the flag, so these values are present even in ordinary
// cases.
void SetSelfUpdate(UpdateRunState& state)
{
    state.m_bSelfUpdate = TRUE;
    state.m_strAppPath = "P\\QuillarioUpdate.exe";
    state.m_strProduct = "EXCEL";
    state.m_strProgram = "P\\QuillarioPlus.exe";
}

InstallRun MakeRun()
{
    InstallRun run;
    run.updateFolder = kFolder;
    return run;
}

// The defaults describe a step that touches nothing: every fake answer succeeds, no calls,
// Continue, no error, nothing to delete, source unchanged, entry in place, no restart. Designated
// initializers must follow declaration order, so the cases name fields in this order.
struct StepCase {
    const char* title;
    std::vector<const char*> actions;
    // The machine's answers.
    bool selfUpdate = false;
    bool unpacks = true;
    std::vector<Replace> replaceResults = {};
    bool stages = true;
    bool schedules = true;
    bool trusts = true;
    bool runs = true;
    bool writes = true;
    // What must follow.
    Calls calls = {};
    StepOutcome outcome = StepOutcome::Continue;
    const char* error = "";
    Paths toDelete = {};
    const char* sourceAfter = kSource;
    bool inPlaceAfter = true;
    BOOL restartNeeded = FALSE;
};

// gtest prints the title in failure messages and test listings instead of the struct's bytes.
void PrintTo(const StepCase& c, std::ostream* out) { *out << c.title; }

// Deletion lists keep each mark, repeats included: in "delete after unpack" kUnpacked appears
// twice, once from the unpack and once from SRCDELETE, because by then the source path is the
// unpacked item.
const StepCase kCases[] = {
    // Unpacking.
    {.title = "unpack: archive and item go at the close", .actions = {"UNCOMPRESS"},
     .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update"}, .toDelete = {kSource, kUnpacked}, .sourceAfter = kUnpacked},
    {.title = "a failed unpack fails the step, so the archive is never installed",
     .actions = {"UNCOMPRESS", "COPY"}, .unpacks = false, .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update"},
     .outcome = StepOutcome::Failed, .error = kInstallFailed},
    {.title = "a second unpack finds no archive and does nothing", .actions = {"UNCOMPRESS", "UNCOMPRESS"},
     .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update"}, .toDelete = {kSource, kUnpacked}, .sourceAfter = kUnpacked},
    {.title = "unpack then copy installs the unpacked item", .actions = {"UNCOMPRESS", "COPY"},
     .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update", "ReplaceNow P\\Update\\a.exe P\\a.exe"},
     .toDelete = {kSource, kUnpacked}, .sourceAfter = kUnpacked},
    // Replacing.
    {.title = "copy replaces at once", .actions = {"COPY", "DESTRUN"},
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Run P\\a.exe"}},
    {.title = "copy of a program without the publisher's signature", .actions = {"COPY"},
     .replaceResults = {Replace::Refused}, .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe"},
     .outcome = StepOutcome::Failed, .error = kReplaceFailed},
    // In use: staged under a name of its own, and that name is what the
    // next start moves.
    {.title = "copy in use is left for the next start in one operation", .actions = {"COPY"},
     .replaceResults = {Replace::NotReplaced},
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Stage P\\Update\\a.exe.tmp P\\Update", "ReplaceAtNextStart P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .sourceAfter = kStaged, .inPlaceAfter = false, .restartNeeded = TRUE},
    {.title = "copy in use when scheduling is refused: the staged file goes at the close",
     .actions = {"COPY", "DESTDELETE"}, .replaceResults = {Replace::NotReplaced}, .schedules = false,
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Stage P\\Update\\a.exe.tmp P\\Update", "ReplaceAtNextStart P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .outcome = StepOutcome::Failed, .error = kReplaceFailed, .toDelete = {kStaged}, .sourceAfter = kStaged,
     .inPlaceAfter = false, .restartNeeded = TRUE},
    {.title = "copy in use when it cannot be staged: nothing is scheduled", .actions = {"COPY"},
     .replaceResults = {Replace::NotReplaced}, .stages = false,
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Stage P\\Update\\a.exe.tmp P\\Update"},
     .outcome = StepOutcome::Failed, .error = kReplaceFailed, .inPlaceAfter = false, .restartNeeded = TRUE},
    {.title = "after a scheduled copy nothing runs or is deleted",
     .actions = {"COPY", "SRCRUN", "DESTRUN", "SRCDELETE", "DESTDELETE"}, .replaceResults = {Replace::NotReplaced},
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Stage P\\Update\\a.exe.tmp P\\Update", "ReplaceAtNextStart P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .sourceAfter = kStaged, .inPlaceAfter = false, .restartNeeded = TRUE},
    {.title = "a scheduled copy does not stop a later copy", .actions = {"COPY", "COPY"},
     .replaceResults = {Replace::NotReplaced},
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe", "Stage P\\Update\\a.exe.tmp P\\Update", "ReplaceAtNextStart P\\Update\\staged\\a.exe.tmp P\\a.exe",
               "ReplaceNow P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .sourceAfter = kStaged, .inPlaceAfter = false, .restartNeeded = TRUE},
    // Running.
    // A source runs from a private copy; the installed program where it is.
    {.title = "a run source is deleted at the close", .actions = {"SRCRUN"},
     .calls = {"RunCopy P\\Update\\a.exe.tmp P\\Update"}, .toDelete = {kSource}},
    {.title = "a source that cannot run", .actions = {"SRCRUN", "DESTRUN"}, .runs = false,
     .calls = {"RunCopy P\\Update\\a.exe.tmp P\\Update"}, .outcome = StepOutcome::Failed, .error = kInstallFailed},
    {.title = "a run installed program stays", .actions = {"DESTRUN"}, .calls = {"Run P\\a.exe"}},
    {.title = "an installed program that cannot run", .actions = {"DESTRUN"}, .runs = false,
     .calls = {"Run P\\a.exe"}, .outcome = StepOutcome::Failed, .error = kInstallFailed},
    // Marking for deletion: the path as it is at that moment.
    {.title = "deletions", .actions = {"SRCDELETE", "DESTDELETE"}, .calls = {}, .toDelete = {kSource, kDest}},
    {.title = "delete before copy only marks the path", .actions = {"SRCDELETE", "COPY"},
     .calls = {"ReplaceNow P\\Update\\a.exe.tmp P\\a.exe"}, .toDelete = {kSource}},
    {.title = "delete after unpack marks the unpacked item", .actions = {"UNCOMPRESS", "SRCDELETE"},
     .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update"}, .toDelete = {kSource, kUnpacked, kUnpacked},
     .sourceAfter = kUnpacked},
    // Texts that name no step, exactly as written.
    {.title = "other texts do nothing", .actions = {"", "RUN", "copy", "COPY ", "DELETE", "SRCRUN2"}, .calls = {}},
    // The updater's own replacement.
    {.title = "self-replacement is handed to update.bat", .actions = {"COPY", "DESTRUN"}, .selfUpdate = true,
     .calls = {"IsTrusted P\\Update\\a.exe.tmp", "Stage P\\Update\\a.exe.tmp P\\Update", "Write P\\Update\\update.bat",
               "Open P\\Update\\update.bat"},
     .outcome = StepOutcome::HandedOver, .sourceAfter = kStaged},
    {.title = "self-replacement without the publisher's signature", .actions = {"COPY"}, .selfUpdate = true,
     .trusts = false, .calls = {"IsTrusted P\\Update\\a.exe.tmp"}, .outcome = StepOutcome::Failed,
     .error = kReplaceFailed},
    {.title = "self-replacement when update.bat cannot be written", .actions = {"COPY"}, .selfUpdate = true,
     .writes = false,
     .calls = {"IsTrusted P\\Update\\a.exe.tmp", "Stage P\\Update\\a.exe.tmp P\\Update", "Write P\\Update\\update.bat",
               "ReplaceNow P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .sourceAfter = kStaged},
    {.title = "self-replacement falls back to scheduling while in use", .actions = {"COPY", "SRCDELETE"},
     .selfUpdate = true, .replaceResults = {Replace::NotReplaced}, .writes = false,
     .calls = {"IsTrusted P\\Update\\a.exe.tmp", "Stage P\\Update\\a.exe.tmp P\\Update", "Write P\\Update\\update.bat",
               "ReplaceNow P\\Update\\staged\\a.exe.tmp P\\a.exe",
               "Stage P\\Update\\staged\\a.exe.tmp P\\Update", "ReplaceAtNextStart P\\Update\\staged\\a.exe.tmp P\\a.exe"},
     .sourceAfter = kStaged, .inPlaceAfter = false, .restartNeeded = TRUE},
    {.title = "unpacked self-replacement hands over the unpacked item", .actions = {"UNCOMPRESS", "COPY"},
     .selfUpdate = true,
     .calls = {"Unpack P\\Update\\a.exe.tmp P\\Update", "IsTrusted P\\Update\\a.exe",
               "Stage P\\Update\\a.exe P\\Update", "Write P\\Update\\update.bat", "Open P\\Update\\update.bat"},
     .outcome = StepOutcome::HandedOver, .toDelete = {kSource, kUnpacked}, .sourceAfter = "P\\Update\\staged\\a.exe"},
};

class InstallStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(InstallStep, PerformsTheNamedStep)
{
    const StepCase& c = GetParam();
    FakeInstallSystem system;
    system.unpacks = c.unpacks;
    system.unpackedPath = kUnpacked;
    // The case's vector is copied into the fake's queue; an empty one makes every ReplaceNow
    // answer Replaced.
    system.replaceResults.assign(c.replaceResults.begin(), c.replaceResults.end());
    system.stages = c.stages;
    system.schedules = c.schedules;
    system.trusts = c.trusts;
    system.runs = c.runs;
    system.writes = c.writes;
    UpdateRunState state;
    // SetSelfUpdate runs for every case to fill the relaunch values; the next line then sets the
    // flag from the case.
    SetSelfUpdate(state);
    state.m_bSelfUpdate = c.selfUpdate;
    InstallRun run = MakeRun();

    Turn turn = TakeTurn(MakeEntry("a.exe"), c.actions, run, state, system);

    EXPECT_EQ(c.calls, system.calls);
    EXPECT_EQ(c.outcome, turn.outcome);
    EXPECT_STREQ(c.error, run.error);
    // run.failed must be TRUE exactly when the turn ended as Failed, and never otherwise.
    EXPECT_EQ(c.outcome == StepOutcome::Failed ? TRUE : FALSE, run.failed);
    EXPECT_EQ(c.toDelete, ToDelete(state));
    EXPECT_STREQ(c.sourceAfter, turn.entry.sourcePath);
    // No step changes the destination path, whatever happens to the source.
    EXPECT_STREQ(kDest, turn.entry.destPath);
    EXPECT_EQ(c.inPlaceAfter, turn.entryState.inPlace);
    EXPECT_EQ(c.restartNeeded, run.restartNeeded);
    // state.m_bRestartNeeded must stay TRUE unless the turn hands over to the batch, which clears
    // it.
    EXPECT_EQ(c.outcome == StepOutcome::HandedOver ? FALSE : TRUE, state.m_bRestartNeeded);
}

INSTANTIATE_TEST_SUITE_P(Steps, InstallStep, ::testing::ValuesIn(kCases));

TEST(InstallSteps, HandOverWritesTheBatchForTheNewProgram)
{
    FakeInstallSystem system;
    UpdateRunState state;
    SetSelfUpdate(state);
    InstallRun run = MakeRun();
    // The entry's file name matches the updater's own path, so the copy goes through the batch;
    // the fake keeps the batch bytes in writtenBytes.
    TakeTurn(MakeEntry("QuillarioUpdate.exe"), {"COPY"}, run, state, system);
    const std::string batch = system.writtenBytes;
    EXPECT_NE(std::string::npos,
              batch.find("copy /y \"P\\Update\\staged\\QuillarioUpdate.exe.tmp\" \"P\\QuillarioUpdate.exe.new\""));
    EXPECT_NE(std::string::npos, batch.find("del \"P\\Update\\staged\\QuillarioUpdate.exe.tmp\"\r\nrd \"P\\Update\\staged\"\r\n"));
    // The batch gives up after 30 tries rather than waiting for the old program forever.
    EXPECT_NE(std::string::npos, batch.find("if %tries% geq 30 goto keep"));
    // The relaunch line passes the three values from SetSelfUpdate, each quoted, then a trailing
    // 1.
    EXPECT_NE(std::string::npos, batch.find("\"P\\QuillarioUpdate.exe\" \"EXCEL\" \"P\\QuillarioPlus.exe\" 1\r\n"));
}

// A percent sign would be expanded by the command processor: no batch, the
// file is replaced as any other.
TEST(InstallSteps, PercentSignInTheFileNameReplacesWithoutABatch)
{
    FakeInstallSystem system;
    system.replaceResults = {Replace::NotReplaced};
    UpdateRunState state;
    SetSelfUpdate(state);
    InstallRun run = MakeRun();
    Turn turn = TakeTurn(MakeEntry("50%.exe"), {"COPY"}, run, state, system);
    // The signature check still comes first; after that the file takes the ordinary path, and the
    // queued NotReplaced sends it to staging and scheduling.
    EXPECT_EQ((Calls{"IsTrusted P\\Update\\50%.exe.tmp", "ReplaceNow P\\Update\\50%.exe.tmp P\\50%.exe",
                     "Stage P\\Update\\50%.exe.tmp P\\Update",
                     "ReplaceAtNextStart P\\Update\\staged\\50%.exe.tmp P\\50%.exe"}),
              system.calls);
    EXPECT_EQ(StepOutcome::Continue, turn.outcome);
    EXPECT_TRUE(run.restartNeeded);
    EXPECT_TRUE(state.m_bRestartNeeded);
}

// The relaunch line cannot carry a value ending in a backslash.
TEST(InstallSteps, UnquotableRelaunchValueReplacesWithoutABatch)
{
    FakeInstallSystem system;
    UpdateRunState state;
    SetSelfUpdate(state);
    state.m_strProgram = "P\\Plus\\";
    InstallRun run = MakeRun();
    Turn turn = TakeTurn(MakeEntry("a.exe"), {"COPY"}, run, state, system);
    // The signature passes, but without a batch the copy is an ordinary ReplaceNow, which the
    // empty queue answers Replaced.
    EXPECT_EQ((Calls{"IsTrusted P\\Update\\a.exe.tmp", "ReplaceNow P\\Update\\a.exe.tmp P\\a.exe"}), system.calls);
    EXPECT_EQ(StepOutcome::Continue, turn.outcome);
}

TEST(InstallSteps, RestartNeededStaysOnceSet)
{
    FakeInstallSystem system;
    // No SetSelfUpdate here, so both entries are ordinary copies; the queue answers the first
    // NotReplaced and the second Replaced.
    system.replaceResults = {Replace::NotReplaced, Replace::Replaced};
    UpdateRunState state;
    InstallRun run = MakeRun();
    Turn first = TakeTurn(MakeEntry("a.dll"), {"COPY"}, run, state, system);
    Turn second = TakeTurn(MakeEntry("b.dll"), {"COPY", "DESTRUN"}, run, state, system);
    EXPECT_FALSE(first.entryState.inPlace);
    EXPECT_TRUE(second.entryState.inPlace);
    // The second entry's fresh entryState lets DESTRUN run, although the first entry was left for
    // the next start.
    EXPECT_EQ("Run P\\b.dll", system.calls.back());
    // run.restartNeeded, set by the first entry, is not cleared by the second's successful copy.
    EXPECT_EQ(TRUE, run.restartNeeded);
    EXPECT_FALSE(run.failed);
}

// The updater goes away at once and the batch starts it again: no restart
// of Windows is offered, although an earlier entry was scheduled.
TEST(InstallSteps, HandOverAfterAScheduledEntryNeedsNoRestart)
{
    FakeInstallSystem system;
    system.replaceResults = {Replace::NotReplaced};
    UpdateRunState state;
    SetSelfUpdate(state);
    InstallRun run = MakeRun();
    // The percent sign keeps this entry away from the batch, so the queued NotReplaced schedules
    // it and sets run.restartNeeded.
    Turn first = TakeTurn(MakeEntry("100%.dll"), {"COPY"}, run, state, system);
    ASSERT_EQ(StepOutcome::Continue, first.outcome);
    ASSERT_EQ(TRUE, run.restartNeeded);
    Turn second = TakeTurn(MakeEntry("QuillarioUpdate.exe"), {"COPY"}, run, state, system);
    EXPECT_EQ(StepOutcome::HandedOver, second.outcome);
    EXPECT_EQ("Open P\\Update\\update.bat", system.calls.back());
    // Only state.m_bRestartNeeded is cleared by the hand-over; run.restartNeeded is left as the
    // first entry set it.
    EXPECT_EQ(FALSE, state.m_bRestartNeeded);
}

}  // namespace
