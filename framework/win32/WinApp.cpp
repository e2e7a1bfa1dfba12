#include "framework/win32/WinApp.h"

#include <winsock2.h>

#include <string>

namespace {

CWinAppEx* g_app = nullptr;

// Name of the program file without folder and extension.
CString ProgramBaseName()
{
    char path[MAX_PATH] = {};
    DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string name(path, length < MAX_PATH ? length : 0);
    std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return CString(std::move(name));
}

struct SocketsStarted {
    ~SocketsStarted() { ::WSACleanup(); }
};

}  // namespace

CWinAppEx::CWinAppEx() : m_strAppName(ProgramBaseName()) { g_app = this; }

CWinAppEx::~CWinAppEx()
{
    if (g_app == this) g_app = nullptr;
}

BOOL CWinAppEx::PumpMessage()
{
    MSG msg;
    if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) return FALSE;
    // Dialog keys (Esc, Enter, Tab) go to the main dialog, as its own modal
    // loop would send them, also while a handler pumps messages.
    HWND dialog = m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr;
    if (dialog != nullptr && ::IsDialogMessageA(dialog, &msg)) return TRUE;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return TRUE;
}

CWinAppEx* AfxGetApp() { return g_app; }

BOOL AfxSocketInit()
{
    WSADATA data;
    if (::WSAStartup(MAKEWORD(1, 1), &data) != 0) return FALSE;
    static SocketsStarted started;
    return TRUE;
}

int AfxMessageBox(UINT stringId, UINT type)
{
    char text[1024] = {};
    ::LoadStringA(::GetModuleHandleA(nullptr), stringId, text, sizeof text);
    HWND owner = g_app && g_app->m_pMainWnd ? g_app->m_pMainWnd->GetSafeHwnd() : nullptr;
    return ::MessageBoxA(owner, text, g_app ? g_app->GetAppName().GetString() : "", type);
}
