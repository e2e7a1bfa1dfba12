#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "AnswerText.h"
#include "FakeDecisionHost.h"
#include "FakeFileSystem.h"
#include "FakeInstallSystem.h"
#include "FakeWorker.h"
#include "engine/UpdateWorkerRun.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These texts are compared byte for byte with what the worker writes, so they must match its
// strings exactly.
const char kDownloadFailed[] = "다운로드가 실패하였습니다.";
const char kDownloadIncorrect[] = "다운로드가 올바르게 되지 않았습니다.";
const char kFolderFailed[] = "업데이트를 위한 디렉토리 생성에 실패하였습니다. 업데이트를 종료합니다.";
const char kReplaceFailed[] = "파일을 교체할 수 없습니다. 업데이트를 중단합니다.";
// The record event shows the program folder and the answer's DATE, separated by a space.
const char kRecord[] = "C:\\Quillario 2024-05-01 10:00:00";
// machine.digests maps the body "abc" to this text, so it is the digest a.dll must match.
const char kAbcSha256[] = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

std::string Downloading(const std::string& name) { return "status 다운로드 중입니다. [" + name + "]"; }
std::string Installing(const std::string& name) { return "status 설치중입니다. [" + name + "]"; }
// Downloads land in the Update folder under the entry's file name with .tmp added; Staged is the
// path the updater's fallback replacement copies from.
std::string Tmp(const std::string& name) { return "C:\\Quillario\\Update\\" + name + ".tmp"; }
std::string Dest(const std::string& name) { return "C:\\Quillario\\" + name; }
std::string Staged(const std::string& name) { return "C:\\Quillario\\Update\\staged\\" + name + ".tmp"; }
const std::string kUpdateFolder = "C:\\Quillario\\Update";

// An entry element: URL /f/NAME, FILENAME NAME, then the extra children.
std::string Entry(const std::string& name, const std::string& extra = "<ACTION>copy</ACTION>")
{
    return "<FILE><URL>/f/" + name + "</URL><FILENAME>" + name + "</FILENAME>" + extra + "</FILE>";
}

// A component out of date on the fake machine (Plus.exe is installed as 1.0.0.0).
std::string OutOfDate(const std::string& name, const std::string& entries)
{
    // The element name becomes the component name, which the entry filter and the UPDATE test
    // read.
    return "<" + name + " VERSION=\"2.0.0.0\" EXENAME=\"Plus.exe\">" + entries + "</" + name + ">";
}

// Runs `during` inside each replacement and each program run, as a cancel
// that arrives while a step is under way.
class HookedInstallSystem : public FakeInstallSystem {
public:
    ReplaceResult ReplaceNow(const CString& source, const CString& dest) override
    {
        // The hook runs before the fake's own work, so a cancel raised here is already set while
        // the replacement or program run is carried out.
        if (during) during();
        return FakeInstallSystem::ReplaceNow(source, dest);
    }
    bool RunTrustedCopyAndWait(const CString& path, const CString& folder) override
    {
        if (during) during();
        return FakeInstallSystem::RunTrustedCopyAndWait(path, folder);
    }
    std::function<void()> during;
};

class WorkerRunTest : public testing::Test {
public:
    WorkerRunTest()
    {
        host.Install("Plus.exe", "1.0.0.0");
        dialog.m_strAppDir = kAppDir;
        dialog.m_strPlatform = "X86";
    }

    // Every end posts exactly once, as the worker's last act, out of the
    // download phase.
    void TearDown() override
    {
        EXPECT_EQ(1u, log.Count("post"));
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ("post", log.events.back());
        if (job) {
            EXPECT_FALSE(job->downloading);
        }
    }

    void Run(const std::string& answer)
    {
        // PrepareUpdateJob copies the dialog into the job, so dialog settings must be made before
        // Run; cancelFirst raises the request before the worker starts.
        job = PrepareUpdateJob(dialog, answer.c_str());
        if (cancelFirst) job->cancel.Raise();
        RunUpdateWorker(*job, WorkerServices{machine, window, install, backups, host});
    }

    void Serve(const std::string& name, const std::string& body) { machine.bodies["/f/" + name] = body; }
    std::vector<std::string> Downloads() const
    {
        std::vector<std::string> urls;
        // Each download event reads URL, arrow, target path; only the URL is kept so cases compare
        // requests in order.
        for (const std::string& e : log.WithPrefix("download ")) urls.push_back(e.substr(0, e.find(" -> ")));
        return urls;
    }
    void ExpectResult(const char* error, BOOL restartNeeded)
    {
        EXPECT_STREQ(error, job->state.m_strError);
        // A run counts as failed exactly when it ends with an error text, and none of these runs
        // may be marked cancelled.
        EXPECT_EQ(*error != '\0' ? TRUE : FALSE, job->state.m_bFailed);
        EXPECT_EQ(restartNeeded, job->state.m_bRestartNeeded);
        EXPECT_FALSE(job->cancelled);
    }

    UpdateRunState dialog;
    WorkerEventLog log;
    FakeWorkerMachine machine{log};
    FakeWorkerWindow window{log};
    HookedInstallSystem install;
    FakeFileSystem backups;
    FakeDecisionHost host;
    std::shared_ptr<UpdateJob> job;
    bool cancelFirst = false;
};

TEST_F(WorkerRunTest, FullRunDownloadsTestsInstallsRecordsAndReportsInThisOrder)
{
    Serve("a.dll", "abc");
    Serve("b.dll", "defg");
    // b.dll's SIZE 4 matches its four-byte body; a.dll's lower-case copy action shows up as COPY
    // in its entry.
    Run(Answer(Head(), X86(OutOfDate("Plus", Entry("a.dll") + Entry("b.dll", "<SIZE>4</SIZE><ACTION>COPY</ACTION>")))));

    // Both files are downloaded, tested and shown before any install step runs; the two install
    // statuses then come without a pump, followed by the record, the filled bar, a sleep of 500
    // and the post.
    EXPECT_THAT(log.events,
                ElementsAre("mkdir C:\\Quillario\\Update",
                            Downloading("a.dll"), "invalidate", "pump", "download /f/a.dll -> " + Tmp("a.dll"),
                            "piece 3", Installing("a.dll"), "invalidate", "pump",
                            Downloading("b.dll"), "invalidate", "pump", "download /f/b.dll -> " + Tmp("b.dll"),
                            "piece 4", Installing("b.dll"), "invalidate", "pump",
                            Installing("a.dll"), "invalidate", Installing("b.dll"), "invalidate",
                            std::string("record ") + kRecord,
                            "fill", "invalidate", "pump", "sleep 500", "post"));
    EXPECT_THAT(install.calls, ElementsAre("ReplaceNow " + Tmp("a.dll") + " " + Dest("a.dll"),
                                           "ReplaceNow " + Tmp("b.dll") + " " + Dest("b.dll")));
    ExpectResult("", FALSE);
    // The entries end up in the job's state with the download as source, the program folder path
    // as destination and the actions in upper case.
    ASSERT_EQ(2, job->state.m_listEntries.GetCount());
    const UpdateEntry& first = *job->state.m_listEntries.begin()->get();
    EXPECT_STREQ("a.dll", first.fileName);
    EXPECT_EQ(Dest("a.dll"), first.destPath.Bytes());
    EXPECT_EQ(Tmp("a.dll"), first.sourcePath.Bytes());
    EXPECT_THAT(std::vector<CString>(first.actions.begin(), first.actions.end()), ElementsAre(CString("COPY")));
}

// One answer, and what the run does with it.
struct RunCase {
    const char* name;
    std::string data;                    // inside DATA
    std::vector<std::string> downloads;  // URLs requested, in order
    const char* error;                   // "" for success
    // Whether any install call was made.
    bool installs;
};

void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// The SHA256 text is followed by a COPY action so a passing entry has a step to install.
std::string Sha(const std::string& text) { return "<SHA256>" + text + "</SHA256><ACTION>COPY</ACTION>"; }

// Read from the cases: SIZE must equal the bytes received and 0 never does; without SIZE any
// non-empty body passes; an empty, missing or Content-Length-mismatched body is a download failure
// even when SIZE matches what arrived; SHA256 is read in either letter case and a wrong, malformed
// or unreadable one fails the test; up-to-date components or entries fetch nothing yet succeed;
// DATA without a platform element gives its own children; a FILENAME that leaves the folder, names
// a drive or device, or is empty fails its whole component before any request, and each later
// component is still tried.
const RunCase kRunCases[] = {
    {"SIZE one byte short", X86(OutOfDate("P", Entry("a.dll", "<SIZE>4</SIZE><ACTION>COPY</ACTION>"))),
     {"/f/a.dll"}, kDownloadIncorrect, false},
    {"SIZE exact", X86(OutOfDate("P", Entry("a.dll", "<SIZE>3</SIZE><ACTION>COPY</ACTION>"))), {"/f/a.dll"}, "", true},
    {"SIZE absent: any non-empty download passes", X86(OutOfDate("P", Entry("a.dll"))), {"/f/a.dll"}, "", true},
    {"SIZE 0 never passes", X86(OutOfDate("P", Entry("a.dll", "<SIZE>0</SIZE>"))), {"/f/a.dll"}, kDownloadIncorrect,
     false},
    {"empty download", X86(OutOfDate("P", Entry("empty.dll"))), {"/f/empty.dll"}, kDownloadFailed, false},
    {"body cut short of its Content-Length, no SIZE", X86(OutOfDate("P", Entry("cut.dll"))), {"/f/cut.dll"},
     kDownloadFailed, false},
    {"body cut short of its Content-Length, SIZE of what arrived",
     X86(OutOfDate("P", Entry("cut.dll", "<SIZE>4</SIZE><ACTION>COPY</ACTION>"))), {"/f/cut.dll"}, kDownloadFailed,
     false},
    {"body longer than its Content-Length", X86(OutOfDate("P", Entry("long.dll"))), {"/f/long.dll"},
     kDownloadFailed, false},
    {"body as long as its Content-Length", X86(OutOfDate("P", Entry("whole.dll"))), {"/f/whole.dll"}, "", true},
    {"not found", X86(OutOfDate("P", Entry("gone.dll"))), {"/f/gone.dll"}, kDownloadFailed, false},
    {"SHA256 matching, lower case", X86(OutOfDate("P", Entry("a.dll", Sha(kAbcSha256)))), {"/f/a.dll"}, "", true},
    {"SHA256 matching, upper case",
     X86(OutOfDate("P", Entry("a.dll", Sha("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD")))),
     {"/f/a.dll"}, "", true},
    {"SHA256 and SIZE both matching",
     X86(OutOfDate("P", Entry("a.dll", "<SIZE>3</SIZE>" + Sha(kAbcSha256)))),
     {"/f/a.dll"}, "", true},
    {"SHA256 of other bytes",
     X86(OutOfDate("P", Entry("a.dll", Sha("ca7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")))),
     {"/f/a.dll"}, kDownloadIncorrect, false},
    {"SHA256 one digit short",
     X86(OutOfDate("P", Entry("a.dll", Sha("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015a")))),
     {"/f/a.dll"}, kDownloadIncorrect, false},
    {"SHA256 with a non-hex digit",
     X86(OutOfDate("P", Entry("a.dll", Sha("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ag")))),
     {"/f/a.dll"}, kDownloadIncorrect, false},
    {"SHA256 of a file that cannot be read", X86(OutOfDate("P", Entry("unhashable.dll", Sha(kAbcSha256)))),
     {"/f/unhashable.dll"}, kDownloadIncorrect, false},
    {"every entry up to date: nothing fetched, a success",
     X86(OutOfDate("P", Entry("Plus.exe", "<VERSION>1.0.0.0</VERSION><ACTION>COPY</ACTION>"))), {}, "", false},
    {"component up to date: its entries are not looked at",
     X86("<P VERSION=\"1.0.0.0\" EXENAME=\"Plus.exe\">" + Entry("a.dll") + "</P>"), {}, "", false},
    {"no EXENAME with a VERSION: out of date",
     X86("<P VERSION=\"1.0.0.0\">" + Entry("a.dll") + "</P>"), {"/f/a.dll"}, "", true},
    {"no platform element under DATA: its own children are the components",
     OutOfDate("P", Entry("a.dll")) + "</DATA><X86>" + OutOfDate("Q", Entry("b.dll")) + "</X86><DATA>",
     {"/f/a.dll"}, "", true},
    {"unsafe FILENAME: failed without a request, the next component still fetched",
     X86(OutOfDate("P", Entry("..\\evil.dll") + Entry("a.dll")) + OutOfDate("Q", Entry("C:\\evil.dll")) +
         OutOfDate("R", Entry("CON")) + OutOfDate("S", Entry("") + Entry("b.dll"))),
     {}, kDownloadFailed, false},
};

class WorkerRunCases : public WorkerRunTest, public testing::WithParamInterface<RunCase> {};

TEST_P(WorkerRunCases, DownloadsTestsAndInstallsOnlyWhatPassed)
{
    const RunCase& c = GetParam();
    Serve("a.dll", "abc");
    Serve("b.dll", "b");
    Serve("empty.dll", "");
    Serve("unhashable.dll", "x");
    Serve("cut.dll", "abcd");
    // cut.dll announces ten bytes and delivers four, long.dll announces three and delivers four,
    // whole.dll announces exactly its four.
    machine.announced["/f/cut.dll"] = 10;
    Serve("long.dll", "abcd");
    machine.announced["/f/long.dll"] = 3;
    Serve("whole.dll", "abcd");
    machine.announced["/f/whole.dll"] = 4;
    machine.digests["abc"] = kAbcSha256;
    Run(Answer(Head(), c.data));

    EXPECT_EQ(c.downloads, Downloads());
    ExpectResult(c.error, FALSE);
    EXPECT_EQ(c.installs, !install.calls.empty());
    // Only a run without a failure records the answer's DATE.
    EXPECT_EQ(*c.error == '\0' ? std::vector<std::string>{kRecord} : std::vector<std::string>{},
              log.WithPrefix("record "));
    // The bar is filled once whether the run succeeded or failed.
    EXPECT_EQ(1u, log.Count("fill"));
}

INSTANTIATE_TEST_SUITE_P(Answers, WorkerRunCases, testing::ValuesIn(kRunCases));

// The SIZE text, and the size the size test is asked for: files of 2 GiB and
// more are tested at their full size; a SIZE that names no size asks for 0.
struct SizeCase {
    const char* text;
    std::uint64_t tested;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class WorkerSizeTest : public WorkerRunTest, public testing::WithParamInterface<SizeCase> {};

// The three-byte body matches none of these sizes, so each run ends incorrect and only the value
// handed to the size test differs; 4294967299 cut to 32 bits would be 3 and match the body, so its
// failure shows all 64 bits are kept, while a value past the signed 64-bit maximum or a negative
// one becomes 0.
TEST_P(WorkerSizeTest, SizeTestComparesAll64Bits)
{
    Serve("a.dll", "abc");
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll", std::string("<SIZE>") + GetParam().text + "</SIZE>")))));
    EXPECT_THAT(machine.sizeTests, ElementsAre(GetParam().tested));
    ExpectResult(kDownloadIncorrect, FALSE);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WorkerSizeTest,
                         testing::Values(SizeCase{"2147483648", 2147483648u}, SizeCase{"4294967296", 4294967296u},
                                         SizeCase{"4294967299", 4294967299u},
                                         SizeCase{"9223372036854775807", 9223372036854775807u},
                                         SizeCase{"9223372036854775811", 0}, SizeCase{"-4294967293", 0}));

// A fails at a2, which is not served, so a3 is never requested; B still runs and fails on b2's
// SIZE, and that later error replaces A's. No install step runs once any component has failed.
TEST_F(WorkerRunTest, FailureEndsOnlyItsComponentAndTheLastErrorWins)
{
    Serve("a1", "1");
    Serve("a3", "3");
    Serve("b1", "1");
    Serve("b2", "22");
    Run(Answer(Head(), X86(OutOfDate("A", Entry("a1") + Entry("a2") + Entry("a3")) +
                           OutOfDate("B", Entry("b1") + Entry("b2", "<SIZE>3</SIZE>")))));

    EXPECT_THAT(Downloads(), ElementsAre("/f/a1", "/f/a2", "/f/b1", "/f/b2"));
    ExpectResult(kDownloadIncorrect, FALSE);
    EXPECT_THAT(install.calls, IsEmpty());
    EXPECT_THAT(log.WithPrefix("record "), IsEmpty()) << "a failed run keeps the old record";
    EXPECT_EQ(1u, log.Count("fill"));
}

// The filter keeps components whose name holds upper-case UPDATE: the UPDATER component matches,
// the lower-case one does not; without self-update the filtered run still records DATE.
TEST_F(WorkerRunTest, EntryFilterFetchesOnlyMatchingComponentsAndStillFillsTheBar)
{
    dialog.m_strEntryFilter = "UPDATE";
    Serve("plus.dll", "p");
    Serve("upd.dll", "u");
    Serve("other.dll", "o");
    Run(Answer(Head(), X86(OutOfDate("QuillarioPlus", Entry("plus.dll", "")) +
                           OutOfDate("QuillarioUPDATER", Entry("upd.dll", "")) +
                           OutOfDate("Quillarioupdate", Entry("other.dll", "")))));

    EXPECT_THAT(Downloads(), ElementsAre("/f/upd.dll"));
    ExpectResult("", FALSE);
    EXPECT_THAT(log.WithPrefix("record "), ElementsAre(kRecord));
    EXPECT_EQ(1u, log.Count("fill"));
}

// An Update folder that already exists is used as it is.
TEST_F(WorkerRunTest, ExistingUpdateFolderIsNoFailure)
{
    machine.folderResult = WorkerMachine::FolderResult::Existed;
    Serve("a.dll", "abc");
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll")))));
    ExpectResult("", FALSE);
    EXPECT_EQ(1u, install.calls.size());
}

// With the folder not created, the run goes straight to the filled bar and the post, with no
// record.
TEST_F(WorkerRunTest, FolderThatCannotBeCreatedEndsBeforeAnyDownload)
{
    machine.folderResult = WorkerMachine::FolderResult::Failed;
    Serve("a.dll", "abc");
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll")))));

    EXPECT_THAT(log.events, ElementsAre("mkdir C:\\Quillario\\Update", "fill", "invalidate", "pump", "sleep 500",
                                        "post"));
    ExpectResult(kFolderFailed, FALSE);
}

// Without DATA the worker posts at once, with no folder and no bar, and the state keeps the
// prepared values.
TEST_F(WorkerRunTest, NoDataPostsAtOnceAndLeavesTheResultsUntouched)
{
    Run("<ROOT>" + Head() + X86(OutOfDate("P", Entry("a.dll"))) + "</ROOT>");
    EXPECT_THAT(log.events, ElementsAre("post"));
    EXPECT_TRUE(job->state.m_bRestartNeeded);
    EXPECT_FALSE(job->state.m_bFailed);
    EXPECT_TRUE(job->state.m_strError.IsEmpty());
    EXPECT_FALSE(job->cancelled);
}

// A HEAD without DATE has nothing to record, though the install still happens.
TEST_F(WorkerRunTest, HeadWithoutDateKeepsTheRecord)
{
    Serve("a.dll", "abc");
    Run(Answer(Head(""), X86(OutOfDate("P", Entry("a.dll")))));
    ExpectResult("", FALSE);
    EXPECT_THAT(log.WithPrefix("record "), IsEmpty());
    EXPECT_EQ(1u, install.calls.size());
}

// NotReplaced leaves the replacement for the next start; the run still succeeds, records DATE and
// asks for a restart.
TEST_F(WorkerRunTest, ReplacementLeftForTheNextStartAsksForARestart)
{
    install.replaceResults = {InstallSystem::ReplaceResult::NotReplaced};
    Serve("a.dll", "abc");
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll")))));
    ExpectResult("", TRUE);
    EXPECT_THAT(log.WithPrefix("record "), ElementsAre(kRecord));
}

// A refused replacement stops the install phase at once: a.dll's DESTRUN and all of b.dll are
// skipped, and no record is written.
TEST_F(WorkerRunTest, FailedStepStopsTheInstallPhaseThere)
{
    install.replaceResults = {InstallSystem::ReplaceResult::Refused};
    Serve("a.dll", "abc");
    Serve("b.dll", "b");
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll", "<ACTION>COPY</ACTION><ACTION>DESTRUN</ACTION>") +
                                              Entry("b.dll")))));

    EXPECT_THAT(install.calls, ElementsAre("ReplaceNow " + Tmp("a.dll") + " " + Dest("a.dll")));
    ExpectResult(kReplaceFailed, FALSE);
    EXPECT_THAT(log.WithPrefix("record "), IsEmpty());
    EXPECT_EQ(1u, log.Count("fill"));
}

// With self-update set and the filter on UPDATE, the updater's file is checked, staged, and a
// batch is written and opened; the run then posts right after the updater's status, with no
// record, no bar and no restart request.
TEST_F(WorkerRunTest, HandOverToTheBatchEndsAtOnceWithoutRecordOrBar)
{
    dialog.m_bSelfUpdate = TRUE;
    dialog.m_strEntryFilter = "UPDATE";
    dialog.m_strAppPath = "C:\\Quillario\\QuillarioUpdate.exe";
    dialog.m_strProduct = "EXCEL";
    dialog.m_strProgram = "C:\\Quillario\\Plus.exe";
    Serve("QuillarioUpdate.exe", "MZ");
    Serve("b.dll", "b");
    Run(Answer(Head(), X86(OutOfDate("UPDATER", Entry("QuillarioUpdate.exe") + Entry("b.dll")))));

    EXPECT_THAT(install.calls, ElementsAre("IsTrusted " + Tmp("QuillarioUpdate.exe"),
                                           "Stage " + Tmp("QuillarioUpdate.exe") + " " + kUpdateFolder,
                                           "Write C:\\Quillario\\Update\\update.bat",
                                           "Open C:\\Quillario\\Update\\update.bat"));
    EXPECT_EQ(std::vector<std::string>({Installing("QuillarioUpdate.exe"), "invalidate", "post"}),
              std::vector<std::string>(log.events.end() - 3, log.events.end()));
    EXPECT_FALSE(job->state.m_bRestartNeeded);
    EXPECT_FALSE(job->state.m_bFailed);
    EXPECT_TRUE(job->state.m_strError.IsEmpty());
}

// The updater's own replacement falls back to the install steps when
// update.bat cannot be written: replaced at once, or left for the next start.
struct SelfFallbackCase {
    const char* name;
    std::vector<InstallSystem::ReplaceResult> replaceResults;
    BOOL restartNeeded;
};

void PrintTo(const SelfFallbackCase& c, std::ostream* out) { *out << c.name; }

const SelfFallbackCase kSelfFallbackCases[] = {
    {"replaced at once", {}, FALSE},
    {"left for the next start", {InstallSystem::ReplaceResult::NotReplaced}, TRUE},
};

class SelfUpdateFallback : public WorkerRunTest, public testing::WithParamInterface<SelfFallbackCase> {};

// The run saw only the updater's component: the product's components it
// filtered out must still be offered at the next start, so no DATE is kept.
TEST_P(SelfUpdateFallback, RecordsNothing)
{
    // install.writes false makes the batch write fail, which sends the run to the fallback
    // replacement.
    install.writes = false;
    install.replaceResults.assign(GetParam().replaceResults.begin(), GetParam().replaceResults.end());
    dialog.m_bSelfUpdate = TRUE;
    dialog.m_strEntryFilter = "UPDATE";
    dialog.m_strAppPath = "C:\\Quillario\\QuillarioUpdate.exe";
    Serve("QuillarioUpdate.exe", "MZ");
    Serve("plus.dll", "p");
    Run(Answer(Head(), X86(OutOfDate("UPDATER", Entry("QuillarioUpdate.exe")) + OutOfDate("PLUS", Entry("plus.dll")))));

    EXPECT_THAT(Downloads(), ElementsAre("/f/QuillarioUpdate.exe"));
    // The fallback replaces from the staged copy, as the fourth install call after the trust
    // check, the staging and the failed batch write.
    EXPECT_EQ("ReplaceNow " + Staged("QuillarioUpdate.exe") + " " + Dest("QuillarioUpdate.exe"), install.calls.at(3));
    ExpectResult("", GetParam().restartNeeded);
    EXPECT_THAT(log.WithPrefix("record "), IsEmpty());
    EXPECT_EQ(1u, log.Count("fill"));
}

INSTANTIATE_TEST_SUITE_P(Fallbacks, SelfUpdateFallback, testing::ValuesIn(kSelfFallbackCases));

// Where the cancel request arrives, and what the run did before it stopped.
struct CancelCase {
    const char* name;
    // Sets up, before Run, where the request is raised.
    std::function<void(WorkerRunTest& test)> arm;
    std::vector<std::string> downloads;
    std::vector<std::string> installCalls;
    // Entries left in the job's state when the run stopped.
    int entries;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

class WorkerCancel : public WorkerRunTest, public testing::WithParamInterface<CancelCase> {
public:
    // Raises the request at the first event equal to `event`.
    void RaiseAt(const std::string& event)
    {
        log.onEvent = [this, event](const std::string& happened) {
            if (happened == event) job->cancel.Raise();
        };
    }
    // Raises it inside the install call, where the dialog waits for the worker.
    void RaiseDuringStep()
    {
        install.during = [this] {
            EXPECT_FALSE(job->downloading);
            job->cancel.Raise();
        };
    }
    // Only the first step of the run raises it.
    void RaiseDuringFirstStep()
    {
        RaiseDuringStep();
        // Wraps the hook so it clears itself after its first call; later install calls run
        // unhooked.
        std::function<void()> raise = install.during;
        install.during = [this, raise] {
            raise();
            install.during = nullptr;
        };
    }
};

// Read from the cases: a request before the worker starts fetches nothing; during a download it
// ends that download and drops its entry; between downloads the finished entries stay; once
// install steps run, the current call completes and nothing follows, neither a.dll's COPY after
// its program run nor b.dll after a.dll's replacement.
const CancelCase kCancelCases[] = {
    {"before the first download", [](WorkerRunTest& t) { static_cast<WorkerCancel&>(t).cancelFirst = true; }, {}, {},
     0},
    {"in the middle of a download", [](WorkerRunTest& t) { static_cast<WorkerCancel&>(t).RaiseAt("piece 4"); },
     {"/f/a.dll"}, {}, 0},
    {"between downloads",
     [](WorkerRunTest& t) { static_cast<WorkerCancel&>(t).RaiseAt(Installing("a.dll")); }, {"/f/a.dll"}, {}, 1},
    {"after the last download, before the first step",
     [](WorkerRunTest& t) { static_cast<WorkerCancel&>(t).RaiseAt(Installing("b.dll")); }, {"/f/a.dll", "/f/b.dll"},
     {}, 2},
    {"during a program run: it is waited for, nothing follows",
     [](WorkerRunTest& t) { static_cast<WorkerCancel&>(t).RaiseDuringFirstStep(); }, {"/f/a.dll", "/f/b.dll"},
     {"IsTrusted " + Tmp("a.dll"), "RunCopy " + Tmp("a.dll") + " " + kUpdateFolder}, 2},
    {"during a replacement: it is finished, nothing follows",
     [](WorkerRunTest& t) {
         auto& test = static_cast<WorkerCancel&>(t);
         test.log.onEvent = [&test](const std::string& event) {
             // a.dll's status is shown again before its second step; with two calls already made,
             // the hook is armed so the cancel lands inside a.dll's replacement rather than its
             // program run.
             if (event == Installing("a.dll") && test.install.calls.size() == 2) test.RaiseDuringStep();
         };
     },
     {"/f/a.dll", "/f/b.dll"},
     {"IsTrusted " + Tmp("a.dll"), "RunCopy " + Tmp("a.dll") + " " + kUpdateFolder, "ReplaceNow " + Tmp("a.dll") + " " + Dest("a.dll")}, 2},
};

TEST_P(WorkerCancel, StopsAtTheNextPointInstallsNothingMoreAndKeepsTheRecord)
{
    const CancelCase& c = GetParam();
    // A ten-byte body lets a cancel at piece 4 fall before the download ends.
    Serve("a.dll", "abcdefghij");
    Serve("b.dll", "b");
    c.arm(*this);
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll", "<ACTION>SRCRUN</ACTION><ACTION>COPY</ACTION>") +
                                              Entry("b.dll")))));

    EXPECT_TRUE(job->cancelled);
    EXPECT_EQ(c.downloads, Downloads());
    EXPECT_EQ(c.installCalls, install.calls);
    EXPECT_EQ(c.entries, job->state.m_listEntries.GetCount());
    EXPECT_THAT(log.WithPrefix("record "), IsEmpty());
    // A cancelled run neither records DATE, fills the bar nor sleeps, unlike a failed one.
    EXPECT_EQ(0u, log.Count("fill"));
    EXPECT_EQ(0u, log.Count("sleep 500"));
}

INSTANTIATE_TEST_SUITE_P(Points, WorkerCancel, testing::ValuesIn(kCancelCases));

// The dialog may leave the worker behind only while this is set: from the
// first download to the last, never around an install step or the record.
TEST_F(WorkerRunTest, DownloadPhaseIsMarkedFromTheFirstDownloadToTheLast)
{
    Serve("a.dll", "abcdefghij");
    Serve("b.dll", "b");
    std::vector<std::string> marked;
    // Collects every event logged while the download flag is set.
    log.onEvent = [this, &marked](const std::string& event) {
        if (job->downloading) marked.push_back(event);
    };
    // Each install call must see the flag already cleared.
    install.during = [this] { EXPECT_FALSE(job->downloading); };
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll", "<ACTION>SRCRUN</ACTION><ACTION>COPY</ACTION>") +
                                              Entry("b.dll")))));

    ASSERT_FALSE(marked.empty());
    EXPECT_EQ(Downloading("a.dll"), marked.front());
    EXPECT_EQ("pump", marked.back()) << "after the last download's status";
    EXPECT_EQ(2u, Downloads().size());
    EXPECT_TRUE(std::none_of(marked.begin(), marked.end(),
                             [](const std::string& e) { return e.rfind("record ", 0) == 0 || e == "post"; }));
    EXPECT_FALSE(install.calls.empty());
}

// Past its last download the worker is waited for: a request during the
// last step finds nothing left to stop, and the run ends as any other.
TEST_F(WorkerRunTest, CancelDuringTheLastStepEndsTheRunAsUsual)
{
    Serve("a.dll", "abc");
    Serve("b.dll", "b");
    bool raised = false;
    install.during = [this, &raised] {
        // The first call is a.dll's replacement; the next hooked one is b.dll's run.
        if (!install.calls.empty()) {
            job->cancel.Raise();
            raised = true;
        }
    };
    // a.dll's replacement is left for the next start, so the run must still end with a restart
    // request despite the cancel.
    install.replaceResults = {InstallSystem::ReplaceResult::NotReplaced};
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll") + Entry("b.dll", "<ACTION>SRCRUN</ACTION>")))));

    EXPECT_TRUE(raised);
    ExpectResult("", TRUE);
    EXPECT_THAT(log.WithPrefix("record "), ElementsAre(kRecord));
    EXPECT_EQ(1u, log.Count("fill"));
}

TEST_F(WorkerRunTest, CancelledDownloadKeepsOnlyWhatArrivedBeforeTheRequest)
{
    Serve("a.dll", "abcdefghij");
    log.onEvent = [this](const std::string& event) {
        if (event == "piece 4") job->cancel.Raise();
    };
    Run(Answer(Head(), X86(OutOfDate("P", Entry("a.dll")))));
    // Four bytes had arrived when the request came; the temporary file keeps exactly those.
    EXPECT_EQ("abcd", machine.files[Tmp("a.dll")]);
    EXPECT_FALSE(job->state.m_bFailed) << "a stop is not a failure";
    EXPECT_TRUE(job->cancelled);
}

// Prepare copies every input member and the parsed answer into a fresh job whose restart flag
// starts set; Adopt moves the entries, appends the files to delete after the dialog's own, and
// copies the error, failed and restart results.
TEST(UpdateJob, PrepareCopiesTheInputsAndAdoptMovesTheResults)
{
    UpdateRunState dialog;
    dialog.m_strProduct = "EXCEL";
    dialog.m_strProgram = "C:\\Q\\Plus.exe";
    dialog.m_nStepCount = 3;
    dialog.m_strEntryFilter = "UPDATE";
    dialog.m_bSelfUpdate = TRUE;
    dialog.m_bRelaunched = TRUE;
    dialog.m_strAppDir = "C:\\Q";
    dialog.m_strAppPath = "C:\\Q\\QuillarioUpdate.exe";
    dialog.m_strPlatform = "X64";
    std::shared_ptr<UpdateJob> job = PrepareUpdateJob(dialog, "<R><DATA/></R>");

    const UpdateRunState& state = job->state;
    EXPECT_STREQ("EXCEL", state.m_strProduct);
    EXPECT_STREQ("C:\\Q\\Plus.exe", state.m_strProgram);
    EXPECT_EQ(3, state.m_nStepCount);
    EXPECT_STREQ("UPDATE", state.m_strEntryFilter);
    EXPECT_TRUE(state.m_bSelfUpdate);
    EXPECT_TRUE(state.m_bRelaunched);
    EXPECT_STREQ("C:\\Q", state.m_strAppDir);
    EXPECT_STREQ("C:\\Q\\QuillarioUpdate.exe", state.m_strAppPath);
    EXPECT_STREQ("X64", state.m_strPlatform);
    EXPECT_NE(nullptr, state.m_xmlAnswer.FindChild("DATA"));
    EXPECT_TRUE(state.m_bRestartNeeded);
    EXPECT_FALSE(job->cancelled);

    // Results written in the job must move into the dialog, leaving the job's lists empty.
    job->state.m_listEntries.AddTail(std::make_unique<UpdateEntry>());
    job->state.m_listFilesToDelete.AddTail("C:\\Q\\Update\\a.tmp");
    job->state.m_strError = "error";
    job->state.m_bFailed = TRUE;
    job->state.m_bRestartNeeded = FALSE;
    // The dialog's earlier file stays first; the job's files are appended after it.
    dialog.m_listFilesToDelete.AddTail("earlier");
    AdoptJobResults(*job, dialog);

    EXPECT_EQ(1, dialog.m_listEntries.GetCount());
    EXPECT_EQ((std::vector<CString>{"earlier", "C:\\Q\\Update\\a.tmp"}),
              std::vector<CString>(dialog.m_listFilesToDelete.begin(), dialog.m_listFilesToDelete.end()));
    EXPECT_TRUE(job->state.m_listEntries.IsEmpty());
    EXPECT_TRUE(job->state.m_listFilesToDelete.IsEmpty());
    EXPECT_STREQ("error", dialog.m_strError);
    EXPECT_TRUE(dialog.m_bFailed);
    EXPECT_FALSE(dialog.m_bRestartNeeded);
}

}  // namespace
