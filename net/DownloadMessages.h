// The three messages a download sends to the window that follows it. Their
// values are fixed: the dialog's message table uses the same numbers.
#pragma once

#include <cstdint>

enum DownloadMessage : unsigned int {
    UM_DOWNLOAD_SIZE = 0x0D06,      // wParam, lParam: announced size (a MessageCount), 0 when unknown
    UM_DOWNLOAD_PROGRESS = 0x0D07,  // wParam, lParam: bytes received so far (a MessageCount)
    UM_STEP_DONE = 0x0D12,          // wParam: 1 when complete; lParam: download result
};

// A byte count in a message's two parameters: the high 32 bits in wParam,
// the low 32 bits in lParam. The parameters of the 32-bit build hold 32 bits
// each, so a count of 4 GiB or more arrives whole in both builds.
struct MessageCount {
    std::uint32_t high;
    std::uint32_t low;
};

constexpr MessageCount SplitCount(std::uint64_t count)
{
    return MessageCount{static_cast<std::uint32_t>(count >> 32), static_cast<std::uint32_t>(count)};
}

// wParam and lParam as the receiver gets them (only their low 32 bits count).
constexpr std::uint64_t JoinCount(std::uintptr_t wParam, std::uintptr_t lParam)
{
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(wParam)) << 32) |
           static_cast<std::uint32_t>(lParam);
}
