#include "app/QuillarioUpdateApp.h"

#include <stdlib.h>

#include "app/CommandLine.h"
#include "dialog/win32/QuillarioUpdateDlg.h"
#include "host/win32/ProcessControl.h"
#include "res/resource.h"

CQuillarioUpdateApp theApp;

BOOL CQuillarioUpdateApp::InitInstance()
{
    // The common controls take the record by its size, 8 bytes in both builds.
    static_assert(sizeof(INITCOMMONCONTROLSEX) == 8, "INITCOMMONCONTROLSEX is two DWORDs");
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
