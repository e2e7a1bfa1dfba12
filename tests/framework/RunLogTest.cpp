#include "framework/RunLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const LogStamp kStamp{2026, 3, 2, 9, 5, 7, 42};

std::string Line(const std::string& message) { return FormatLogLine(kStamp, 1234, message); }

// Collects what LogEvent hands over; set for one test at a time.
class CapturedLog : public RunLogSink {
public:
    CapturedLog() { SetRunLogSink(this); }
    ~CapturedLog() { SetRunLogSink(nullptr); }
    void Append(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

}  // namespace

TEST(RunLogLine, CarriesLocalTimeProcessAndMessage)
{
    EXPECT_EQ("2026-03-02 09:05:07.042 [1234] run start\r\n", Line("run start"));
}

TEST(RunLogLine, OutsideTextCannotEndOrStartALine)
{
    // A server's MSG that tries to forge a run start of its own.
    const std::string forged = "ok\r\n2026-03-02 09:05:08.000 [1] run start\rX\nY\tZ\x1f\x7f";
    const std::string message = SanitizeLogMessage(forged);
    EXPECT_EQ(std::string::npos, message.find_first_of("\r\n"));
    EXPECT_EQ("ok  2026-03-02 09:05:08.000 [1] run start X Y Z  ", message);
    const std::string log = Line("run start a") + Line("check: MSG \"" + message + "\"");
    EXPECT_EQ(log, LastRunLines(log)) << "the forged start is inside a line, not one";
}

TEST(RunLogLine, KeepsCodePage949BytesAndCutsLongMessagesOnACharacterBoundary)
{
    const std::string hangul = "\xb4\xd9\xbf\xee";  // two characters in code page 949
    EXPECT_EQ(hangul, SanitizeLogMessage(hangul));

    // One ASCII byte first, so a cut by bytes alone would split a character.
    std::string longMessage = "a";
    while (longMessage.size() < 3 * kLogMessageLimit) longMessage += hangul;
    const std::string cut = SanitizeLogMessage(longMessage);
    ASSERT_LE(cut.size(), kLogMessageLimit);
    ASSERT_GE(cut.size(), kLogMessageLimit - 4);
    EXPECT_EQ("...", cut.substr(cut.size() - 3));
    const std::string kept = cut.substr(1, cut.size() - 4);
    EXPECT_EQ(0u, kept.size() % 2) << "a lead byte without its trail byte";
    EXPECT_EQ(longMessage.substr(1, kept.size()), kept);
}

TEST(RunLogEvent, FormatsSanitisesAndCutsBeforeTheSink)
{
    CapturedLog log;
    LogEvent("download %s: HTTP status %d", "/files/a\r\nb", 404);
    LogEvent("%s", std::string(5 * kLogMessageLimit, 'x').c_str());
    ASSERT_EQ(2u, log.messages.size());
    EXPECT_EQ("download /files/a  b: HTTP status 404", log.messages[0]);
    EXPECT_EQ(kLogMessageLimit, log.messages[1].size());
}

TEST(RunLogEvent, WithoutASinkNothingHappens)
{
    LogEvent("nobody listens %d", 1);
}

// A sink that notices when a second append begins before the first ended,
// as a file write would interleave.
class OverlapNoticingLog : public RunLogSink {
public:
    OverlapNoticingLog() { SetRunLogSink(this); }
    ~OverlapNoticingLog() { SetRunLogSink(nullptr); }
    void Append(const std::string&) override
    {
        if (m_inside.exchange(true)) overlaps.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        m_inside.store(false);
        appended.fetch_add(1);
    }
    std::atomic<int> overlaps{0};
    std::atomic<int> appended{0};

private:
    std::atomic<bool> m_inside{false};
};

TEST(RunLogEvent, AppendsOfTwoThreadsNeverOverlap)
{
    OverlapNoticingLog log;
    auto writer = [] {
        for (int i = 0; i < 400; ++i) LogEvent("line %d", i);
    };
    std::thread worker(writer);
    writer();
    worker.join();
    EXPECT_EQ(800, log.appended.load());
    EXPECT_EQ(0, log.overlaps.load());
}

TEST(RunLogLastRun, StartsAtTheLastRunStartLine)
{
    const std::string first = Line("run start QuillarioUpdate 1.4.2.1") + Line("download /a: HTTP status 404");
    const std::string second = Line("run start QuillarioUpdate 1.4.2.2") + Line("run end: opening");
    EXPECT_EQ(second, LastRunLines(first + second));
    // A message that merely begins like the start word is no start.
    const std::string notAStart = Line("run started elsewhere");
    EXPECT_EQ(second + notAStart, LastRunLines(first + second + notAStart));
    // Its start cut away: everything there is.
    const std::string headless = Line("download /a: HTTP status 200");
    EXPECT_EQ(headless, LastRunLines(headless));
    EXPECT_EQ("", LastRunLines(""));
}

TEST(RunLogBound, CutsOnlyPastTheLimitAndKeepsTheLaterHalf)
{
    struct Case {
        std::uint64_t size;
        bool needed;
        std::uint64_t readFrom;
    };
    const Case cases[] = {
        {0, false, 0},
        {kRunLogLimit, false, 0},
        {kRunLogLimit + 1, true, kRunLogLimit + 1 - (kRunLogLimit + 1) / 2 - 1},
        {300 * 1024, true, 150 * 1024 - 1},
        // Far past the bound (written by something else): no more than the bound stays.
        {10 * kRunLogLimit, true, 9 * kRunLogLimit - 1},
    };
    for (const Case& c : cases) {
        const LogTrimPlan plan = PlanLogTrim(c.size);
        EXPECT_EQ(c.needed, plan.needed) << c.size;
        EXPECT_EQ(c.readFrom, plan.readFrom) << c.size;
    }
}

TEST(RunLogBound, KeptPartBeginsAtALineStart)
{
    // Read from the middle of a line: that line's rest goes.
    EXPECT_EQ(Line("b") + Line("c"), KeptLogLines("rest of a\r\n" + Line("b") + Line("c")));
    // The byte before the kept half ends a line: the next line stays whole.
    EXPECT_EQ(Line("b"), KeptLogLines("\n" + Line("b")));
    // No line end at all: nothing stays rather than half a line.
    EXPECT_EQ("", KeptLogLines("half a line"));
}
