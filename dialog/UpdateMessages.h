// The dialog's private window messages, through which downloads and the
// worker report. Values are fixed: both sides of the message calls use them.
#pragma once

enum UpdateMessage : unsigned int {
    UM_DOWNLOAD_SIZE = 0x0D06,      // lParam: announced size, 0 when unknown
    UM_DOWNLOAD_PROGRESS = 0x0D07,  // lParam: bytes received so far
    UM_STEP_DONE = 0x0D12,          // wParam: 1 when complete; lParam: download result
    UM_UPDATE_FINISHED = 0x0D13,    // posted as the worker's last act
};
