// Where a dialog goes when it is centred: on its owner, or on the screen's
// work area when it has none, and never partly off that work area when it
// fits.
#pragma once

struct ScreenRect {
    long left;
    long top;
    long right;
    long bottom;
};

struct ScreenPoint {
    long x;
    long y;
};

// The top-left corner that centres a window of the given size on
// `reference`, moved inside `workArea` where the window fits; a window
// larger than the work area keeps its caption on the screen (top-left
// aligned to the work area).
ScreenPoint CentredPosition(long width, long height, const ScreenRect& reference, const ScreenRect& workArea);
