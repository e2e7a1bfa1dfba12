/*
 * Forwards each worker window call to one Win32 call on one of the three stored handles.
 */
#include "engine/win32/DialogWorkerWindow.h"

#include <commctrl.h>

#include "engine/UpdateMessages.h"
#include "engine/win32/PumpMessages.h"

DialogWorkerWindow::DialogWorkerWindow(HWND dialog, HWND statusControl, HWND progressControl)
    : m_dialog(dialog), m_status(statusControl), m_progress(progressControl)
{
}

void DialogWorkerWindow::SetStatusText(const CString& text)
{
    ::SetWindowTextA(m_status, text);
}

void DialogWorkerWindow::Invalidate()
{
    ::InvalidateRect(m_dialog, nullptr, FALSE);
}

void DialogWorkerWindow::PumpMessages()
{
    ::PumpMessages();
}

void DialogWorkerWindow::FillProgress()
{
    // With wParam FALSE, PBM_GETRANGE returns the upper limit, and setting the position there
    // fills the bar.
    const LRESULT upper = ::SendMessageA(m_progress, PBM_GETRANGE, FALSE, 0);
    ::SendMessageA(m_progress, PBM_SETPOS, static_cast<WPARAM>(upper), 0);
}

// Posted rather than sent, so the worker thread never waits on the dialog's thread.
void DialogWorkerWindow::PostFinished()
{
    ::PostMessageA(m_dialog, UM_UPDATE_FINISHED, 0, 0);
}
