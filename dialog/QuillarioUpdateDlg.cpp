/*
 * Sets up the update dialog's window. The constructor loads the main icon once, DoDataExchange
 * binds the four controls, and OnInitDialog sets that icon as both the big and the small window
 * icon. Only paint and drag-icon messages are mapped. While the dialog is minimized it paints the
 * icon centred; otherwise the default painting runs.
 */
#include "dialog/QuillarioUpdateDlg.h"

#include "engine/PendingUpdates.h"
#include "engine/win32/SystemDecisionHost.h"
#include "res/resource.h"

CQuillarioUpdateDlg::CQuillarioUpdateDlg()
    : CDialog(IDD_QUILLARIOUPDATE_DIALOG),
      m_hIcon(::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

// The leading :: calls the free function; calling this member's own name would recurse.
BOOL CQuillarioUpdateDlg::FindPendingUpdates() { return ::FindPendingUpdates(*this, SystemDecisionHost()); }

const CDialog::MessageMap& CQuillarioUpdateDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        QU_ON_MESSAGE(WM_PAINT, CQuillarioUpdateDlg, OnPaint),
        QU_ON_MESSAGE(WM_QUERYDRAGICON, CQuillarioUpdateDlg, OnQueryDragIcon),
    };
    // The count comes from the array itself, so adding an entry needs no other change.
    static const MessageMap map{entries, sizeof entries / sizeof entries[0]};
    return map;
}

void CQuillarioUpdateDlg::DoDataExchange()
{
    DDX_Control(IDC_PROGRESS, m_progress);
    DDX_Control(IDOK, m_btnStart);
    DDX_Control(IDCANCEL, m_btnCancel);
    DDX_Control(IDC_STATUS, m_staticStatus);
}

BOOL CQuillarioUpdateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return TRUE;
}

LRESULT CQuillarioUpdateDlg::OnPaint(WPARAM, LPARAM)
{
    if (!IsIconic()) {
        Default();
        return 0;
    }
    PAINTSTRUCT paint;
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT client;
    GetClientRect(&client);
    // The +1 rounds an odd leftover up. For example, a width of 33 with a 32-pixel icon gives x =
    // 1.
    int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    // The system shows this handle while the minimized window is dragged.
    return reinterpret_cast<LRESULT>(m_hIcon);
}
