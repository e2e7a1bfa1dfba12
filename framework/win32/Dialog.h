// CDialog: a modal dialog made from a resource template. Messages reach the
// derived class through its own table of handlers (GetMessageMap).
#pragma once

#include <cstddef>

#include "framework/win32/Wnd.h"

class CDialog : public CWnd {
public:
    using Handler = LRESULT (CDialog::*)(WPARAM, LPARAM);
    struct MessageEntry {
        UINT message;
        Handler handler;
    };
    struct MessageMap {
        const MessageEntry* entries;
        std::size_t count;
    };

    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override = default;

    // Runs the dialog until EndDialog; returns its result, or -1 when the
    // dialog could not be created.
    INT_PTR DoModal();
    void EndDialog(int result) const { ::EndDialog(m_hWnd, result); }

    virtual BOOL OnInitDialog();
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }

protected:
    virtual void DoDataExchange() {}
    void DDX_Control(int id, CWnd& control) const { control.Attach(::GetDlgItem(m_hWnd, id)); }
    virtual const MessageMap& GetMessageMap() const;
    // Called from a handler: the dialog manager's own processing also sees
    // the current message.
    void Default() { m_bDefault = true; }

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR Route(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_nTemplateId;
    CWnd* m_pParent;
    bool m_bDefault = false;
};

// One row of a dialog's message table.
#define QU_ON_MESSAGE(message, Class, Method) \
    CDialog::MessageEntry { message, static_cast<CDialog::Handler>(&Class::Method) }
