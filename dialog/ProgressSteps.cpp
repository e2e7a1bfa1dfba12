/*
 * Turns step counts and download bytes into progress-bar positions, each clamped to 0..INT_MAX
 * through 64-bit arithmetic. Every step owns a hundred units from a base that NextStepBase
 * advances, and DownloadPosition places a download's progress inside that hundred.
 */
#include "dialog/ProgressSteps.h"

#include <algorithm>
#include <climits>

namespace {

const int kUnitsPerStep = 100;
const int kUnitsAtEnd = 10;

int ClampToInt(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, INT_MAX)); }

}  // namespace

int ProgressRangeUpper(int stepCount)
{
    return ClampToInt(static_cast<long long>(stepCount) * kUnitsPerStep + kUnitsAtEnd);
}

int DownloadPosition(int stepBase, int current, std::uint64_t received, std::uint32_t announced)
{
    const long long stepEnd = static_cast<long long>(stepBase) + kUnitsPerStep;
    // With no announced size the bar creeps one unit per piece. For example, base 200 with the bar
    // at 250 gives 251, and it never goes past 300.
    if (announced == 0) return ClampToInt(std::min<long long>(static_cast<long long>(current) + 1, stepEnd));
    // At most 100 x (2^32 - 1): no overflow in 64 bits.
    const std::uint64_t share = std::min<std::uint64_t>(received, announced) * kUnitsPerStep / announced;
    return ClampToInt(stepBase + static_cast<long long>(share));
}

int NextStepBase(int stepBase) { return ClampToInt(static_cast<long long>(stepBase) + kUnitsPerStep); }
