// The worker on its own thread, cancelled by a dialog-side thread that lets
// go of the job at once, under ThreadSanitizer. Messages between the two go
// through DialogChannel as SendMessage and PostMessage would carry them.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/UpdateWorkerRun.h"
#include "framework/RunLog.h"
#include "tests/engine/AnswerText.h"
#include "tests/engine/FakeDecisionHost.h"
#include "tests/engine/FakeFileSystem.h"
#include "tests/engine/FakeInstallSystem.h"
#include "tests/engine/FakeWorker.h"
#include "tests/engine/tsan/DialogChannel.h"

namespace {

const int kRounds = 20;

// Tells the dialog of each replacement as it begins: sent (the step waits
// for the dialog, which cancels meanwhile) or posted (the step goes on).
class NotingInstallSystem : public FakeInstallSystem {
public:
    NotingInstallSystem(DialogChannel& channel, bool waitForDialog) : m_channel(channel), m_wait(waitForDialog) {}

    ReplaceResult ReplaceNow(const CString& source, const CString& dest) override
    {
        replacements.fetch_add(1);
        ChannelMessage note{ChannelMessage::StepNote, source.GetString(), nullptr};
        if (m_wait) {
            m_channel.Send(note);
        } else {
            m_channel.Post(note);
        }
        return FakeInstallSystem::ReplaceNow(source, dest);
    }

    std::atomic<int> replacements{0};

private:
    DialogChannel& m_channel;
    bool m_wait;
};

// The run log as the program keeps it: set once and never destroyed, with
// the dialog's thread and the worker appending at the same time.
class MemoryRunLog : public RunLogSink {
public:
    void Append(const std::string& message) override { messages.push_back(message); }
    // Read only once both threads have ended.
    std::vector<std::string> messages;
};

MemoryRunLog& TheRunLog()
{
    static MemoryRunLog* log = [] {
        auto* made = new MemoryRunLog;
        SetRunLogSink(made);
        return made;
    }();
    return *log;
}

// How many messages from index from on begin with prefix.
int CountFrom(const MemoryRunLog& log, std::size_t from, const std::string& prefix)
{
    int count = 0;
    for (std::size_t i = from; i < log.messages.size(); ++i) count += log.messages[i].rfind(prefix, 0) == 0;
    return count;
}

struct CancelCase {
    const char* name;
    // The message on whose arrival the dialog cancels.
    std::function<bool(const ChannelMessage& message)> trigger;
    bool stepNotesWait;
    int pieces;               // download pieces received in the whole run
    bool downloadingAtRaise;  // what the dialog reads right after raising
    bool finishesRun;         // the request came during the last step: the run ends as usual
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

bool IsText(const ChannelMessage& m, ChannelMessage::Kind kind, const std::string& text)
{
    return m.kind == kind && m.text == text;
}

const CancelCase kCases[] = {
    {"before the first download",
     [](const ChannelMessage& m) { return IsText(m, ChannelMessage::Status, "다운로드 중입니다. [a.dll]"); }, false, 0,
     true, false},
    {"in the middle of a download",
     [](const ChannelMessage& m) { return IsText(m, ChannelMessage::Progress, "piece 8"); }, false, 2, true, false},
    // Posted from the first step: the worker goes on meanwhile, but waits on
    // its next status text, which the dialog takes after the note.
    {"between steps", [](const ChannelMessage& m) { return m.kind == ChannelMessage::StepNote; }, false, 5, false,
     false},
    {"during a step", [](const ChannelMessage& m) { return m.kind == ChannelMessage::StepNote; }, true, 5, false,
     false},
    {"during the last step",
     [](const ChannelMessage& m) {
         return IsText(m, ChannelMessage::StepNote, std::string(kAppDir) + "\\Update\\c.dll.tmp");
     },
     true, 5, false, true},
};

// What the dialog's thread saw.
struct DialogView {
    int replacementsAtRaise = -1;
    bool downloadingAtRaise = false;
    bool closedEarly = false;  // let go of the worker as after a stalled download
    bool jobAliveAfterRelease = false;
    bool finished = false;
    bool cancelled = false;
    int entriesAdopted = -1;
};

class WorkerCancelTsan : public testing::TestWithParam<CancelCase> {};

TEST_P(WorkerCancelTsan, StopsSoundlyWhileTheDialogLetsGo)
{
    const CancelCase& c = GetParam();
    for (int round = 0; round < kRounds; ++round) {
        DialogChannel channel;
        WorkerEventLog log;
        FakeWorkerMachine machine(log);
        FakeWorkerWindow window(log);
        NotingInstallSystem install(channel, c.stepNotesWait);
        FakeFileSystem backups;
        FakeDecisionHost host;
        machine.bodies["/f/a.dll"] = "abcdefghij";  // three pieces
        machine.bodies["/f/b.dll"] = "b";
        machine.bodies["/f/c.dll"] = "c";

        UpdateRunState dialogState;
        dialogState.m_strAppDir = kAppDir;
        dialogState.m_strPlatform = "X86";
        const std::string entries =
            "<F><URL>/f/a.dll</URL><FILENAME>a.dll</FILENAME><ACTION>COPY</ACTION></F>"
            "<F><URL>/f/b.dll</URL><FILENAME>b.dll</FILENAME><ACTION>COPY</ACTION></F>"
            "<F><URL>/f/c.dll</URL><FILENAME>c.dll</FILENAME><ACTION>COPY</ACTION></F>";
        std::shared_ptr<UpdateJob> dialogJob =
            PrepareUpdateJob(dialogState, Answer(Head(), X86("<P VERSION=\"2.0\">" + entries + "</P>")).c_str());
        const std::weak_ptr<UpdateJob> watch = dialogJob;

        // The worker's window calls reach the dialog's thread as messages.
        log.onEvent = [&channel, watch](const std::string& event) {
            if (event.rfind("status ", 0) == 0) channel.Send({ChannelMessage::Status, event.substr(7), nullptr});
            if (event.rfind("piece ", 0) == 0) channel.Send({ChannelMessage::Progress, event, nullptr});
            if (event == "post") channel.Post({ChannelMessage::Finished, "", watch.lock()});
        };

        MemoryRunLog& runLog = TheRunLog();
        const std::size_t logMark = runLog.messages.size();
        DialogView view;
        std::thread dialog([&] {
            while (!view.finished) {
                channel.HandleNext([&](const ChannelMessage& m) {
                    if (m.kind == ChannelMessage::Finished) {
                        view.finished = true;
                        view.cancelled = m.job->cancelled;
                        // The results are the dialog's once the post arrived.
                        if (!view.closedEarly) view.entriesAdopted = m.job->state.m_listEntries.GetCount();
                    } else if (dialogJob && !dialogJob->cancel.IsRaised() && c.trigger(m)) {
                        // One request, as the dialog's cancel makes it.
                        dialogJob->cancel.Raise();
                        LogEvent("cancel: the worker is asked to stop");
                        view.downloadingAtRaise = dialogJob->downloading;
                        view.replacementsAtRaise = install.replacements.load();
                        // Only a worker in its download phase may be left
                        // behind; any other is waited for.
                        view.closedEarly = view.downloadingAtRaise;
                        if (view.closedEarly) {
                            dialogJob.reset();
                            view.jobAliveAfterRelease = !watch.expired();
                        }
                    }
                });
            }
        });
        std::thread worker([job = watch.lock(), &machine, &window, &install, &backups, &host] {
            RunUpdateWorker(*job, WorkerServices{machine, window, install, backups, host});
        });
        worker.join();
        dialog.join();

        SCOPED_TRACE("round " + std::to_string(round));
        dialogJob.reset();
        EXPECT_EQ(view.closedEarly, view.jobAliveAfterRelease);
        EXPECT_TRUE(watch.expired()) << "the job ends with the worker's and the post's references";
        EXPECT_EQ(1, channel.FinishedPosts());
        EXPECT_EQ(c.downloadingAtRaise, view.downloadingAtRaise);
        // The step under way when the request came is finished; none begins
        // after it, and none at all once the dialog has let go.
        EXPECT_LE(install.replacements.load() - view.replacementsAtRaise, view.downloadingAtRaise ? 0 : 1);
        EXPECT_EQ(static_cast<std::size_t>(c.pieces), log.WithPrefix("piece ").size());
        EXPECT_EQ(1, CountFrom(runLog, logMark, "cancel: the worker is asked to stop"));
        if (c.finishesRun) {
            EXPECT_FALSE(view.cancelled);
            EXPECT_EQ(3, install.replacements.load());
            EXPECT_EQ(3, view.entriesAdopted);
            EXPECT_EQ(1u, log.WithPrefix("record ").size());
            EXPECT_EQ(1, CountFrom(runLog, logMark, "worker end: finished"));
        } else {
            EXPECT_TRUE(view.cancelled);
            EXPECT_LT(install.replacements.load(), 3) << "the last entry is never installed";
            EXPECT_TRUE(log.WithPrefix("record ").empty());
            EXPECT_EQ(1, CountFrom(runLog, logMark, "worker end: stopped on cancel"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Points, WorkerCancelTsan, testing::ValuesIn(kCases));

}  // namespace
