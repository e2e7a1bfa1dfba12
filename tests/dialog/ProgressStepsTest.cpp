// The progress bar's arithmetic, including the sizes where a 32-bit product
// would overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "dialog/ProgressSteps.h"

TEST(ProgressRange, HundredPerStepAndTenAtTheEnd)
{
    // Each step gets 100 units and 10 more follow: 3 steps give 3*100+10 = 310.
    EXPECT_EQ(10, ProgressRangeUpper(0));
    EXPECT_EQ(310, ProgressRangeUpper(3));
    // 30 million entries would wrap a 32-bit product into a negative range.
    EXPECT_EQ(INT_MAX, ProgressRangeUpper(30000000));
    EXPECT_EQ(INT_MAX, ProgressRangeUpper(INT_MAX));
}

// One call of DownloadPosition: the base of the step's hundred, the bar's current position, the
// bytes received so far and the announced size (0 when none), along with the position the call
// must return.
struct PositionCase {
    const char* what;
    int stepBase;
    int current;
    std::uint64_t received;
    std::uint32_t announced;
    int expected;
};

class DownloadPositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(DownloadPositionTest, StaysInItsHundred)
{
    const PositionCase& c = GetParam();
    EXPECT_EQ(c.expected, DownloadPosition(c.stepBase, c.current, c.received, c.announced)) << c.what;
}

const std::uint32_t kBig = 0xFFFFFFFFu;

// With a size, the result is base plus received*100/announced, rounded down and capped at 100. For
// example, 250 of 1000 from base 100 gives 125, even below the current 130, and kBig-1 of kBig
// gives 99. Without a size, the result is the current position plus one (304 gives 305), but never
// past base+100.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadPositionTest,
    testing::Values(PositionCase{"nothing yet", 0, 0, 0, 1000, 0},
                    PositionCase{"half of the first step", 0, 0, 500, 1000, 50},
                    PositionCase{"in the second hundred", 100, 130, 250, 1000, 125},
                    PositionCase{"complete", 200, 250, 1000, 1000, 300},
                    PositionCase{"more than announced stays at the end of its hundred", 0, 100, 5000, 1000, 100},
                    PositionCase{"again more after reaching 100%", 100, 200, 1001, 1000, 200},
                    PositionCase{"above 42,949,672 bytes the share still grows", 0, 0, 50000000, 100000000, 50},
                    PositionCase{"near 2^32: one byte short", 0, 0, kBig - 1, kBig, 99},
                    PositionCase{"near 2^32: complete", 0, 0, kBig, kBig, 100},
                    PositionCase{"received beyond 32 bits", 0, 0, 0x1FFFFFFFFull, kBig, 100},
                    PositionCase{"one byte of 2^32 - 1", 0, 0, 1, kBig, 0},
                    PositionCase{"no size: one unit per piece", 300, 304, 4095, 0, 305},
                    PositionCase{"no size: never past its hundred", 300, 400, 999999, 0, 400}));

TEST(NextStepBase, MovesToTheStartOfTheNextHundred)
{
    // The base moves up by 100 but stops at INT_MAX instead of wrapping, so INT_MAX-50 gives
    // INT_MAX.
    EXPECT_EQ(100, NextStepBase(0));
    EXPECT_EQ(300, NextStepBase(200));
    EXPECT_EQ(INT_MAX, NextStepBase(INT_MAX - 50));
}
