/*
 * Tests the parts of body transfer that need no network. These are parsing an announced length,
 * scaling 64-bit sizes to 32-bit message values, deciding whether a body is incomplete or
 * complete, and the read-write-progress loop that TransferBody drives through injected steps.
 * FakeTransfer supplies those steps: it serves a body in pieces capped by a scripted list of
 * limits and records each read's requested size, each progress total and all bytes written. The
 * loop tests pass a 4096-byte buffer and check the asks, the progress, the stored bytes and the
 * int result that DownloadResult derives from the outcome.
 */
#include "net/BodyTransfer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// One parse case: the header value (null allowed), whether a length counts as announced, and the
// 64-bit byte count expected.
struct LengthCase {
    const char* value;
    bool announced;
    std::uint64_t bytes;
};

class AnnouncedLengthTest : public testing::TestWithParam<LengthCase> {};

TEST_P(AnnouncedLengthTest, LeadingDecimalDigitsIn64Bits)
{
    const AnnouncedLength length = ParseAnnouncedLength(GetParam().value);
    const char* shown = GetParam().value ? GetParam().value : "(null)";
    EXPECT_EQ(length.announced, GetParam().announced) << shown;
    EXPECT_EQ(length.bytes, GetParam().bytes) << shown;
}

// Leading blanks are skipped and parsing stops at the first non-digit, so "12abc" gives 12. No
// digit, a sign, an empty value or null means nothing is announced. Digits beyond 64 bits saturate
// at UINT64_MAX instead of wrapping.
INSTANTIATE_TEST_SUITE_P(Cases, AnnouncedLengthTest, testing::Values(
    LengthCase{"1234", true, 1234},
    LengthCase{"0", true, 0},
    LengthCase{"  42", true, 42},
    LengthCase{"12abc", true, 12},
    LengthCase{"abc", false, 0},
    LengthCase{"", false, 0},
    LengthCase{nullptr, false, 0},
    LengthCase{"-5", false, 0},
    LengthCase{"4294967295", true, UINT32_MAX},
    LengthCase{"4294967297", true, 4294967297u},
    LengthCase{"18446744073709551615", true, UINT64_MAX},
    LengthCase{"99999999999999999999999", true, UINT64_MAX}));

// Announced length and bytes so far, as the dialog's 32-bit parameters see them.
TEST(MessageSizeTest, SizesBeyond32BitsKeepTheirShareOfTheAnnouncedLength)
{
    // Each row holds an announced length and a received count, then the two 32-bit values expected
    // after both are shifted by the same amount, chosen from the announced length alone.
    const struct {
        std::uint64_t announced;
        std::uint64_t received;
        std::uint32_t announcedSent;
        std::uint32_t receivedSent;
    } cases[] = {
        {0, 5000, 0, 5000},
        {100000, 40000, 100000, 40000},
        {UINT32_MAX, 3'000'000'000u, UINT32_MAX, 3'000'000'000u},
        {0x100000000u, 0x80000000u, 0x80000000u, 0x40000000u},
        {0x100000001u, 0x100000001u, 0x80000000u, 0x80000000u},
        {UINT64_MAX, UINT64_MAX / 2, UINT32_MAX, UINT32_MAX / 2},
        {0, 0x100000000u, 0, UINT32_MAX},
        {100, 0x200000000u, 100, UINT32_MAX},
    };
    // For 0x100000000 announced the shift is 1, so the announced length becomes 0x80000000 and a
    // received 0x80000000 becomes 0x40000000, which keeps the half-way ratio. A received count
    // still too wide after the shift is clamped to UINT32_MAX, as in the last two rows.
    for (const auto& c : cases) {
        const unsigned shift = MessageSizeShift(c.announced);
        EXPECT_EQ(c.announcedSent, MessageSize(c.announced, shift)) << c.announced;
        EXPECT_EQ(c.receivedSent, MessageSize(c.received, shift)) << c.announced << " " << c.received;
    }
}

// Incomplete means a failed read, or an announced length (zero included) that differs from the
// bytes received in either direction. Without an announced length, a clean read is never
// incomplete.
TEST(BodyIncompleteTest, AFailedReadOrAMissedAnnouncedLength)
{
    BodyTransferOutcome outcome;
    outcome.received = 40000;
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{true, 100000}));
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{true, 30000}));
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{true, 0}));
    EXPECT_FALSE(IsBodyIncomplete(outcome, AnnouncedLength{true, 40000}));
    EXPECT_FALSE(IsBodyIncomplete(outcome, AnnouncedLength{false, 0}));
    outcome.received = 0x100000001u;
    // In 32 bits 0x100000001 would become 1 and match the announced 1, so the count must stay
    // 64-bit to be seen as different.
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{true, 1})) << "compared in 64 bits";
    // A dropped connection without a Content-Length: nothing to compare
    // with, but the failed read says the file is not whole.
    outcome.received = 40000;
    outcome.readFailed = true;
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{false, 0}));
    EXPECT_TRUE(IsBodyIncomplete(outcome, AnnouncedLength{true, 40000}));
}

// A body source that hands out pieces of at most the sizes listed, in order;
// an entry of -1 is a failed read. Records what each read saw.
class FakeTransfer {
public:
    FakeTransfer(std::string body, std::vector<long> pieceLimits)
        : m_body(std::move(body)), m_limits(std::move(pieceLimits)) {}

    // The steps capture this object, so the fake must outlive the transfer. With failSecondWrite
    // set, the second write reports failure after its data has already been recorded.
    BodyTransferSteps Steps(bool failSecondWrite = false)
    {
        BodyTransferSteps steps;
        steps.read = [this](char* buffer, std::size_t maxBytes, std::size_t& received) {
            asks.push_back(maxBytes);
            // Scans all 4096 bytes, not just maxBytes, so that bytes left over from an earlier
            // read are caught.
            for (std::size_t i = 0; i < bufferSize; ++i) {
                if (buffer[i] != 0) dirtyBufferSeen = true;
            }
            // Reads beyond the scripted list are uncapped. A negative limit fails the read without
            // setting received.
            const long limit = m_reads < m_limits.size() ? m_limits[m_reads] : LONG_MAX;
            ++m_reads;
            if (limit < 0) return false;
            // Delivers the smallest of the ask, the scripted limit and what is left of the body;
            // once the body is used up this is zero.
            received = std::min({maxBytes, static_cast<std::size_t>(limit), m_body.size() - m_offset});
            m_body.copy(buffer, received, m_offset);
            m_offset += received;
            return true;
        };
        steps.write = [this, failSecondWrite](const char* data, std::size_t length) {
            written.append(data, length);
            // m_writes only counts when failSecondWrite is set, so without it every write
            // succeeds.
            return !(failSecondWrite && ++m_writes == 2);
        };
        steps.progress = [this](std::uint64_t total) { progress.push_back(total); };
        return steps;
    }

    static constexpr std::size_t bufferSize = 4096;
    std::vector<std::size_t> asks;
    std::vector<std::uint64_t> progress;
    std::string written;
    bool dirtyBufferSeen = false;

private:
    std::string m_body;
    std::vector<long> m_limits;
    std::size_t m_offset = 0;
    std::size_t m_reads = 0;
    int m_writes = 0;
};

// Bytes cycle through 0..250, so the body holds zero bytes and any shifted or lost piece changes
// the result.
std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

TEST(BodyTransferTest, BodyOf4096BytesTakesTwoReadsOfAtMost4095)
{
    FakeTransfer fake(Pattern(4096), {});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps());
    // Three asks of 4095 each, one less than the buffer: 4095 bytes, then 1, then an empty read
    // that ends the loop without a progress report.
    EXPECT_THAT(fake.asks, ElementsAre(4095u, 4095u, 4095u));
    EXPECT_THAT(fake.progress, ElementsAre(4095u, 4096u));
    EXPECT_EQ(fake.written, Pattern(4096));
    EXPECT_FALSE(fake.dirtyBufferSeen) << "the buffer is cleared before each read";
    EXPECT_EQ(DownloadResult(outcome), 4096);
    EXPECT_TRUE(IsDownloadComplete(outcome, 4096));
}

TEST(BodyTransferTest, PiecesArriveAsTheSourceDeliversThem)
{
    FakeTransfer fake(Pattern(1000), {10, 300, 1});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps());
    // Progress is cumulative: 10, then 10+300, then +1, after which the uncapped fourth read takes
    // the remaining 689 bytes to reach 1000.
    EXPECT_THAT(fake.progress, ElementsAre(10u, 310u, 311u, 1000u));
    EXPECT_EQ(fake.written, Pattern(1000));
    EXPECT_EQ(DownloadResult(outcome), 1000);
    EXPECT_FALSE(IsDownloadComplete(outcome, 0)) << "nothing announced, so never complete";
}

TEST(BodyTransferTest, FailedReadEndsTheBodyWithWhatArrived)
{
    FakeTransfer fake(Pattern(1000), {100, -1, 100});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps());
    // The failed second read stops the loop, so the third scripted limit is never used and only
    // the first 100 bytes count.
    EXPECT_EQ(fake.asks.size(), 2u);
    EXPECT_THAT(fake.progress, ElementsAre(100u));
    EXPECT_EQ(DownloadResult(outcome), 100);
    EXPECT_TRUE(outcome.readFailed);
    EXPECT_FALSE(IsDownloadComplete(outcome, 1000));
    EXPECT_FALSE(IsDownloadComplete(outcome, 100)) << "a failed read is no end of the body";
}

TEST(BodyTransferTest, ReadOfNothingEndsTheLoopEvenIfMoreWouldFollow)
{
    FakeTransfer fake(Pattern(1000), {100, 0, 100});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps());
    // A read that succeeds with zero bytes is taken as the end of the body, so the other 900 bytes
    // are never asked for, and the 100 received match an announced 100.
    EXPECT_EQ(fake.asks.size(), 2u);
    EXPECT_EQ(DownloadResult(outcome), 100);
    EXPECT_FALSE(outcome.readFailed);
    EXPECT_TRUE(IsDownloadComplete(outcome, 100));
}

TEST(BodyTransferTest, EmptyBodyGivesResultZeroAndIsCompleteWhenZeroWasAnnounced)
{
    FakeTransfer fake("", {});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps());
    EXPECT_TRUE(fake.progress.empty());
    EXPECT_EQ(DownloadResult(outcome), 0);
    // Zero announced and zero received is complete, even though DownloadResult reports 0.
    EXPECT_TRUE(IsDownloadComplete(outcome, 0));
}

TEST(BodyTransferTest, FailedWriteFailsTheDownloadAfterReportingThatPiece)
{
    FakeTransfer fake(Pattern(1000), {100, 100, 100});
    char buffer[FakeTransfer::bufferSize];
    const BodyTransferOutcome outcome = TransferBody(buffer, sizeof buffer, fake.Steps(/*failSecondWrite=*/true));
    // The second piece is still reported at 200 before the failed write ends the loop, and the
    // result drops to 0 although bytes were written.
    EXPECT_THAT(fake.progress, ElementsAre(100u, 200u));
    EXPECT_EQ(fake.asks.size(), 2u) << "nothing more is read after a failed write";
    EXPECT_EQ(DownloadResult(outcome), 0);
    EXPECT_FALSE(IsDownloadComplete(outcome, 200));
}

TEST(BodyTransferTest, ResultSaturatesBeyondTheIntRange)
{
    BodyTransferOutcome huge;
    huge.received = 3'000'000'000u;
    // 3,000,000,000 exceeds INT_MAX, so the int result is clamped while completeness still
    // compares the full count.
    EXPECT_EQ(DownloadResult(huge), INT_MAX);
    EXPECT_TRUE(IsDownloadComplete(huge, 3'000'000'000u));
}

}  // namespace
