/*
 * Copies a window's text into a CString.
 */
#include "framework/win32/Wnd.h"

#include <string>

CString CWnd::GetWindowText() const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    if (length <= 0) return CString();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = ::GetWindowTextA(m_hWnd, &text[0], length + 1);
    // The reported length can be too large; only the bytes actually copied are kept.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return CString(std::move(text));
}
