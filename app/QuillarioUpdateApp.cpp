#include "app/QuillarioUpdateApp.h"

#include "dialog/QuillarioUpdateDlg.h"
#include "res/resource.h"

CQuillarioUpdateApp theApp;

BOOL CQuillarioUpdateApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);

    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    SetRegistryKey("QUILLARIO");

    CQuillarioUpdateDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
