/*
 * Tests CheckForUpdates and PostUpdateCheck against a host scripted to answer the check path. They
 * cover the exact POST put on the wire, which answers count as success, and what each call does to
 * its out-values on failure. RunCheck pre-fills the answer and message, so a test can tell whether
 * the client wrote them. The parameter tables map each scripted Reply to the expected result,
 * answered flag and message. The PostUpdateCheck tests call it directly over a connected session
 * to pin down its return value, how it appends to the given text, how a zero byte cuts only its
 * own piece, and the size limit on the answer.
 */
#include "net/win32/UpdateCheck.h"
#include "tests/net/wire/WireTest.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

const char* const kCheckPath = "/kiv/checkupdate.php";
// Several tests compare the client's answer with this text byte for byte.
const char* const kSuccessAnswer =
    "<?xml version=\"1.0\"?><QUILL><HEAD><RESULT>SUCCESS</RESULT><CODE>0</CODE><MSG>up to date</MSG>"
    "<DATE>20240101</DATE></HEAD><DATA/></QUILL>";

struct CheckOutcome {
    int result;
    int answered;
    CString answer;
    CString message;
};

// Runs the check with out-values the caller filled in beforehand.
CheckOutcome RunCheck()
{
    // Sentinels: if one survives the call, the check did not write that out-value.
    CheckOutcome outcome{-9, -9, "caller's answer", "caller's message"};
    outcome.result = CheckForUpdates(outcome.answered, outcome.answer, outcome.message);
    return outcome;
}

// A check that failed before any answer: result 0, not answered, and the
// caller's answer and message as they were.
void ExpectFailedWithOutValuesUntouched(const CheckOutcome& outcome)
{
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.answered, 0);
    EXPECT_STREQ(outcome.answer, "caller's answer");
    EXPECT_STREQ(outcome.message, "caller's message");
}

class UpdateCheckTest : public WireTest {
protected:
    // Each call replaces host A's script, which the tests also use to clear the requests recorded
    // so far.
    void Serve(const Reply& answer) { server.Host(kHostA, HostScript().Route(kCheckPath, answer)); }
};

TEST_F(UpdateCheckTest, RequestOnTheWireIsTheFixedUncachedFormPost)
{
    Serve(Reply::Ok(kSuccessAnswer));
    CreateUpdateSession({kHostA});
    ASSERT_EQ(RunCheck().result, 1);

    // The session was not connected beforehand, so the check probes first and two requests are
    // recorded.
    const std::vector<RecordedRequest> requests = SplitRequests(kHostA);
    ASSERT_EQ(requests.size(), 2u) << "the probe, then the check";
    const RecordedRequest& post = requests[1];
    EXPECT_EQ(post.requestLine, "POST /kiv/checkupdate.php HTTP/1.0");
    // UnorderedElementsAre requires exactly these five headers in any order, so an extra or
    // missing header fails.
    EXPECT_THAT(post.headerLines, UnorderedElementsAre(
        "Host: 127.0.0.2",
        "User-Agent: QUILLARIO",
        "Content-Type: application/x-www-form-urlencoded",
        "Content-Length: 86",
        "Cache-Control: no-cache"));
    // The body is sent as is, not URL-encoded: 6 bytes of 'quill=' plus the 80-byte document give
    // the 86 in Content-Length.
    EXPECT_EQ(post.body,
              "quill=<?xml version=\"1.0\"?><QUILL><HEAD><COMMAND>CHECK_UPDATE</COMMAND></HEAD></QUILL>");
}

TEST_F(UpdateCheckTest, NoReachableHostSendsNothingAndLeavesTheOutValues)
{
    // Nothing is scripted for A, so the probe fails and no POST is attempted.
    CreateUpdateSession({kHostA});
    ExpectFailedWithOutValuesUntouched(RunCheck());
}

TEST_F(UpdateCheckTest, RequestThatCannotBeSentFailsTheCheck)
{
    Serve(Reply::Ok(kSuccessAnswer));
    UpdateSession& session = CreateUpdateSession({kHostA});
    ASSERT_EQ(ConnectSession(session), 1);
    // A starts refusing only after the session has connected, so the POST itself cannot be sent.
    server.Refuse(kHostA);

    const CheckOutcome outcome = RunCheck();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.answered, 0);
    EXPECT_STREQ(outcome.message, "caller's message");
}

TEST_F(UpdateCheckTest, ConnectedSessionPostsWithoutProbingAndStaysConnected)
{
    Serve(Reply::Ok(kSuccessAnswer));
    UpdateSession& session = CreateUpdateSession({kHostA});
    ASSERT_EQ(ConnectSession(session), 1);
    Serve(Reply::Ok(kSuccessAnswer));  // forgets the probe seen so far

    ASSERT_EQ(RunCheck().result, 1);
    const std::vector<RecordedRequest> requests = SplitRequests(kHostA);
    // Only the POST arrived, because the connected session skipped the probe.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].requestLine, "POST /kiv/checkupdate.php HTTP/1.0");
    EXPECT_EQ(session.needsConnect, 0);
    EXPECT_STREQ(GetChosenHost(), kHostA);
}

struct AnswerCase {
    const char* name;
    Reply reply;
    int result;
    int answered;
    const char* message;  // null: the caller's message stays
};

class CheckAnswerTest : public UpdateCheckTest, public testing::WithParamInterface<AnswerCase> {};

TEST_P(CheckAnswerTest, ResultAndOutValues)
{
    const AnswerCase& c = GetParam();
    Serve(c.reply);
    CreateUpdateSession({kHostA});
    const CheckOutcome outcome = RunCheck();
    EXPECT_EQ(outcome.result, c.result);
    EXPECT_EQ(outcome.answered, c.answered);
    EXPECT_STREQ(outcome.message, c.message ? c.message : "caller's message");
    // On success the answer holds the received text, checked elsewhere; only a failure must leave
    // it untouched.
    if (c.result != 1) {
        EXPECT_STREQ(outcome.answer, "caller's answer");
    }
}

const char* const kFailAnswer = "<QUILL><HEAD><RESULT>FAIL</RESULT><CODE>7</CODE><MSG>later</MSG></HEAD></QUILL>";

// A non-200 status fails even with a valid XML body; an answer that parses but lacks SUCCESS
// counts as answered, and its MSG is passed back.
INSTANTIATE_TEST_SUITE_P(FailureTable, CheckAnswerTest, testing::Values(
    AnswerCase{"Status404", Reply::WithStatus(404).ContentType("text/xml").Body(kSuccessAnswer), 0, 0, nullptr},
    AnswerCase{"Status500", Reply::WithStatus(500).ContentType("text/xml").Body(kSuccessAnswer), 0, 0, nullptr},
    AnswerCase{"ClosedWithoutAnswer", Reply::CloseAfterRequest(), 0, 0, nullptr},
    AnswerCase{"TypeHtml", Reply::Ok(kSuccessAnswer, "text/html"), 0, 0, nullptr},
    AnswerCase{"NoContentType", Reply::Ok(kSuccessAnswer).ContentType(std::nullopt), 0, 0, nullptr},
    AnswerCase{"EmptyBody", Reply::Ok(""), 0, 0, nullptr},
    AnswerCase{"NoHead", Reply::Ok("<QUILL><DATA/></QUILL>"), 0, 0, nullptr},
    AnswerCase{"NotXml", Reply::Ok("<html><body>Service unavailable"), 0, 0, nullptr},
    AnswerCase{"ResultFail", Reply::Ok(kFailAnswer), 0, 1, "later"},
    AnswerCase{"ResultMissing", Reply::Ok("<QUILL><HEAD><MSG>no result</MSG></HEAD></QUILL>"), 0, 1, "no result"},
    AnswerCase{"Success", Reply::Ok(kSuccessAnswer), 1, 1, "up to date"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

const char* const kSuccessIn = "<QUILL><HEAD><RESULT>SUCCESS</RESULT><MSG>m</MSG></HEAD></QUILL>";

// The content type must be an XML type in lower case or all capitals, not mixed case, and
// xhtml+xml does not count; element names match in either case, while RESULT must be upper-case
// SUCCESS, white space around it allowed; Trickle sends 16-byte chunks 30 ms apart.
INSTANTIATE_TEST_SUITE_P(EdgeCases, CheckAnswerTest, testing::Values(
    AnswerCase{"TypeWithCharset", Reply::Ok(kSuccessIn, "text/xml; charset=euc-kr"), 1, 1, "m"},
    AnswerCase{"TypeApplicationXml", Reply::Ok(kSuccessIn, "application/xml"), 1, 1, "m"},
    AnswerCase{"TypeCapitals", Reply::Ok(kSuccessIn, "TEXT/XML"), 1, 1, "m"},
    AnswerCase{"TypeMixedCase", Reply::Ok(kSuccessIn, "Text/Xml"), 0, 0, nullptr},
    AnswerCase{"TypeXhtml", Reply::Ok(kSuccessIn, "application/xhtml+xml"), 0, 0, nullptr},
    AnswerCase{"SuccessInLowerCase",
               Reply::Ok("<QUILL><HEAD><RESULT>success</RESULT><MSG>lower</MSG></HEAD></QUILL>"), 0, 1, "lower"},
    AnswerCase{"ElementNamesInLowerCase",
               Reply::Ok("<quill><head><result>SUCCESS</result><msg>small</msg></head></quill>"), 1, 1, "small"},
    AnswerCase{"SuccessWithWhiteSpace",
               Reply::Ok("<QUILL><HEAD><RESULT>\n  SUCCESS  \n</RESULT><MSG>m</MSG></HEAD></QUILL>"), 1, 1, "m"},
    AnswerCase{"AnswerInSeveralPieces", Reply::Ok(kSuccessAnswer).Trickle(16, 30), 1, 1, "up to date"}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return info.param.name; });

TEST_F(UpdateCheckTest, SuccessfulCheckHandsBackTheAnswerAsReceived)
{
    Serve(Reply::Ok(kSuccessAnswer).Trickle(16, 30));
    CreateUpdateSession({kHostA});
    const CheckOutcome outcome = RunCheck();
    ASSERT_EQ(outcome.result, 1);
    // Compared with the whole of kSuccessAnswer, XML declaration included, after it arrived in
    // 16-byte pieces.
    EXPECT_STREQ(outcome.answer, kSuccessAnswer);
}

// PostUpdateCheck on its own, over a connected session.
class PostUpdateCheckTest : public UpdateCheckTest {
protected:
    int Post(CString& answer, int& isXml)
    {
        UpdateSession& session = CreateUpdateSession({kHostA});
        // -100 lies outside PostUpdateCheck's results seen here (-1, 0 and byte counts), so a
        // failed connect cannot pass for one of them.
        if (ConnectSession(session) != 1) return -100;
        return PostUpdateCheck(session.internetHandle.Get(), session.connectHandle.Get(),
                               "quill=x", answer, &isXml);
    }
};

TEST_F(PostUpdateCheckTest, MissingHandleFailsBeforeAnyRequest)
{
    server.Host(kHostA, HostScript());
    UpdateSession& session = CreateUpdateSession({kHostA});
    ASSERT_EQ(ConnectSession(session), 1);
    CString answer("kept");
    int isXml = 5;
    // A null internet handle gives -1 and still clears isXml; with a null connect handle, isXml
    // may be null.
    EXPECT_EQ(PostUpdateCheck(nullptr, session.connectHandle.Get(), "b", answer, &isXml), -1);
    EXPECT_EQ(isXml, 0);
    EXPECT_EQ(PostUpdateCheck(session.internetHandle.Get(), nullptr, "b", answer, nullptr), -1);
    EXPECT_STREQ(answer, "kept");
    // The single request is the probe from ConnectSession; neither failed call sent anything.
    EXPECT_EQ(server.Requests(kHostA).size(), 1u) << "only the probe";
}

TEST_F(PostUpdateCheckTest, StatusOtherThan200ReadsNoBody)
{
    Serve(Reply::WithStatus(500).ContentType("text/xml").Body(kSuccessAnswer));
    CString answer;
    int isXml = 5;
    // A 500 gives 0 with no body read, and isXml is reset from 5 to 0.
    EXPECT_EQ(Post(answer, isXml), 0);
    EXPECT_STREQ(answer, "");
    EXPECT_EQ(isXml, 0);
}

TEST_F(PostUpdateCheckTest, AnswerIsAppendedToTheGivenText)
{
    Serve(Reply::Ok("<A/>"));
    CString answer("before:");
    int isXml = 0;
    // The return counts only the bytes received, 4 for '<A/>', not the 11 of the resulting text.
    EXPECT_EQ(Post(answer, isXml), 4);
    EXPECT_STREQ(answer, "before:<A/>");
    EXPECT_EQ(isXml, 1);
}

TEST_F(PostUpdateCheckTest, AnswerOfExactly2048BytesIsReadWhole)
{
    // 3 + 2041 + 4 = 2048 bytes, so the answer ends exactly on a 2048-byte boundary and a read
    // that stops early or drops a byte there fails.
    const std::string body = "<A>" + std::string(2048 - 7, 'x') + "</A>";
    Serve(Reply::Ok(body));
    CString answer;
    int isXml = 0;
    EXPECT_EQ(Post(answer, isXml), 2048);
    EXPECT_EQ(answer.Bytes(), body);
}

TEST_F(PostUpdateCheckTest, ZeroByteCutsItsPieceButEveryByteIsCounted)
{
    // One piece: the text ends at the zero byte.
    Serve(Reply::Ok(std::string("<A>1</A>\0tail", 13)));
    CString answer;
    int isXml = 0;
    // All 13 bytes are counted, but the appended text stops at the zero after '<A>1</A>'.
    EXPECT_EQ(Post(answer, isXml), 13);
    EXPECT_STREQ(answer, "<A>1</A>");
}

TEST_F(PostUpdateCheckTest, ZeroByteOnlyCutsItsOwnPiece)
{
    // The first piece is 2048 bytes with a zero after 'ab'; Trickle sends it alone and 'EF' 50 ms
    // later, so the text is 'abEF' while 2050 bytes are counted.
    const std::string first = std::string("ab\0cd", 5) + std::string(2048 - 5, 'x');
    Serve(Reply::Ok(first + "EF").Trickle(2048, 50));
    CString answer;
    int isXml = 0;
    EXPECT_EQ(Post(answer, isXml), 2050);
    EXPECT_STREQ(answer, "abEF");
}

// The answer is held in memory: up to the limit it is accepted, beyond it the
// check fails as if nothing had come.
std::string PaddedSuccessAnswer(std::size_t totalBytes)
{
    const std::string head = "<QUILL><HEAD><RESULT>SUCCESS</RESULT><MSG>big</MSG></HEAD><DATA>";
    const std::string tail = "</DATA></QUILL>";
    // The padding makes the answer exactly totalBytes long; totalBytes must cover head and tail.
    return head + std::string(totalBytes - head.size() - tail.size(), ' ') + tail;
}

// The two limit tests straddle this size: exactly 16 MiB passes, one byte more fails.
constexpr std::size_t kAnswerLimit = 16u * 1024 * 1024;

TEST_F(UpdateCheckTest, AnswerOfExactlyTheLimitIsAccepted)
{
    Serve(Reply::Ok(PaddedSuccessAnswer(kAnswerLimit)));
    CreateUpdateSession({kHostA});
    const CheckOutcome outcome = RunCheck();
    EXPECT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.answer.GetLength(), static_cast<int>(kAnswerLimit));
}

TEST_F(UpdateCheckTest, AnswerBeyondTheLimitFailsTheCheck)
{
    Serve(Reply::Ok(PaddedSuccessAnswer(kAnswerLimit + 1)));
    CreateUpdateSession({kHostA});
    // Beyond the limit the answer is dropped, so even answered stays 0, as if no answer came.
    ExpectFailedWithOutValuesUntouched(RunCheck());
}

TEST_F(PostUpdateCheckTest, AnswerBeyondTheLimitLeavesTheTextUnchanged)
{
    // PatternBody has the server produce the 16 MiB + 1 bytes, so they need not be sent in the
    // script.
    Serve(Reply::Ok("").PatternBody(kAnswerLimit + 1));
    CString answer("kept");
    int isXml = 0;
    // The overflow gives -1 rather than 0, and nothing is appended to 'kept'.
    EXPECT_EQ(Post(answer, isXml), -1);
    EXPECT_STREQ(answer, "kept");
}

}  // namespace
