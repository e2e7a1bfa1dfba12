// The progress bar's arithmetic: a hundred units per counted entry, ten more
// for the end. Each download fills its own hundred.
#pragma once

#include <cstdint>

// stepCount x 100 + 10, computed in 64 bits and kept within int: an absurd
// answer must not wrap the range into a negative number.
int ProgressRangeUpper(int stepCount);

// Where the bar stands after a piece of a download whose hundred starts at
// stepBase: stepBase plus the received share of the announced size, 0 to
// 100 however many bytes arrive. Without an announced size it moves one unit
// per piece from current, but never past the end of its hundred.
int DownloadPosition(int stepBase, int current, std::uint64_t received, std::uint32_t announced);

// The start of the next hundred once a step is done.
int NextStepBase(int stepBase);
