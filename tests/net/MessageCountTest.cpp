#include <gtest/gtest.h>

#include <cstdint>

#include "net/DownloadMessages.h"

namespace {

// What the dialog receives in the 32-bit build: WPARAM is an unsigned and
// LPARAM a signed 32-bit number, widened here as the 64-bit build's
// parameters would be.
std::uint64_t Through32BitParameters(std::uint64_t count)
{
    const MessageCount halves = SplitCount(count);
    const auto wParam = static_cast<std::uint32_t>(halves.high);
    const auto lParam = static_cast<std::int32_t>(halves.low);
    return JoinCount(wParam, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(lParam)));
}

class MessageCountEdges : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(MessageCountEdges, ArrivesWholeThroughEitherBuildsParameters)
{
    const std::uint64_t count = GetParam();
    EXPECT_EQ(count, Through32BitParameters(count));
    const MessageCount halves = SplitCount(count);
    EXPECT_EQ(count, JoinCount(halves.high, halves.low));
}

INSTANTIATE_TEST_SUITE_P(Edges, MessageCountEdges, ::testing::Values(
    0ull, 1ull, 0x7FFFFFFFull, 0x80000000ull, 0xFFFFFFFFull, 0x100000000ull, 0x100000001ull,
    0x1234567880000000ull, 0xFFFFFFFFFFFFFFFFull));

TEST(MessageCount, SmallCountsLeaveWParamZero)
{
    // Counts below 4 GiB read as before: wParam 0, the count in lParam.
    EXPECT_EQ(0u, SplitCount(5000).high);
    EXPECT_EQ(5000u, SplitCount(5000).low);
}

}  // namespace
