// The worker thread against the scripted server, reporting to a real window
// on another thread, as in the program.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/UpdateJob.h"
#include "engine/UpdateMessages.h"
#include "engine/win32/UpdateWorker.h"
#include "net/win32/UpdateSession.h"
#include "tests/engine/wire/DialogStandIn.h"
#include "tests/engine/win32/TestFiles.h"
#include "tests/net/wire/ScriptedServer.h"

namespace {

const char kHost[] = "127.0.0.2";
const char kDate[] = "2026-12-01 10:00";
const unsigned kFinishWaitMs = 60000;

std::string Entry(const std::string& name, const std::string& extra)
{
    return "<F><URL>/f/" + name + "</URL><FILENAME>" + name + "</FILENAME>" + extra + "</F>";
}

// One out-of-date component (its EXENAME is not installed) with the entries.
std::string Answer(const std::string& entries)
{
    return std::string("<QUILL><HEAD><RESULT>SUCCESS</RESULT><DATE>") + kDate +
           "</DATE></HEAD><DATA><X64><PLUS VERSION=\"2.0.0.0\" EXENAME=\"Plus.exe\">" + entries +
           "</PLUS></X64></DATA></QUILL>";
}

// Polls until the condition holds; false after timeoutMs.
template <typename Condition>
bool WaitUntil(Condition condition, unsigned timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class WorkerThreadTest : public testing::Test {
protected:
    void SetUp() override { server.Reset(); }
    void TearDown() override { DestroySession(); }

    // Serves the files, connects the session and prepares a job for appDir.
    std::shared_ptr<UpdateJob> Prepare(const HostScript& files, const std::string& answer, int stepCount)
    {
        server.Host(kHost, files);
        EXPECT_EQ(1, ConnectSession(CreateUpdateSession({kHost})));
        UpdateRunState dialog;
        dialog.m_strAppDir = appDir.Path();
        dialog.m_strPlatform = "X64";
        dialog.m_nStepCount = stepCount;
        return PrepareUpdateJob(dialog, answer.c_str());
    }

    bool Start(std::shared_ptr<UpdateJob> job, DialogStandIn& dialog)
    {
        return StartUpdateWorker(std::move(job), dialog.Window(), dialog.Status(), dialog.Progress(),
                                 ShareUpdateSession());
    }

    std::size_t FileRequests(const std::string& path)
    {
        std::size_t count = 0;
        for (const std::string& raw : server.Requests(kHost)) {
            count += SplitRequest(raw).requestLine == "GET " + path + " HTTP/1.0" ? 1 : 0;
        }
        return count;
    }

    ScriptedServer server;
    TempFolder appDir;
};

TEST_F(WorkerThreadTest, FullRunDownloadsInstallsRecordsAndFillsTheBar)
{
    const std::string second = PatternBytes(10000);
    std::shared_ptr<UpdateJob> job = Prepare(
        HostScript()
            .Route("/f/a.txt", Reply::Ok("alpha", "application/octet-stream"))
            .Route("/f/b.txt", Reply::Ok("", "application/octet-stream").PatternBody(second.size())),
        Answer(Entry("a.txt", "<SIZE>5</SIZE><ACTION>copy</ACTION>") +
               Entry("b.txt", "<SHA256>0CD0BF930677960951DDA8588EDCB6B293C0C3B26EF3BA72CDDFF4DDFC6822C7</SHA256>"
                              "<ACTION>COPY</ACTION>")),
        2);
    DialogStandIn dialog(2);
    ASSERT_TRUE(Start(job, dialog));
    ASSERT_TRUE(dialog.WaitFinished(kFinishWaitMs));

    EXPECT_FALSE(job->state.m_bFailed) << job->state.m_strError.GetString();
    EXPECT_FALSE(job->cancelled);
    EXPECT_FALSE(job->state.m_bRestartNeeded);
    EXPECT_EQ("alpha", ReadBytes(appDir / "a.txt"));
    EXPECT_EQ(second, ReadBytes(appDir / "b.txt"));
    EXPECT_EQ(kDate, ReadBytes(appDir / "update.cfg"));
    EXPECT_EQ(210, dialog.Upper());
    EXPECT_EQ(210, dialog.Position());
    EXPECT_EQ("설치중입니다. [b.txt]", dialog.StatusText());

    // Per file: its size, its progress, its end; then the one finish.
    const std::vector<RecordedMessage> messages = dialog.Messages();
    ASSERT_GE(messages.size(), 7u);
    EXPECT_EQ((RecordedMessage{UM_DOWNLOAD_SIZE, 0, 5}), messages[0]);
    EXPECT_EQ((RecordedMessage{UM_DOWNLOAD_PROGRESS, 0, 5}), messages[1]);
    EXPECT_EQ((RecordedMessage{UM_STEP_DONE, 1, 5}), messages[2]);
    EXPECT_EQ((RecordedMessage{UM_DOWNLOAD_SIZE, 0, 10000}), messages[3]);
    for (std::size_t i = 4; i + 2 < messages.size(); ++i) {
        EXPECT_EQ(static_cast<UINT>(UM_DOWNLOAD_PROGRESS), messages[i].message);
    }
    EXPECT_EQ((RecordedMessage{UM_STEP_DONE, 1, 10000}), messages[messages.size() - 2]);
    EXPECT_EQ((RecordedMessage{UM_UPDATE_FINISHED, 0, 0}), messages.back());

    UpdateRunState adopted;
    AdoptJobResults(*job, adopted);
    EXPECT_EQ(2, adopted.m_listEntries.GetCount());
}

TEST_F(WorkerThreadTest, CancelDuringASlowDownloadEndsAtTheNextPiece)
{
    std::shared_ptr<UpdateJob> job =
        Prepare(HostScript().Route("/f/slow.bin", Reply::Ok("", "application/octet-stream")
                                                       .PatternBody(400000)
                                                       .Trickle(2000, 100)),
                Answer(Entry("slow.bin", "<ACTION>COPY</ACTION>")), 1);
    DialogStandIn dialog(1);
    dialog.OnMessage([job](const RecordedMessage& m) {
        if (m.message == UM_DOWNLOAD_PROGRESS) job->cancel.Raise();
    });
    ASSERT_TRUE(Start(job, dialog));
    // The body would take 20 s; the next piece comes within a fraction of one.
    ASSERT_TRUE(dialog.WaitFinished(10000));

    EXPECT_TRUE(job->cancelled);
    EXPECT_FALSE(job->state.m_bFailed);
    EXPECT_EQ("(missing)", ReadBytes(appDir / "slow.bin"));
    EXPECT_EQ("(missing)", ReadBytes(appDir / "update.cfg"));
    const std::vector<RecordedMessage> messages = dialog.Messages();
    ASSERT_EQ(4u, messages.size()) << "size, one piece, its end, the finish";
    EXPECT_EQ(static_cast<UINT>(UM_STEP_DONE), messages[2].message);
    EXPECT_EQ(0u, messages[2].wParam);
    EXPECT_LT(messages[2].lParam, 400000);
    EXPECT_EQ((RecordedMessage{UM_UPDATE_FINISHED, 0, 0}), messages[3]);
}

// 100,000 bytes announced, 40,000 sent, then the connection closes: a failed
// download, though the answer gives no SIZE; nothing is installed or recorded.
TEST_F(WorkerThreadTest, BodyCutShortOfItsContentLengthFailsTheDownload)
{
    std::shared_ptr<UpdateJob> job = Prepare(
        HostScript().Route("/f/cut.bin", Reply::Ok("", "application/octet-stream").PatternBody(100000).CutAfter(40000)),
        Answer(Entry("cut.bin", "<ACTION>COPY</ACTION>")), 1);
    DialogStandIn dialog(1);
    ASSERT_TRUE(Start(job, dialog));
    ASSERT_TRUE(dialog.WaitFinished(kFinishWaitMs));

    EXPECT_TRUE(job->state.m_bFailed);
    EXPECT_EQ(CString("다운로드가 실패하였습니다."), job->state.m_strError);
    EXPECT_EQ("(missing)", ReadBytes(appDir / "cut.bin"));
    EXPECT_EQ("(missing)", ReadBytes(appDir / "update.cfg"));
}

// The server holds the download's request without a word: the worker is
// blocked in it when the dialog side cancels and lets go of everything (job,
// window, session) at once. The worker keeps what it uses alive and ends,
// touching only its own references and dead window handles, once the server
// closes.
TEST_F(WorkerThreadTest, DialogReleasingEverythingWhileTheWorkerIsBlockedLeavesItSound)
{
    std::shared_ptr<UpdateJob> job = Prepare(HostScript().Route("/f/stall.bin", Reply::Silent()),
                                             Answer(Entry("stall.bin", "<ACTION>COPY</ACTION>")), 1);
    std::weak_ptr<UpdateJob> jobAlive = job;
    std::weak_ptr<UpdateSession> sessionAlive = ShareUpdateSession();
    auto dialog = std::make_unique<DialogStandIn>(1);
    ASSERT_TRUE(Start(job, *dialog));
    ASSERT_TRUE(WaitUntil([this] { return FileRequests("/f/stall.bin") == 1; }, 30000));

    job->cancel.Raise();
    EXPECT_TRUE(job->downloading) << "what lets the dialog close without the worker";
    job.reset();
    dialog.reset();
    DestroySession();
    EXPECT_FALSE(jobAlive.expired()) << "the blocked worker holds the job";
    EXPECT_FALSE(sessionAlive.expired()) << "the blocked worker holds the session";

    server.Release(kHost);
    EXPECT_TRUE(WaitUntil([&] { return jobAlive.expired() && sessionAlive.expired(); }, 30000));
    EXPECT_EQ("(missing)", ReadBytes(appDir / "stall.bin"));
    EXPECT_EQ("(missing)", ReadBytes(appDir / "update.cfg"));
}

}  // namespace
