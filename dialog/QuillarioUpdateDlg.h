// CQuillarioUpdateDlg: the program's only window, a small modal dialog with a
// status line, a progress bar, a start and a cancel button. It also holds the
// state that the whole update run shares (UpdateRunState).
#pragma once

#include "engine/UpdateRunState.h"
#include "framework/win32/Controls.h"
#include "framework/win32/Dialog.h"

class CQuillarioUpdateDlg : public CDialog, public UpdateRunState {
public:
    CQuillarioUpdateDlg();
    ~CQuillarioUpdateDlg() override = default;

    // Is anything to update: decides on m_xmlAnswer with this machine's files
    // and sets m_nStepCount and m_bSelfUpdate.
    BOOL FindPendingUpdates();

    HICON m_hIcon;
    CProgressCtrl m_progress;
    CButton m_btnStart;
    CButton m_btnCancel;
    CStatic m_staticStatus;

protected:
    void DoDataExchange() override;
    BOOL OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
};
