#include "app/QuillarioUpdateApp.h"

#include <stdlib.h>

#include "app/CommandLine.h"
#include "dialog/win32/QuillarioUpdateDlg.h"
#include "framework/RunLog.h"
#include "host/win32/ProcessControl.h"
#include "res/resource.h"

CQuillarioUpdateApp theApp;

BOOL CQuillarioUpdateApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinAppEx::InitInstance();

    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    SetRegistryKey("QUILLARIO");

    const CommandLine arguments = ReadCommandLine(__argc, __argv);
    CQuillarioUpdateDlg dialog;
    dialog.m_strProduct = arguments.product;
    dialog.m_strProgram = arguments.program;
    m_pMainWnd = &dialog;
    dialog.m_bRelaunched = arguments.relaunched ? TRUE : FALSE;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    LogEvent("run end: %s \"%s\"", dialog.m_bSelfUpdate ? "nothing opened, self-update"
                                    : dialog.m_bRestartWindows ? "Windows restarts, not opened"
                                    : "opening", dialog.m_strProgram.GetString());

    // After a hand-over update.bat starts the updater again; after a failed
    // or cancelled self-update nothing is opened either.
    if (dialog.m_bSelfUpdate) return FALSE;
    if (dialog.m_bRestartWindows) {
        RestartWindows();
    } else {
        OpenWithShell(dialog.m_strProgram);
    }
    return FALSE;
}
