// The dialog's private window messages: the download's three, and the one
// the worker posts as its last act. Below both the worker and the dialog.
#pragma once

#include "net/DownloadMessages.h"

enum WorkerMessage : unsigned int {
    UM_UPDATE_FINISHED = 0x0D13,  // posted once on every end of the worker
};
