/*
 * Centres a window on a reference rectangle one axis at a time, then moves it inside the work
 * area.
 */
#include "framework/CentredPosition.h"

namespace {

// One axis: centred on [refStart, refEnd), then kept within [areaStart, areaEnd).
long CentredStart(long size, long refStart, long refEnd, long areaStart, long areaEnd)
{
    // Example: size 200 on [700, 1100) in area [0, 800) starts at 800, and the right-edge check
    // moves it to 600.
    long start = refStart + (refEnd - refStart - size) / 2;
    if (start + size > areaEnd) start = areaEnd - size;
    // Applied last, so a window larger than the area starts at areaStart and its far edge runs
    // past areaEnd.
    if (start < areaStart) start = areaStart;
    return start;
}

}  // namespace

ScreenPoint CentredPosition(long width, long height, const ScreenRect& reference, const ScreenRect& workArea)
{
    return ScreenPoint{
        CentredStart(width, reference.left, reference.right, workArea.left, workArea.right),
        CentredStart(height, reference.top, reference.bottom, workArea.top, workArea.bottom),
    };
}
