// The wire tests talk to the scripted server over Windows Sockets, started
// here as the application does at its start.
#include "framework/win32/WinApp.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!AfxSocketInit()) return 2;
    return RUN_ALL_TESTS();
}
