/*
 * Runs the thread's waiting messages through the application's own pump, then calls OnIdle with a
 * rising count until it asks for no more.
 */
#include "engine/win32/PumpMessages.h"

#include "framework/win32/WinApp.h"

BOOL PumpMessages()
{
    CWinAppEx* app = AfxGetApp();
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (!app->PumpMessage()) {
            ::PostQuitMessage(0);
            return FALSE;
        }
    }
    for (LONG count = 0; app->OnIdle(count); ++count) {
    }
    return TRUE;
}
