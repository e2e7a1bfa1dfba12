#include "dialog/win32/QuillarioUpdateDlg.h"

#include "dialog/DialogTexts.h"
#include "dialog/ProgressSteps.h"
#include "engine/PendingUpdates.h"
#include "engine/UpdateMessages.h"
#include "engine/win32/PumpMessages.h"
#include "engine/win32/SystemBackupFiles.h"
#include "engine/win32/SystemDecisionHost.h"
#include "engine/win32/UpdateWorker.h"
#include "framework/RunLog.h"
#include "net/win32/UpdateSession.h"
#include "res/resource.h"

namespace {

const UINT kStopWaitPollMs = 100;
// A worker blocked in a stalled download is not waited for longer than this
// after cancel: the dialog closes, and the worker, holding its own job and
// connection, ends with the process. Past its last download the worker is
// always waited for: its step, update.cfg and its results must not be cut off.
const DWORD kStopWaitMs = 1500;

}  // namespace

CQuillarioUpdateDlg::CQuillarioUpdateDlg()
    : CDialog(IDD_QUILLARIOUPDATE_DIALOG),
      m_hIcon(::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

BOOL CQuillarioUpdateDlg::FindPendingUpdates() { return ::FindPendingUpdates(*this, SystemDecisionHost()); }

const CDialog::MessageMap& CQuillarioUpdateDlg::GetMessageMap() const
{
    static const MessageEntry entries[] = {
        QU_ON_MESSAGE(WM_PAINT, CQuillarioUpdateDlg, OnPaint),
        QU_ON_MESSAGE(WM_QUERYDRAGICON, CQuillarioUpdateDlg, OnQueryDragIcon),
        QU_ON_MESSAGE(UM_DOWNLOAD_SIZE, CQuillarioUpdateDlg, OnDownloadSize),
        QU_ON_MESSAGE(UM_DOWNLOAD_PROGRESS, CQuillarioUpdateDlg, OnDownloadProgress),
        QU_ON_MESSAGE(UM_STEP_DONE, CQuillarioUpdateDlg, OnStepDone),
        QU_ON_MESSAGE(UM_UPDATE_FINISHED, CQuillarioUpdateDlg, OnUpdateFinished),
        QU_ON_MESSAGE(WM_DESTROY, CQuillarioUpdateDlg, OnDestroy),
        QU_ON_MESSAGE(WM_TIMER, CQuillarioUpdateDlg, OnTimer),
    };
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
    int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    ::DrawIcon(dc, x, y, m_hIcon);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hIcon); }

void CQuillarioUpdateDlg::OnOK()
{
    // The start timer and the default-button command may both arrive: one worker per dialog.
    if (m_job) return;
    m_btnStart.ShowWindow(SW_HIDE);
    m_btnCancel.EnableWindow(TRUE);
    StartWorker();
}

void CQuillarioUpdateDlg::StartWorker()
{
    m_progress.SetRange32(0, ProgressRangeUpper(m_nStepCount));
    m_progress.SetPos(0);
    m_nStepBase = 0;
    m_job = PrepareUpdateJob(*this, m_strAnswerText);
    // A thread that cannot start is not reported: the dialog waits until cancelled.
    if (!StartUpdateWorker(m_job, m_hWnd, m_staticStatus.GetSafeHwnd(), m_progress.GetSafeHwnd(),
                           ShareUpdateSession())) {
        m_bWorkerFinished = true;
    }
}

LRESULT CQuillarioUpdateDlg::OnTimer(WPARAM id, LPARAM)
{
    // The stop-wait timer runs only after cancel was requested; a tick queued
    // before the worker's end is let go.
    if (id == kStopWaitTimerId) {
        if (IsWorkerRunning()) OnStopGraceTimer();
        return 0;
    }
    KillTimer(m_nStartTimer);
    m_nStartTimer = 0;
    OnOK();
    Default();
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnDownloadSize(WPARAM, LPARAM size)
{
    m_dwDownloadSize = static_cast<std::uint32_t>(size);
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnDownloadProgress(WPARAM, LPARAM received)
{
    const int position = m_progress.GetPos();
    const int next = DownloadPosition(m_nStepBase, position, static_cast<ULONG_PTR>(received), m_dwDownloadSize);
    // Most pieces of a large file leave the bar where it is: no repaint then.
    if (next != position) m_progress.SetPos(next);
    PumpMessages();
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnStepDone(WPARAM, LPARAM)
{
    // The bar moves to the start of the next hundred, so the next download's
    // share shows there. The hundred is remembered rather than derived from
    // the position: a download at 100% stands exactly on the next hundred.
    m_nStepBase = NextStepBase(m_nStepBase);
    m_progress.SetPos(m_nStepBase);
    m_dwDownloadSize = 0;
    return 0;
}

LRESULT CQuillarioUpdateDlg::OnUpdateFinished(WPARAM, LPARAM)
{
    if (!IsWorkerRunning()) return 0;
    m_bWorkerFinished = true;
    KillTimer(kStopWaitTimerId);
    AdoptJobResults(*m_job, *this);
    if (!m_job->cancelled) {
        ShowFinalMessage();
    } else if (m_bRestartNeeded) {
        // Stopped after a replacement was left for the next start: the
        // product must not be opened over it without the question.
        AskForRestart();
    }
    OnCancel();
    return 0;
}

void CQuillarioUpdateDlg::ShowFinalMessage()
{
    using namespace dialog_texts;
    LogEvent("final message: %s", m_bFailed ? m_strError.GetString()
                                  : m_bRestartNeeded ? "restart question"
                                  : m_bSelfUpdate ? "none, update.bat takes over" : "completed");
    if (m_bFailed) {
        CString text;
        text.Format(kFailedFormat, m_strError.GetString());
        MessageBox(text, kTitleError, MB_ICONWARNING | MB_OK);
    } else if (m_bRestartNeeded) {
        AskForRestart();
    } else if (!m_bSelfUpdate) {
        MessageBox(kCompleted, kTitleDone, MB_ICONINFORMATION | MB_OK);
    }
}

void CQuillarioUpdateDlg::AskForRestart()
{
    using namespace dialog_texts;
    m_btnCancel.SetWindowText(kFinishCaption);
    m_btnCancel.EnableWindow(TRUE);
    const bool restart = MessageBox(kRestartQuestion, kTitleRestart, MB_ICONWARNING | MB_YESNO) == IDYES;
    LogEvent("restart question answered %s", restart ? "yes" : "no");
    if (restart) {
        m_bRestartWindows = TRUE;
    } else {
        MessageBox(kRestartDeclined, kTitleDone, MB_ICONINFORMATION | MB_OK);
    }
}

void CQuillarioUpdateDlg::OnCancel()
{
    if (IsWorkerRunning()) {
        RequestWorkerStop();
        return;
    }
    CloseDialog();
}

void CQuillarioUpdateDlg::RequestWorkerStop()
{
    if (m_job->cancel.IsRaised()) return;
    m_job->cancel.Raise();
    LogEvent("cancel: the worker is asked to stop");
    m_btnCancel.EnableWindow(FALSE);
    m_dwStopRequestedAt = ::GetTickCount();
    SetTimer(kStopWaitTimerId, kStopWaitPollMs);
}

void CQuillarioUpdateDlg::OnStopGraceTimer()
{
    // Only a worker still in its download phase may be left behind; see UpdateJob.
    if (::GetTickCount() - m_dwStopRequestedAt < kStopWaitMs || !m_job->downloading.load()) return;
    KillTimer(kStopWaitTimerId);
    LogEvent("cancel: the dialog closes, the worker is still blocked");
    // The worker keeps its entries and marked files; they stay in the update
    // folder, uninstalled, and a later run overwrites them.
    EndDialog(IDCANCEL);
}

void CQuillarioUpdateDlg::CloseDialog()
{
    if (m_nStartTimer != 0) {
        KillTimer(m_nStartTimer);
        m_nStartTimer = 0;
    }
    m_listEntries.RemoveAll();
    for (const CString& path : m_listFilesToDelete) ::DeleteFileA(path);
    m_listFilesToDelete.RemoveAll();
    // The backups and the journal of an install phase that went through.
    SettleInstallJournalsIn(m_strAppDir);
    EndDialog(IDCANCEL);
}

LRESULT CQuillarioUpdateDlg::OnDestroy(WPARAM, LPARAM)
{
    DestroySession();
    Default();
    return 0;
}
