// The worker under Wine talks to the scripted server over Windows Sockets
// and pumps messages through the application object, as in the program.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include "framework/win32/WinApp.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    CWinAppEx app;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    if (!::InitCommonControlsEx(&controls) || !AfxSocketInit()) return 2;
    return RUN_ALL_TESTS();
}
