// The worker's window calls on the dialog's handles. Every call goes to a
// window handle, never to the dialog object: once the window is gone they
// simply fail, so the worker may outlive the dialog.
#pragma once

#include <windows.h>

#include "engine/WorkerPorts.h"

class DialogWorkerWindow : public WorkerWindow {
public:
    DialogWorkerWindow(HWND dialog, HWND statusControl, HWND progressControl);

    void SetStatusText(const CString& text) override;
    void Invalidate() override;
    void PumpMessages() override;
    void FillProgress() override;
    void PostFinished() override;

private:
    HWND m_dialog;
    HWND m_status;
    HWND m_progress;
};
