#include "app/QuillarioUpdateApp.h"

#include <stdlib.h>

#include "app/CommandLine.h"
#include "dialog/win32/QuillarioUpdateDlg.h"
#include "framework/RunLog.h"
#include "host/win32/HostProbes.h"
#include "host/win32/ProcessControl.h"
#include "host/win32/UpdaterInstance.h"
#include "res/resource.h"

CQuillarioUpdateApp theApp;

namespace {

// How long an updater relaunched by its batch waits for the old one to end.
const DWORD kRelaunchWaitMs = 30000;

}  // namespace

BOOL CQuillarioUpdateApp::InitInstance()
{
    // The common controls take the record by its size, 8 bytes in both builds.
    static_assert(sizeof(INITCOMMONCONTROLSEX) == 8, "INITCOMMONCONTROLSEX is two DWORDs");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&controls);
    CWinAppEx::InitInstance();
    const CommandLine arguments = ReadCommandLine(__argc, __argv);

    // The product and its add-in may each start an updater for the same
    // folder: the second one shows nothing and opens the product, as a run
    // with nothing to do would.
    const UpdaterInstanceLock instance(GetProgramFolder(), arguments.relaunched ? kRelaunchWaitMs : 0);
    if (instance.HeldElsewhere()) {
        OpenWithShell(arguments.program);
        return FALSE;
    }

    if (!AfxSocketInit()) {
        AfxMessageBox(IDP_SOCKETS_INIT_FAILED, MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    SetRegistryKey("QUILLARIO");

    CQuillarioUpdateDlg dialog;
    dialog.m_strProduct = arguments.product;
    dialog.m_strProgram = arguments.program;
    m_pMainWnd = &dialog;
    dialog.m_bRelaunched = arguments.relaunched ? TRUE : FALSE;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    LogEvent("run end: %s \"%s\"", dialog.m_bRestartWindows ? "Windows restarts, not opened"
                                    : dialog.m_bSelfUpdate ? "nothing opened, self-update"
                                    : "opening", dialog.m_strProgram.GetString());

    // A restart the user agreed to comes first: a self-update that had to
    // leave its own replacement for the next start asks for it too. After a
    // hand-over update.bat starts the updater again; after a failed or
    // cancelled self-update nothing is opened either.
    if (dialog.m_bRestartWindows) {
        RestartWindows();
    } else if (!dialog.m_bSelfUpdate) {
        OpenWithShell(dialog.m_strProgram);
    }
    return FALSE;
}
