// The three messages a download sends to the window that follows it. Their
// values are fixed: the dialog's message table uses the same numbers.
#pragma once

enum DownloadMessage : unsigned int {
    UM_DOWNLOAD_SIZE = 0x0D06,      // lParam: announced size, 0 when unknown
    UM_DOWNLOAD_PROGRESS = 0x0D07,  // lParam: bytes received so far
    UM_STEP_DONE = 0x0D12,          // wParam: 1 when complete; lParam: download result
};
