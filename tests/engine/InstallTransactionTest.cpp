#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <tuple>
#include <map>
#include <string>
#include <vector>

#include "FakeDecisionHost.h"
#include "FakeFileSystem.h"
#include "FakeWorker.h"
#include "engine/InstallJournal.h"
#include "engine/InstallPhase.h"
#include "engine/InstallTransaction.h"
#include "engine/WorkerRun.h"

namespace {

using Files = std::map<std::string, std::string>;

const char kReplaceFailed[] = "파일을 교체할 수 없습니다. 업데이트를 중단합니다.";
const char kInstallFailed[] = "설치를 수행할 수 없습니다.\n파일이 잘못되었거나, 시스템 이상입니다.";
const char kApp[] = "P";
const char kUpdate[] = "P\\Update";

std::string Installed(const std::string& name) { return std::string(kApp) + "\\" + name; }
std::string Download(const std::string& name) { return std::string(kUpdate) + "\\" + name + ".tmp"; }

// One install phase over the fake disk: entries downloaded into the update
// folder, installed files of the old release in the program folder.
class Release {
public:
    Release() { fs.disk.folders.insert(kUpdate); }

    // An entry whose download holds "new NAME"; its installed file (when
    // installedBefore) "old NAME".
    void Add(const std::string& name, std::vector<const char*> actions, bool installedBefore = true)
    {
        auto entry = std::make_unique<UpdateEntry>();
        entry->fileName = name.c_str();
        entry->destPath = Installed(name).c_str();
        entry->sourcePath = Download(name).c_str();
        for (const char* action : actions) entry->actions.AddTail(action);
        job.state.m_listEntries.AddTail(std::move(entry));
        fs.disk.files[Download(name)] = "new " + name;
        if (installedBefore) fs.disk.files[Installed(name)] = "old " + name;
    }

    PhaseEnd Run()
    {
        job.state.m_strAppDir = kApp;
        before = ProgramFolder();
        WorkerServices services{machine, window, install, fs, host};
        WorkerRun worker{job, services, InstallRun{}};
        worker.run.updateFolder = kUpdate;
        const PhaseEnd end = RunInstallPhase(worker);
        run = worker.run;
        return end;
    }
    // What the dialog's close does after the phase.
    void Close() { SettleInstallJournals(fs, JournalPlaces{kApp, kUpdate}); }

    // The installed files: the program folder without the update folder.
    Files ProgramFolder() const
    {
        Files installed = fs.disk.Below(kApp);
        for (const auto& [path, content] : fs.disk.Below(kUpdate)) installed.erase(path);
        return installed;
    }
    std::vector<std::string> ToDelete() const
    {
        std::vector<std::string> paths;
        for (const CString& path : job.state.m_listFilesToDelete) paths.push_back(path.GetString());
        return paths;
    }
    // No journal or backup is left in the update folder, nor (unless a kill
    // came between the folder and its journal) the run's folder.
    void ExpectNoBackupLeft(bool folders = true) const
    {
        for (const auto& [path, content] : fs.disk.Below(kUpdate)) {
            EXPECT_EQ(std::string::npos, path.find("\\run")) << path;
        }
        if (!folders) return;
        for (const std::string& folder : fs.disk.folders) EXPECT_EQ(std::string::npos, folder.find("\\run")) << folder;
    }

    FakeFileSystem fs;
    FakeDiskInstall install{fs};
    WorkerEventLog log;
    FakeWorkerMachine machine{log};
    FakeWorkerWindow window{log};
    FakeDecisionHost host;
    UpdateJob job;
    InstallRun run;
    Files before;
};

// A step kind that fails, placed in one entry of a three-entry release.
struct FailingStep {
    const char* title;
    std::vector<const char*> actions;
    std::function<void(Release&, const std::string& name)> arrange;
    const char* error;
};

const std::vector<FailingStep>& FailingSteps()
{
    static const std::vector<FailingStep> steps = {
        {"unpack of a broken archive", {"UNCOMPRESS", "COPY"},
         [](Release& r, const std::string& name) { r.fs.disk.files[Download(name)] = "broken"; }, kInstallFailed},
        {"copy of an image without the signature", {"COPY"},
         [](Release& r, const std::string& name) { r.install.untrusted.insert(Download(name)); }, kReplaceFailed},
        {"copy over a file that cannot be moved aside", {"COPY"},
         [](Release& r, const std::string& name) { r.fs.unmovable.insert(Installed(name)); }, kReplaceFailed},
        {"copy over a file in use, scheduling refused", {"COPY"},
         [](Release& r, const std::string& name) {
             r.fs.inUse.insert(Installed(name));
             r.install.schedulingsLeft = 0;
         },
         kReplaceFailed},
        {"copy then the installed program refused", {"COPY", "DESTRUN"},
         [](Release& r, const std::string& name) { r.install.untrusted.insert(Installed(name)); }, kInstallFailed},
        {"installer refused", {"SRCRUN"},
         [](Release& r, const std::string& name) { r.install.untrusted.insert(Download(name)); }, kInstallFailed},
        {"unpacked installer refused", {"UNCOMPRESS", "SRCRUN"},
         [](Release& r, const std::string& name) { r.install.untrusted.insert(Download(name) + ".item"); },
         kInstallFailed},
    };
    return steps;
}

class FailingStepTest : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(FailingStepTest, PutsEveryInstalledFileBackAsItWas)
{
    const FailingStep& failing = FailingSteps()[std::get<0>(GetParam())];
    const int position = std::get<1>(GetParam());
    SCOPED_TRACE(failing.title);
    Release release;
    const std::vector<std::string> names = {"a.dll", "b.exe", "c.dat"};
    for (int i = 0; i < 3; ++i) {
        release.Add(names[i], i == position ? failing.actions : std::vector<const char*>{"COPY"});
    }
    failing.arrange(release, names[position]);

    EXPECT_EQ(PhaseEnd::Done, release.Run());

    EXPECT_STREQ(failing.error, release.run.error);
    EXPECT_TRUE(release.run.failed);
    EXPECT_FALSE(release.run.restartNeeded);
    EXPECT_EQ(release.before, release.ProgramFolder());
    EXPECT_TRUE(release.install.programsRun.empty());
    release.ExpectNoBackupLeft();
    // Nothing waits for the next start either.
    release.fs.inUse.clear();
    release.fs.disk.StartWindows();
    EXPECT_EQ(release.before, release.ProgramFolder());
    for (const std::string& path : release.ToDelete()) EXPECT_EQ(0u, release.before.count(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(EveryKindAtEveryPosition, FailingStepTest,
                         testing::Combine(testing::Range(0, static_cast<int>(FailingSteps().size())),
                                          testing::Range(0, 3)));

TEST(InstallTransaction, SuccessReplacesCreatesAndLeavesNoBackupAfterTheClose)
{
    Release release;
    release.Add("a.dll", {"COPY"});
    release.Add("new.dll", {"COPY"}, false);
    release.Add("c.exe", {"COPY"});
    release.fs.inUse.insert(Installed("c.exe"));

    EXPECT_EQ(PhaseEnd::Done, release.Run());

    EXPECT_FALSE(release.run.failed);
    EXPECT_TRUE(release.run.restartNeeded);
    EXPECT_EQ((Files{{Installed("a.dll"), "new a.dll"}, {Installed("new.dll"), "new new.dll"},
                     {Installed("c.exe"), "old c.exe"}}),
              release.ProgramFolder());
    release.Close();
    release.ExpectNoBackupLeft();
    release.fs.inUse.clear();
    release.fs.disk.StartWindows();
    EXPECT_EQ("new c.exe", release.ProgramFolder()[Installed("c.exe")]);
}

// The second of two replacements for the next start cannot be scheduled:
// the first, scheduled already, is taken back (its staged file is gone, so
// the next start leaves the installed file alone).
TEST(InstallTransaction, FailedSchedulingTakesBackTheOnesScheduled)
{
    Release release;
    release.Add("a.dll", {"COPY"});
    release.Add("b.dll", {"COPY"});
    release.Add("c.dll", {"COPY"});
    release.fs.inUse = {Installed("a.dll"), Installed("b.dll")};
    release.install.schedulingsLeft = 1;

    release.Run();

    EXPECT_STREQ(kReplaceFailed, release.run.error);
    EXPECT_FALSE(release.run.restartNeeded);
    ASSERT_EQ(1u, release.fs.disk.nextStart.size());
    release.fs.inUse.clear();
    release.fs.disk.StartWindows();
    EXPECT_EQ(release.before, release.ProgramFolder());
    release.ExpectNoBackupLeft();
}

// A started program may rely on what changed before it: those changes stay
// when a later step fails, the rest is put back.
TEST(InstallTransaction, ProgramStartKeepsTheChangesBeforeIt)
{
    Release release;
    release.Add("a.dll", {"COPY"});
    release.Add("b.dll", {"COPY"});
    release.fs.inUse.insert(Installed("b.dll"));
    release.Add("setup.exe", {"SRCRUN"}, false);
    release.Add("c.dll", {"COPY"});
    release.Add("d.dll", {"COPY"});
    release.install.untrusted.insert(Download("d.dll"));

    release.Run();

    EXPECT_STREQ(kReplaceFailed, release.run.error);
    EXPECT_TRUE(release.run.restartNeeded);
    EXPECT_EQ(std::vector<std::string>{Download("setup.exe")}, release.install.programsRun);
    release.fs.inUse.clear();
    release.fs.disk.StartWindows();
    EXPECT_EQ((Files{{Installed("a.dll"), "new a.dll"}, {Installed("b.dll"), "new b.dll"},
                     {Installed("c.dll"), "old c.dll"}, {Installed("d.dll"), "old d.dll"}}),
              release.ProgramFolder());
    release.ExpectNoBackupLeft();
}

// An installed file named by DESTDELETE goes at the close only with the
// changes it belongs to.
TEST(InstallTransaction, DeletionOfAnInstalledFileWaitsForTheCommit)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed phase" : "whole phase");
        Release release;
        release.Add("a.dll", {"COPY"});
        release.Add("old.dll", {"DESTDELETE"});
        release.Add("c.dll", {"COPY"});
        if (fails) release.install.untrusted.insert(Download("c.dll"));

        release.Run();

        const std::vector<std::string> toDelete = release.ToDelete();
        EXPECT_EQ(fails ? 0 : 1, std::count(toDelete.begin(), toDelete.end(), Installed("old.dll")));
        EXPECT_EQ("old old.dll", release.ProgramFolder()[Installed("old.dll")]);
    }
}

TEST(InstallTransaction, StoppedPhaseIsPutBack)
{
    Release release;
    release.Add("a.dll", {"COPY"});
    release.Add("b.dll", {"COPY"});
    release.fs.afterChange = [&release] {
        if (release.fs.disk.files.count(Installed("a.dll")) &&
            release.fs.disk.files[Installed("a.dll")] == "new a.dll") {
            release.job.cancel.Raise();
        }
    };

    EXPECT_EQ(PhaseEnd::Cancelled, release.Run());

    release.fs.afterChange = nullptr;
    EXPECT_EQ(release.before, release.ProgramFolder());
    release.ExpectNoBackupLeft();
}

// The plan cannot be written: nothing is changed.
TEST(InstallTransaction, JournalThatCannotBeWrittenChangesNothing)
{
    Release release;
    release.Add("a.dll", {"COPY"});
    release.fs.journalWritesLeft = 0;

    release.Run();

    EXPECT_STREQ(kReplaceFailed, release.run.error);
    EXPECT_EQ(release.before, release.ProgramFolder());
}

// A killed run whose file was in use at the next start cannot be put back
// yet: a new install over it would be undone by that later put-back, so
// none begins; once the file is free, the close puts the first one back.
TEST(InstallTransaction, AnEarlierInstallNotYetPutBackBlocksTheNextOne)
{
    Release first;
    first.Add("a.dll", {"COPY"});
    first.Add("b.dll", {"COPY"});
    FakeDisk killedThere;
    first.fs.afterChange = [&first, &killedThere] {
        if (first.fs.disk.files[Installed("a.dll")] == "new a.dll" && killedThere.files.empty()) {
            killedThere = first.fs.disk;
        }
    };
    first.Run();
    ASSERT_FALSE(killedThere.files.empty());

    Release second;
    second.fs.disk = killedThere;
    second.fs.inUse = {Installed("a.dll")};
    second.Add("b.dll", {"COPY"}, false);
    second.fs.disk.files[Download("b.dll")] = "newer b.dll";
    second.Run();

    EXPECT_STREQ(kReplaceFailed, second.run.error);
    EXPECT_EQ("new a.dll", second.fs.disk.files[Installed("a.dll")]);
    EXPECT_EQ("old b.dll", second.fs.disk.files[Installed("b.dll")]);
    second.fs.inUse.clear();
    second.Close();
    EXPECT_EQ("old a.dll", second.fs.disk.files[Installed("a.dll")]);
    EXPECT_EQ("old b.dll", second.fs.disk.files[Installed("b.dll")]);
    second.ExpectNoBackupLeft();
}

// A line that names a place it may not is read as nothing, but what it
// stood for may be the backup still to put back: nothing of that journal
// is undone or deleted, and no install begins over it.
TEST(InstallTransaction, JournalWithALineThatCannotBeReadIsLeftAsItIs)
{
    Release release;
    release.fs.disk.folders.insert("P\\Update\\r");
    release.fs.disk.files["P\\Update\\r\\install.journal"] =
        "B\tP\\a.dll\tP\\Update\\r\\1\t0\nB\tQ\\b.dll\tP\\Update\\r\\2\t0\n";
    release.fs.disk.files["P\\Update\\r\\1"] = "old a.dll";
    release.fs.disk.files["P\\Update\\r\\2"] = "old b.dll";
    release.fs.disk.files[Installed("a.dll")] = "new a.dll";
    const FakeDisk before = release.fs.disk;

    EXPECT_FALSE(SettleInstallJournals(release.fs, JournalPlaces{kApp, kUpdate}));
    EXPECT_EQ(before.files, release.fs.disk.files);

    release.Add("c.dll", {"COPY"});
    release.Run();
    EXPECT_STREQ(kReplaceFailed, release.run.error);
    EXPECT_EQ("old c.dll", release.fs.disk.files[Installed("c.dll")]);
}

// The plan found no file, but one stood there when the COPY came (a kept
// program made it): its backup goes back, and nothing is deleted.
TEST(InstallTransaction, ABackupGoesBackEvenWhenThePlanFoundNoFile)
{
    Release release;
    release.fs.disk.folders.insert("P\\Update\\r");
    release.fs.disk.files["P\\Update\\r\\install.journal"] = "B\tP\\x.dat\tP\\Update\\r\\1\t1\n";
    release.fs.disk.files["P\\Update\\r\\1"] = "made by the installer";
    release.fs.disk.files[Installed("x.dat")] = "new x.dat";

    EXPECT_TRUE(SettleInstallJournals(release.fs, JournalPlaces{kApp, kUpdate}));
    EXPECT_EQ("made by the installer", release.fs.disk.files[Installed("x.dat")]);
    release.ExpectNoBackupLeft();
}

// A kill after any change, during the phase or during its own rollback,
// then the next start (before or after the next Windows start): every
// installed file is as before the run, or, once the phase went through, as
// after it.
bool WouldMoveAtNextStart(const FakeDisk& disk)
{
    return std::any_of(disk.nextStart.begin(), disk.nextStart.end(),
                       [&disk](const auto& move) { return disk.files.count(move.first) != 0; });
}

struct KillCase {
    const char* title;
    std::function<void(Release&)> arrange;
    bool succeeds;
};

TEST(InstallTransaction, KillAtAnyPointIsPutBackAtTheNextStart)
{
    const std::vector<KillCase> cases = {
        {"a whole phase with a new file and one in use",
         [](Release& r) {
             r.Add("a.dll", {"COPY"});
             r.Add("new.dll", {"COPY"}, false);
             r.Add("c.exe", {"COPY"});
             r.fs.inUse.insert(Installed("c.exe"));
         },
         true},
        {"a phase whose third copy fails and rolls back",
         [](Release& r) {
             r.Add("a.dll", {"UNCOMPRESS", "COPY"});
             r.Add("a.dll", {"COPY"});
             r.Add("new.dll", {"COPY"}, false);
             r.Add("c.dll", {"COPY"});
             r.fs.disk.files[Download("a.dll")] = "new a.dll zipped";
             r.install.untrusted.insert(Download("c.dll"));
         },
         false},
        {"a phase whose scheduling fails and rolls back",
         [](Release& r) {
             r.Add("a.dll", {"COPY"});
             r.Add("b.dll", {"COPY"});
             r.Add("c.dll", {"COPY"});
             r.fs.inUse = {Installed("b.dll"), Installed("c.dll")};
             r.install.schedulingsLeft = 1;
         },
         false},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.title);
        Release release;
        c.arrange(release);
        // Each state of the disk, and whether the journal said D by then.
        std::vector<std::pair<FakeDisk, bool>> snapshots;
        bool saidDone = false;
        release.fs.afterChange = [&] {
            for (const auto& [path, content] : release.fs.disk.files) {
                const std::string tail = "install.journal";
                const bool journal = path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
                saidDone = saidDone || (journal && content.size() >= 2 && content.compare(content.size() - 2, 2, "D\n") == 0);
            }
            snapshots.emplace_back(release.fs.disk, saidDone);
        };
        release.Run();
        release.Close();
        release.fs.afterChange = nullptr;
        ASSERT_EQ(!c.succeeds, static_cast<bool>(release.run.failed));
        release.fs.inUse.clear();
        release.fs.disk.StartWindows();
        const Files after = release.ProgramFolder();
        if (c.succeeds) {
            ASSERT_NE(release.before, after);
        }

        ASSERT_GT(snapshots.size(), 5u);
        bool done = false;
        for (std::size_t i = 0; i < snapshots.size(); ++i) {
            for (const bool windowsFirst : {false, true}) {
                SCOPED_TRACE("killed after change " + std::to_string(i) + (windowsFirst ? ", Windows started" : ""));
                Release next;
                next.fs.disk = snapshots[i].first;
                done = done || (c.succeeds && snapshots[i].second);
                // Between the first scheduling and the commit's line (a moment
                // at the phase's end) a Windows start before the updater's
                // would carry a scheduled move out: that window stays open.
                if (windowsFirst && !snapshots[i].second && WouldMoveAtNextStart(next.fs.disk)) continue;
                if (windowsFirst) next.fs.disk.StartWindows();
                next.Close();
                next.fs.disk.StartWindows();
                EXPECT_EQ(done ? after : release.before, next.ProgramFolder());
                next.ExpectNoBackupLeft(false);
            }
        }
        EXPECT_EQ(c.succeeds, done);
    }
}

struct ParseCase {
    const char* title;
    std::string text;
    std::size_t records;
};

TEST(InstallJournal, ReadsOnlyWholeLinesThatStayInTheirFolders)
{
    const JournalPlaces places{kApp, kUpdate};
    const std::vector<ParseCase> cases = {
        {"every kind", "B\tP\\a.dll\tP\\Update\\r\\1\t0\nS\tP\\Update\\s\\a.dll\tP\\Update\\s\nR\t1\nD\n", 4},
        {"a last line cut short", "B\tP\\a.dll\tP\\Update\\r\\1\t0\nB\tP\\b.dll\tP\\Update\\r\\2\t", 1},
        {"an installed file outside the program folder", "B\tC:\\Windows\\x.dll\tP\\Update\\r\\1\t0\n", 0},
        {"a backup outside the update folder", "B\tP\\a.dll\tP\\a.bak\t0\n", 0},
        {"a way out by dots", "B\tP\\..\\x.dll\tP\\Update\\r\\1\t0\n", 0},
        {"a staged file outside the update folder", "S\tP\\a.dll\tP\\Update\\s\n", 0},
        {"an unknown kind, a bad flag, bad counts", "X\ta\nB\tP\\a.dll\tP\\Update\\r\\1\t2\nR\t-1\nR\t01\n", 0},
    };
    for (const ParseCase& c : cases) {
        EXPECT_EQ(c.records, ParseJournal(c.text, places).size()) << c.title;
    }
}

TEST(InstallJournal, UndoesNewestFirstAndKeepsWhatACommitKept)
{
    const JournalPlaces places{kApp, kUpdate};
    const std::string text =
        "B\tP\\a\tP\\Update\\r\\1\t0\nB\tP\\b\tP\\Update\\r\\2\t0\nB\tP\\c\tP\\Update\\r\\3\t1\n"
        "S\tP\\Update\\s1\\x\tP\\Update\\s1\nR\t1\nS\tP\\Update\\s2\\y\tP\\Update\\s2\n";
    std::vector<std::string> order;
    for (const JournalRecord& record : RecordsToUndo(ParseJournal(text, places))) order.push_back(record.path.Bytes());
    EXPECT_EQ((std::vector<std::string>{"P\\Update\\s2\\y", "P\\c", "P\\b"}), order);
    EXPECT_TRUE(RecordsToUndo(ParseJournal(text + "D\n", places)).empty());
}

}  // namespace
