// The program's entry point: hands control to the application object.
#include <windows.h>

#include "framework/win32/WinApp.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    CWinAppEx* app = AfxGetApp();
    UINT exitCode = 1;
    if (app != nullptr) {
        try {
            app->InitInstance();
            exitCode = 0;
        } catch (...) {
            // Nothing may unwind into the C runtime's start-up frames.
        }
    }
    // A worker may still be blocked in a stalled download with its own
    // references; the process ends here, before any static object could be
    // destroyed under it.
    ::ExitProcess(exitCode);
}
