// CQuillarioUpdateApp: prepares the process, runs the update dialog and
// decides what happens after it has closed.
#pragma once

#include "framework/win32/WinApp.h"

class CQuillarioUpdateApp : public CWinAppEx {
public:
    BOOL InitInstance() override;
};
