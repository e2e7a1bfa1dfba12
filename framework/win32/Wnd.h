// CWnd: a thin, non-owning view of a window handle.
#pragma once

#include <windows.h>

#include "framework/Text.h"

// Wraps an HWND without owning it: destruction never destroys the window, and each call forwards
// the stored handle to the matching user32 function.
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Only stores the handle, replacing any earlier one; nothing is checked or subclassed.
    void Attach(HWND hWnd) { m_hWnd = hWnd; }

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL ShowWindow(int command) const { return ::ShowWindow(m_hWnd, command); }
    BOOL EnableWindow(BOOL enable = TRUE) const { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    void SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }
    CString GetWindowText() const;
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE) const { ::InvalidateRect(m_hWnd, rect, erase); }
    // With no callback, the timer posts WM_TIMER carrying id to this window; a result of 0 means
    // failure.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) const { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    BOOL KillTimer(UINT_PTR id) const { return ::KillTimer(m_hWnd, id); }

    // A message box owned by this window.
    int MessageBox(const char* text, const char* caption, UINT type = MB_OK) const
    {
        // The box is owned by m_hWnd, which stays disabled while the box is open.
        return ::MessageBoxA(m_hWnd, text, caption, type);
    }

protected:
    // Stays null until Attach or a derived class sets it.
    HWND m_hWnd = nullptr;
};
