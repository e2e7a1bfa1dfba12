// Drives the program's dialog from another process: find it, read it, take
// a picture of the screen. Used by the UI tests and the end-to-end driver.
#pragma once

#include <windows.h>

#include <string>

// How long any wait for the program's windows may last.
const DWORD kDialogWaitMs = 30000;

std::string WindowText(HWND window);
std::string ClassName(HWND window);

// Polls for a visible top-level dialog with this caption until it appears,
// the process ends, or kDialogWaitMs pass; null when it did not appear.
HWND WaitForDialog(const char* caption, HANDLE process);

// Returns once the dialog has handled every message sent before, so what it
// paints is on the screen.
void WaitUntilPainted(HWND dialog);

// Saves the whole screen as a PNG file.
bool SaveScreenshot(const std::string& path);
