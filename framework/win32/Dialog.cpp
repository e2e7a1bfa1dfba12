#include "framework/win32/Dialog.h"

#include "framework/CentredPosition.h"

namespace {

// Messages whose result is the dialog procedure's own return value rather
// than DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT message)
{
    switch (message) {
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_VKEYTOITEM:
        return true;
    default:
        return false;
    }
}

ScreenRect ToScreenRect(const RECT& rect) { return ScreenRect{rect.left, rect.top, rect.right, rect.bottom}; }

// Centres the dialog on its owner when that is on the screen, otherwise on
// the work area of the owner's (or the dialog's) monitor.
void CentreOnOwner(HWND dialog)
{
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfoA(::MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    RECT reference = monitor.rcWork;
    if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &reference);
    RECT window{};
    ::GetWindowRect(dialog, &window);
    const ScreenPoint at = CentredPosition(window.right - window.left, window.bottom - window.top,
                                           ToScreenRect(reference), ToScreenRect(monitor.rcWork));
    ::SetWindowPos(dialog, nullptr, static_cast<int>(at.x), static_cast<int>(at.y), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nTemplateId(templateId), m_pParent(parent) {}

INT_PTR CDialog::DoModal()
{
    HWND owner = m_pParent ? m_pParent->GetSafeHwnd() : nullptr;
    return ::DialogBoxParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(m_nTemplateId), owner,
                             &CDialog::DialogProc, reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog()
{
    DoDataExchange();
    return TRUE;
}

const CDialog::MessageMap& CDialog::GetMessageMap() const
{
    static const MessageMap none{nullptr, 0};
    return none;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may unwind through the dialog manager's frames: the run
    // ends here instead, as cleanly as the window allows.
    try {
        return Route(hWnd, message, wParam, lParam);
    } catch (...) {
        ::EndDialog(hWnd, -1);
        return FALSE;
    }
}

INT_PTR CDialog::Route(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        static_assert(sizeof(LPARAM) == sizeof(CDialog*) && sizeof(LONG_PTR) == sizeof(CDialog*),
                      "the dialog object travels in lParam and lives in DWLP_USER");
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
        dialog->m_hWnd = hWnd;
        // Every dialog opens centred where users look, unless it placed
        // itself while initialising.
        RECT before{};
        ::GetWindowRect(hWnd, &before);
        const BOOL result = dialog->OnInitDialog();
        RECT after{};
        if (::GetWindowRect(hWnd, &after) && ::EqualRect(&before, &after)) CentreOnOwner(hWnd);
        return result;
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(hWnd, DWLP_USER));
    if (dialog == nullptr) return FALSE;
    INT_PTR handled = dialog->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) dialog->m_hWnd = nullptr;
    return handled;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDOK: OnOK(); return TRUE;
        case IDCANCEL: OnCancel(); return TRUE;
        default: break;
        }
    }
    const MessageMap& map = GetMessageMap();
    for (std::size_t i = 0; i < map.count; ++i) {
        if (map.entries[i].message != message) continue;
        // A handler may pump messages; each dispatch keeps its own request
        // for default processing.
        const bool outerDefault = m_bDefault;
        m_bDefault = false;
        LRESULT result = (this->*map.entries[i].handler)(wParam, lParam);
        const bool wantsDefault = m_bDefault;
        m_bDefault = outerDefault;
        if (wantsDefault) return FALSE;
        if (ResultIsReturnValue(message)) return static_cast<INT_PTR>(result);
        ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    return FALSE;
}
