// Counts the bytes allocated through operator new (CXML's containers), so
// the benchmark can show the peak memory of a parse.
#pragma once

#include <cstddef>

void ResetHeapPeak();
std::size_t HeapPeakSinceReset();
