/*
 * Replaces global operator new and delete with versions that place each block's size in a header
 * just before the returned pointer and keep a running total of live bytes and its peak.
 * ResetHeapPeak takes the live total as a baseline, so HeapPeakSinceReset reports only the peak
 * growth above it.
 */
#include "HeapCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front of it.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::size_t g_current = 0;
std::size_t g_peak = 0;
std::size_t g_base = 0;

void* Allocate(std::size_t size)
{
    // The header is alignof(max_align_t) bytes, so the pointer returned after it keeps malloc's
    // alignment.
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    g_current += size;
    if (g_current > g_peak) g_peak = g_current;
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer)
{
    if (pointer == nullptr) return;
    // Steps back over the header to read the size recorded by Allocate.
    void* block = static_cast<char*>(pointer) - kHeader;
    g_current -= *static_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

// Example: 1000 bytes live at reset, growth to 5000, then freeing down to 1200 gives a peak since
// reset of 4000.
void ResetHeapPeak() { g_base = g_peak = g_current; }
std::size_t HeapPeakSinceReset() { return g_peak - g_base; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
// The size passed to sized delete is ignored; the header's size is used instead.
void operator delete(void* pointer, std::size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Release(pointer); }
