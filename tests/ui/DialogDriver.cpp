/*
 * Helpers for driving another process's dialog with Win32 calls. They read a window's text and
 * class into fixed buffers, poll for a visible top-level dialog by caption while watching the
 * process handle, and make the dialog repaint between two blocking round trips to its thread. They
 * also copy the primary screen into a 24-bit DIB, reorder its rows to packed RGB and hand them to
 * WritePng. Both waits are capped by kDialogWaitMs.
 */
#include "DialogDriver.h"

#include <cstdint>
#include <vector>

#include "PngWriter.h"
#include "framework/win32/ScopedHandle.h"

std::string WindowText(HWND window)
{
    // Text longer than 511 characters is cut off; if the call fails, the zeroed buffer gives an
    // empty string.
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassName(HWND window)
{
    // Class names longer than 127 characters are cut off, and a failed call gives an empty string.
    char name[128] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

HWND WaitForDialog(const char* caption, HANDLE process)
{
    DWORD start = ::GetTickCount();
    // Unsigned DWORD subtraction keeps the elapsed time right even when the tick counter wraps
    // between reads.
    while (::GetTickCount() - start < kDialogWaitMs) {
        // "#32770" is the system dialog class, so only top-level standard dialogs with exactly
        // this caption are found.
        HWND dialog = ::FindWindowA("#32770", caption);
        if (dialog && ::IsWindowVisible(dialog)) return dialog;
        // The 50 ms wait on the process is also the poll interval, and it ends the search early
        // once the process has exited.
        if (::WaitForSingleObject(process, 50) == WAIT_OBJECT_0) return nullptr;
    }
    return nullptr;
}

void WaitUntilPainted(HWND dialog)
{
    // Each WM_NULL returns only after the dialog's thread has answered it. The repaint is
    // therefore requested after earlier messages are handled, and it is done by the time the
    // second reply comes back.
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, kDialogWaitMs, &ignored);
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_BLOCK, kDialogWaitMs, &ignored);
}

bool SaveScreenshot(const std::string& path)
{
    // The screen DC is released right after the copy; the memory DC and the bitmap are freed by
    // their scoped wrappers.
    HDC screen = ::GetDC(nullptr);
    // Only the primary monitor is captured, starting at its origin.
    const int width = ::GetSystemMetrics(SM_CXSCREEN);
    const int height = ::GetSystemMetrics(SM_CYSCREEN);
    ScopedMemoryDc memory(::CreateCompatibleDC(screen));
    ScopedGdiObject bitmap(::CreateCompatibleBitmap(screen, width, height));
    // The old object is selected back before GetDIBits, because a bitmap must not be selected into
    // a DC while GetDIBits reads it.
    HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    ::BitBlt(memory.Get(), 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::SelectObject(memory.Get(), old);
    ::ReleaseDC(nullptr, screen);

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // DIB rows are padded to four bytes: a width of 1366 gives 4098 bytes, which rounds up to a
    // stride of 4100.
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bgr(static_cast<size_t>(stride) * height);
    int rows = ::GetDIBits(memory.Get(), static_cast<HBITMAP>(bitmap.Get()), 0, height, bgr.data(), &info,
                           DIB_RGB_COLORS);
    // A partial copy counts as failure, and nothing is written.
    if (rows != height) return false;

    // The rows are packed without padding, because WritePng requires exactly width * 3 bytes per
    // row.
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* from = &bgr[static_cast<size_t>(y) * stride + x * 3];
            std::uint8_t* to = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // The DIB stores each pixel as blue, green, red, so the bytes are swapped into red,
            // green, blue.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return WritePng(path, width, height, rgb);
}
