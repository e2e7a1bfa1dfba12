// CQuillarioUpdateDlg: the program's only window, a small modal dialog with a
// status line, a progress bar, a start and a cancel button. It also holds the
// state that the whole update run shares (UpdateRunState).
#pragma once

#include <memory>

#include "engine/UpdateJob.h"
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
    void OnOK() override;
    void OnCancel() override;
    const MessageMap& GetMessageMap() const override;

    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    LRESULT OnDownloadSize(WPARAM, LPARAM);
    LRESULT OnDownloadProgress(WPARAM, LPARAM);
    LRESULT OnStepDone(WPARAM, LPARAM);
    LRESULT OnUpdateFinished(WPARAM, LPARAM);
    LRESULT OnDestroy(WPARAM, LPARAM);
    LRESULT OnTimer(WPARAM, LPARAM);

private:
    // The dialog's two timers: the start a second after it appears, and the
    // poll for a stopped worker's end.
    static constexpr UINT_PTR kStartTimerId = 101;
    static constexpr UINT_PTR kStopWaitTimerId = 102;

    // The start-up checks' end when something ends the dialog at once.
    BOOL EndAtStart(const char* text, const char* title, UINT style);
    void StartWorker();
    bool IsWorkerRunning() const { return m_job && !m_bWorkerFinished; }
    // Cancel while the worker runs: ask it to stop and wait for its end, or
    // close without it when it stays blocked in its download phase.
    void RequestWorkerStop();
    void OnStopGraceTimer();
    // The closing steps of a finished or never started run.
    void CloseDialog();
    void ShowFinalMessage();
    // The restart question and, when declined, the closing note.
    void AskForRestart();

    // The answer as received: the worker parses its own copy.
    CString m_strAnswerText;
    std::shared_ptr<UpdateJob> m_job;
    bool m_bWorkerFinished = false;
    // Start of the hundred the current step fills.
    int m_nStepBase = 0;
    DWORD m_dwStopRequestedAt = 0;
};
