/*
 * Runs DownloadFile end to end against a scripted local server. Each test serves a reply for
 * /files/f.bin, downloads into a file under a per-process temporary folder, and checks the window
 * messages recorded in order, the bytes stored and what is left in the path argument. A successful
 * download posts the announced size, then cumulative progress after each piece, then a step-done
 * message carrying the completion flag and the result. Non-200 statuses, send failures,
 * cancellation and missing handles each produce their own message pattern. Serve connects the
 * session on first use, and a shared session keeps working past DestroySession.
 */
#include "net/DownloadMessages.h"
#include "net/win32/FileDownload.h"
#include "tests/net/wire/MessageRecorder.h"
#include "tests/net/wire/WireTest.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Builders for expected messages. wParam is 0 for size and progress; for step-done it is 1 when
// the body is complete.
RecordedMessage Size(LPARAM announced) { return {UM_DOWNLOAD_SIZE, 0, announced}; }
RecordedMessage Progress(LPARAM received) { return {UM_DOWNLOAD_PROGRESS, 0, received}; }
RecordedMessage StepDone(WPARAM complete, LPARAM result) { return {UM_STEP_DONE, complete, result}; }

// A folder of its own under the temporary folder, removed with its files.
class TempFolder {
public:
    TempFolder()
    {
        char base[MAX_PATH];
        ::GetTempPathA(sizeof base, base);
        // The folder name carries the process id, so separate test processes do not share a
        // folder.
        m_path = std::string(base) + "qu_net_download_" + std::to_string(::GetCurrentProcessId());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    // Only files handed out by File are deleted, and RemoveDirectoryA removes the folder only if
    // nothing else is left in it.
    ~TempFolder()
    {
        for (const std::string& file : m_files) ::DeleteFileA(file.c_str());
        ::RemoveDirectoryA(m_path.c_str());
    }
    // Returns a path and records it for deletion; the file itself is not created.
    std::string File(const std::string& name)
    {
        m_files.push_back(m_path + '\\' + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DownloadTest : public WireTest {
protected:
    // Scripts the answer for /files/f.bin and connects the session.
    void Serve(const Reply& reply)
    {
        // The route is scripted again on every call, so a test can change the reply between
        // downloads while the session connected by the first call is kept.
        server.Host(kHostA, HostScript().Route("/files/f.bin", reply));
        if (!GetUpdateSession()) {
            // Connecting returns 1 on success, and the probe it sends is the first request the
            // server records.
            ASSERT_EQ(ConnectSession(CreateUpdateSession({kHostA})), 1);
        }
    }

    int Download(CString& path, const char* object = "/files/f.bin", const CancelRequest* cancel = nullptr)
    {
        UpdateSession& session = *GetUpdateSession();
        // Passes the fixture's bodyIncomplete flag so tests can see the incomplete-body report.
        return DownloadFile(path, session.connectHandle.Get(), session.internetHandle.Get(), object,
                            recorder.Window(), cancel, &bodyIncomplete);
    }

    bool bodyIncomplete = false;

    TempFolder folder;
    MessageRecorder recorder;
};

TEST_F(DownloadTest, BodyIsStoredAndReportedPieceByPiece)
{
    Serve(Reply::Ok("hello world", "application/octet-stream"));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 11);
    // Size and progress carry byte counts in lParam, and the final StepDone(1, 11) marks the body
    // complete.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(11), Progress(11), StepDone(1, 11)));
    EXPECT_EQ(ReadFileBytes(file), "hello world");
    // On success the path is left exactly as given.
    EXPECT_EQ(path.Bytes(), file);
}

TEST_F(DownloadTest, RequestOnTheWireIsAGetWithTheFormHeader)
{
    Serve(Reply::Ok("x"));
    CString path(folder.File("f.tmp").c_str());
    ASSERT_EQ(Download(path), 1);

    const std::vector<RecordedRequest> requests = SplitRequests(kHostA);
    ASSERT_EQ(requests.size(), 2u) << "the probe, then the download";
    EXPECT_EQ(requests[1].requestLine, "GET /files/f.bin HTTP/1.0");
    // Headers are compared as a set, so their order is free; Host names the server address
    // 127.0.0.2.
    EXPECT_THAT(requests[1].headerLines, testing::UnorderedElementsAre(
        "Host: 127.0.0.2",
        "User-Agent: QUILLARIO",
        "Content-Type: application/x-www-form-urlencoded"));
    EXPECT_EQ(requests[1].body, "");
}

TEST_F(DownloadTest, SameObjectTwiceIsFetchedTwiceNotFromACache)
{
    Serve(Reply::Ok("first"));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());
    ASSERT_EQ(Download(path), 5);
    Serve(Reply::Ok("second"));
    ASSERT_EQ(Download(path), 6);
    // Reading "second" shows the file was written from the new reply, not from a copy of the
    // first.
    EXPECT_EQ(ReadFileBytes(file), "second");
    EXPECT_EQ(server.Requests(kHostA).size(), 1u) << "the second request reached the server";
}

TEST_F(DownloadTest, BodyOf4096BytesTakesTwoReads)
{
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(4096));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 4096);
    // No read asks for more than 4095 bytes, so 4096 bytes give progress at 4095 and then at 4096.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(4096), Progress(4095), Progress(4096), StepDone(1, 4096)));
    EXPECT_EQ(ReadFileBytes(file), PatternBytes(4096));
}

TEST_F(DownloadTest, BinaryBodyWithZeroBytesIsStoredUnchanged)
{
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(1000));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());
    EXPECT_EQ(Download(path), 1000);
    EXPECT_EQ(ReadFileBytes(file), PatternBytes(1000));
}

TEST_F(DownloadTest, LargeSlowBodyArrivesWholeWithRisingProgress)
{
    const std::size_t length = 300000;
    // Trickle has the server send the body slowly in parts, so reads return short pieces and
    // progress rises in many steps.
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(length).Trickle(50000, 20));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), static_cast<int>(length));
    EXPECT_EQ(ReadFileBytes(file), PatternBytes(length));
    const std::vector<RecordedMessage> messages = recorder.Messages();
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages.front(), Size(length));
    EXPECT_EQ(messages.back(), StepDone(1, length));
    LPARAM previous = 0;
    // Every message between the first and the last must be progress, strictly rising, by at most
    // 4095 per step.
    for (std::size_t i = 1; i + 1 < messages.size(); ++i) {
        EXPECT_EQ(messages[i].message, static_cast<UINT>(UM_DOWNLOAD_PROGRESS));
        EXPECT_GT(messages[i].lParam, previous);
        EXPECT_LE(messages[i].lParam - previous, 4095) << "no read asks for more than 4095 bytes";
        previous = messages[i].lParam;
    }
    EXPECT_EQ(previous, static_cast<LPARAM>(length));
}

TEST_F(DownloadTest, EmptyBodyCreatesAnEmptyFileAndCountsAsFailed)
{
    Serve(Reply::Ok("", "application/octet-stream"));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    // Zero bytes gives result 0, which counts as failed, yet StepDone still reports complete
    // because 0 was announced and 0 arrived.
    EXPECT_EQ(Download(path), 0);
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(0), StepDone(1, 0)));
    EXPECT_TRUE(FileExists(file));
    EXPECT_EQ(ReadFileBytes(file), "");
}

TEST_F(DownloadTest, BodyWithoutContentLengthIsAnnouncedAsZeroAndNeverComplete)
{
    Serve(Reply::Ok("12345", "application/octet-stream").NoContentLength());
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 5);
    // Without Content-Length the size is sent as 0 and the step is never marked complete.
    // bodyIncomplete stays false because there is nothing to compare with.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(0), Progress(5), StepDone(0, 5)));
    EXPECT_EQ(ReadFileBytes(file), "12345");
    EXPECT_FALSE(bodyIncomplete) << "nothing was announced";
}

TEST_F(DownloadTest, BodyCutShortKeepsWhatArrivedAndIsNotComplete)
{
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(1000).CutAfter(100));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 100);
    // The server cuts the connection after 100 of the 1000 announced bytes. Those 100 bytes are
    // kept and returned as the result, but the step is marked incomplete.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(1000), Progress(100), StepDone(0, 100)));
    EXPECT_EQ(ReadFileBytes(file), PatternBytes(100));
    EXPECT_TRUE(bodyIncomplete);
}

TEST_F(DownloadTest, LengthDiffersOnlyWhenTheBodyMissesTheAnnouncedLength)
{
    const struct {
        const char* name;
        Reply reply;
        bool differs;
    } cases[] = {
        {"100,000 announced, 40,000 sent",
         Reply::Ok("", "application/octet-stream").PatternBody(100000).CutAfter(40000), true},
        {"whole", Reply::Ok("", "application/octet-stream").PatternBody(100000), false},
    };
    for (const auto& c : cases) {
        Serve(c.reply);
        CString path(folder.File("f.tmp").c_str());
        // Seeds the flag with the opposite of the expected value, so the check proves that
        // DownloadFile set it.
        bodyIncomplete = !c.differs;
        Download(path);
        EXPECT_EQ(c.differs, bodyIncomplete) << c.name;
    }
}

TEST_F(DownloadTest, ExistingFileIsReplacedNotAppendedTo)
{
    Serve(Reply::Ok("new", "application/octet-stream"));
    const std::string file = folder.File("f.tmp");
    // Prefills the file with 5000 bytes to show that the download truncates it.
    std::ofstream(file, std::ios::binary) << std::string(5000, 'o');
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 3);
    EXPECT_EQ(ReadFileBytes(file), "new");
}

TEST_F(DownloadTest, DestinationInAMissingFolderFailsAfterTheSize)
{
    Serve(Reply::Ok("body", "application/octet-stream"));
    // The parent folder never exists, so opening the file fails after the size was posted: no
    // progress, result 0, and the path keeps its value.
    const std::string file = folder.File("missing") + "\\f.tmp";
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 0);
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(4), StepDone(0, 0)));
    EXPECT_EQ(path.Bytes(), file) << "the path that was used";
    EXPECT_FALSE(FileExists(file));
}

class DownloadStatusTest : public DownloadTest, public testing::WithParamInterface<int> {};

TEST_P(DownloadStatusTest, StatusOtherThan200CreatesNoFileAndEmptiesThePath)
{
    // Any status other than 200, 206 included, posts only StepDone(0, 0), writes no file and
    // empties the path.
    Serve(Reply::WithStatus(GetParam()).ContentType("text/html").Body("<html>no</html>"));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    EXPECT_EQ(Download(path), 0);
    EXPECT_THAT(recorder.Messages(), ElementsAre(StepDone(0, 0)));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(FileExists(file));
}

INSTANTIATE_TEST_SUITE_P(Statuses, DownloadStatusTest, testing::Values(404, 500, 206));

TEST_F(DownloadTest, RequestThatCannotBeSentReportsMinusOneAndEmptiesThePath)
{
    Serve(Reply::Ok("body"));
    // Refusing the host makes the send fail, which is reported as -1 rather than 0.
    server.Refuse(kHostA);
    CString path(folder.File("f.tmp").c_str());

    EXPECT_EQ(Download(path), -1);
    EXPECT_THAT(recorder.Messages(), ElementsAre(StepDone(0, -1)));
    EXPECT_STREQ(path, "");
}

// Windows fails the send; Wine sends and then finds no status 200. Either
// way the step ends failed without a size or a file.
TEST_F(DownloadTest, ConnectionClosedWithoutAnswerFailsTheStep)
{
    Serve(Reply::CloseAfterRequest());
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());

    const int result = Download(path);
    // The outcome varies by platform, so the test only requires a result below 1 and a StepDone
    // carrying that same value.
    EXPECT_LT(result, 1);
    EXPECT_THAT(recorder.Messages(), ElementsAre(StepDone(0, result)));
    EXPECT_STREQ(path, "");
    EXPECT_FALSE(FileExists(file));
}

TEST_F(DownloadTest, MissingHandleSendsNoMessageAndKeepsThePath)
{
    Serve(Reply::Ok("body"));
    UpdateSession& session = *GetUpdateSession();
    CString path("kept.tmp");

    // A missing handle returns -1 before any message or request, and the path is left untouched.
    EXPECT_EQ(DownloadFile(path, nullptr, session.internetHandle.Get(), "/files/f.bin", recorder.Window()), -1);
    EXPECT_EQ(DownloadFile(path, session.connectHandle.Get(), nullptr, "/files/f.bin", recorder.Window()), -1);
    EXPECT_THAT(recorder.Messages(), IsEmpty());
    EXPECT_STREQ(path, "kept.tmp");
    EXPECT_EQ(server.Requests(kHostA).size(), 1u) << "only the probe";
}

TEST_F(DownloadTest, CancelRaisedBeforehandReadsNothing)
{
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(1000));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());
    CancelRequest cancel;
    cancel.Raise();

    EXPECT_EQ(Download(path, "/files/f.bin", &cancel), 0);
    // A cancel raised beforehand still lets the size be posted, then the step ends with 0 and an
    // empty file.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(1000), StepDone(0, 0)));
    EXPECT_EQ(ReadFileBytes(file), "");
}

TEST_F(DownloadTest, CancelRaisedDuringTheBodyEndsItAfterThatPiece)
{
    Serve(Reply::Ok("", "application/octet-stream").PatternBody(100000));
    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());
    CancelRequest cancel;
    // Raised while the download waits for the first progress report.
    recorder.OnMessage([&cancel](const RecordedMessage& m) {
        if (m.message == UM_DOWNLOAD_PROGRESS) cancel.Raise();
    });

    const int result = Download(path, "/files/f.bin", &cancel);
    ASSERT_GT(result, 0);
    EXPECT_LT(result, 100000);
    // Exactly one progress message arrives: the piece already read is written and reported, the
    // loop stops before the next read, and the result equals the bytes stored.
    EXPECT_THAT(recorder.Messages(), ElementsAre(Size(100000), Progress(result), StepDone(0, result)));
    EXPECT_EQ(ReadFileBytes(file), PatternBytes(static_cast<std::size_t>(result)));
}

TEST_F(DownloadTest, SharedSessionOutlivesDestroyAndStillDownloads)
{
    Serve(Reply::Ok("still here", "application/octet-stream"));
    // The held shared_ptr keeps the session's handles usable after DestroySession clears the
    // global session and the chosen host.
    std::shared_ptr<UpdateSession> held = ShareUpdateSession();
    DestroySession();
    EXPECT_EQ(GetUpdateSession(), nullptr);
    EXPECT_EQ(ShareUpdateSession(), nullptr);
    EXPECT_STREQ(GetChosenHost(), "");

    const std::string file = folder.File("f.tmp");
    CString path(file.c_str());
    EXPECT_EQ(DownloadFile(path, held->connectHandle.Get(), held->internetHandle.Get(), "/files/f.bin",
                           recorder.Window()),
              10);
    EXPECT_EQ(ReadFileBytes(file), "still here");
}

}  // namespace
