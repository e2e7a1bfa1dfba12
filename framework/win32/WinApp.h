// CWinAppEx: the process's application object. The framework's WinMain calls
// InitInstance on the single instance; a FALSE result ends the process.
#pragma once

#include <windows.h>

#include "framework/Text.h"
#include "framework/win32/Wnd.h"

class CWinAppEx {
public:
    CWinAppEx();
    virtual ~CWinAppEx();
    CWinAppEx(const CWinAppEx&) = delete;
    CWinAppEx& operator=(const CWinAppEx&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    // Retrieves and dispatches one message; FALSE when it was WM_QUIT.
    virtual BOOL PumpMessage();
    // Idle processing; nonzero asks for another call with the next count.
    virtual BOOL OnIdle(LONG /*count*/) { return FALSE; }

    void SetRegistryKey(const char* key) { m_strRegistryKey = key; }
    const CString& GetAppName() const { return m_strAppName; }

    CWnd* m_pMainWnd = nullptr;

private:
    CString m_strAppName;
    CString m_strRegistryKey;
};

CWinAppEx* AfxGetApp();

// Starts Windows Sockets 1.1 for the process; it is cleaned up at exit.
BOOL AfxSocketInit();

// A message box with the application's name as title, text from the string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
