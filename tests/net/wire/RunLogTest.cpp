// What the client leaves in the run log: each probe, the check and each
// download, against the scripted server.
#include "framework/RunLog.h"
#include "framework/win32/RunLogFile.h"
#include "net/win32/FileDownload.h"
#include "net/win32/UpdateCheck.h"
#include "tests/net/wire/MessageRecorder.h"
#include "tests/net/wire/WireTest.h"

#include <gmock/gmock.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// The scripted routes must use this same path for the check to get an answer.
const char* const kCheckPath = "/kiv/checkupdate.php";
const char* const kRefusedHost = "127.0.0.9";  // nothing ever listens there

// Wraps message in a minimal SUCCESS answer; the message is inserted raw, so line breaks in it
// reach the client as sent.
std::string AnswerWithMessage(const std::string& message)
{
    return "<?xml version=\"1.0\"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><MSG>" + message +
           "</MSG><DATE>20240101</DATE></HEAD><DATA/></QUILL>";
}

// "YYYY-MM-DD HH:MM:SS.mmm [pid] ": every line the log holds begins so.
bool IsStampedLine(const std::string& line)
{
    // Each 'd' must be a digit and every other character must match exactly; e.g. a stamp followed
    // by '[1234] probe ...' passes.
    const std::string layout = "dddd-dd-dd dd:dd:dd.ddd [";
    // The line has to go on past '[' so there is room for the process number and the message.
    if (line.size() <= layout.size()) return false;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(line[i])) != 0;
        if (layout[i] == 'd' ? !digit : line[i] != layout[i]) return false;
    }
    return line.find("] ") != std::string::npos;
}

// The test program's run log in a program folder of its own under the
// temporary folder; each test reads the lines it added.
class RunLogWireTest : public WireTest {
protected:
    static std::string AppDir()
    {
        char base[MAX_PATH];
        ::GetTempPathA(sizeof base, base);
        // The process id in the folder name keeps test processes running at the same time from
        // sharing a log.
        return std::string(base) + "qu_net_run_log_" + std::to_string(::GetCurrentProcessId());
    }
    static std::string LogPath() { return AppDir() + "\\Update\\update.log"; }
    static std::string ReadLog()
    {
        std::ifstream in(LogPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void SetUp() override
    {
        WireTest::SetUp();
        ::CreateDirectoryA(AppDir().c_str(), nullptr);
        OpenRunLog(AppDir().c_str());
        // The log may already hold lines from earlier tests in this process, so its size now marks
        // where this test's lines begin.
        m_mark = ReadLog().size();
    }

    // The lines added since the test began, without their line ends; every
    // one must carry its stamp.
    std::vector<std::string> NewLines()
    {
        const std::string added = ReadLog().substr(m_mark);
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Lines are split on CRLF only, so a bare LF inside a message stays part of its line.
        for (std::size_t end; (end = added.find("\r\n", start)) != std::string::npos; start = end + 2) {
            lines.push_back(added.substr(start, end - start));
            EXPECT_TRUE(IsStampedLine(lines.back())) << lines.back();
        }
        // start equals added.size() only when the added text ends with CRLF, so a trailing partial
        // line is reported.
        EXPECT_EQ(start, added.size()) << "a line without its end";
        return lines;
    }

    // The message of the first line whose message begins with prefix, or "".
    static std::string Find(const std::vector<std::string>& lines, const std::string& prefix)
    {
        for (const std::string& line : lines) {
            // The message is everything after the first '] ', which NewLines has checked each line
            // to contain.
            const std::string message = line.substr(line.find("] ") + 2);
            if (message.compare(0, prefix.size(), prefix) == 0) return message;
        }
        return "";
    }

    int Download(const char* object)
    {
        // Every download writes to the same temporary file in the Update folder beside the log.
        CString path((AppDir() + "\\Update\\f.tmp").c_str());
        UpdateSession& session = *GetUpdateSession();
        // The recorder's window receives the download's messages; these tests inspect only the
        // log.
        return DownloadFile(path, session.connectHandle.Get(), session.internetHandle.Get(), object,
                            recorder.Window(), nullptr);
    }

    // As a fixture member it is built before the test body and destroyed after it, so its window
    // outlives every Download call.
    MessageRecorder recorder;

private:
    std::size_t m_mark = 0;
};

TEST_F(RunLogWireTest, RefusedHostThenTheAnsweringOneAndTheCheck)
{
    const std::string answer = AnswerWithMessage("up to date");
    server.Host(kHostB, HostScript().Route(kCheckPath, Reply::Ok(answer, "text/xml; charset=euc-kr")));
    CreateUpdateSession({kRefusedHost, kHostB});
    int answered = 0;
    CString answerText;
    CString message;
    ASSERT_EQ(CheckForUpdates(answered, answerText, message), 1);

    const std::vector<std::string> lines = NewLines();
    const std::string refused = Find(lines, "probe 127.0.0.9: ");
    EXPECT_THAT(refused, HasSubstr("(socket error 10061)")) << "WSAECONNREFUSED names the cause";
    EXPECT_EQ(Find(lines, "probe 127.0.0.3: "), "probe 127.0.0.3: answered");
    // The byte count is the answer's own length, so the log must report what actually arrived.
    EXPECT_EQ(Find(lines, "check: "), "check: HTTP status 200, content type \"text/xml; charset=euc-kr\", answer " +
                                          std::to_string(answer.size()) + " bytes");
    EXPECT_EQ(Find(lines, "check 127.0.0.3: "), "check 127.0.0.3: result 1, answered 1, xml 1, MSG \"up to date\"");
}

TEST_F(RunLogWireTest, AnswerTextWithLineBreaksStaysInsideItsLine)
{
    // A line that looks stamped; if the answer's line breaks went into the log unchanged, it would
    // show up as a line of its own.
    const std::string forged = "2026-01-01 00:00:00.000 [1] run start forged";
    server.Host(kHostA, HostScript().Route(kCheckPath, Reply::Ok(AnswerWithMessage("ok\r\n" + forged + "\r\nend"))));
    CreateUpdateSession({kHostA});
    int answered = 0;
    CString answerText;
    CString message;
    ASSERT_EQ(CheckForUpdates(answered, answerText, message), 1);
    ASSERT_THAT(message.Bytes(), HasSubstr("\r\n")) << "the answer's text reaches the log as sent";

    const std::vector<std::string> lines = NewLines();
    // Each CR and LF becomes a space, so 'ok\r\n' shows as 'ok' followed by two spaces, keeping
    // the whole answer inside one stamped line.
    EXPECT_EQ(Find(lines, "check 127.0.0.2: "), "check 127.0.0.2: result 1, answered 1, xml 1, MSG \"ok  " + forged +
                                                   "  end\"");
    // The last run's lines must not begin with the forged stamp.
    EXPECT_THAT(LastRunLines(ReadLog()), testing::Not(StartsWith("2026-01-01"))) << "no forged run start";
}

TEST_F(RunLogWireTest, DownloadsNameStatusAnnouncedAndReceivedBytes)
{
    // missing.bin answers 404; short.bin announces 10 bytes, but the connection is cut after 4.
    server.Host(kHostA, HostScript()
                            .Route("/files/missing.bin", Reply::WithStatus(404))
                            .Route("/files/short.bin", Reply::Ok("0123456789", "application/octet-stream")
                                                           .CutAfter(4)));
    ASSERT_EQ(ConnectSession(CreateUpdateSession({kHostA})), 1);
    EXPECT_EQ(Download("/files/missing.bin"), 0);
    // DownloadFile returns the bytes received, so the cut download gives 4 and the 404 gives 0.
    EXPECT_EQ(Download("/files/short.bin"), 4);

    const std::vector<std::string> lines = NewLines();
    EXPECT_EQ(Find(lines, "download /files/missing.bin: "),
              "download /files/missing.bin: HTTP status 404, announced 0 bytes, received 0 bytes, result 0, "
              "complete 0");
    // complete 0 for short.bin: receiving 4 of the 10 announced bytes is not a complete download.
    EXPECT_EQ(Find(lines, "download /files/short.bin: "),
              "download /files/short.bin: HTTP status 200, announced 10 bytes, received 4 bytes, result 4, "
              "complete 0");
}

}  // namespace
