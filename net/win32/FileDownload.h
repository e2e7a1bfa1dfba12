// Downloading one offered file over the session's open connection.
#pragma once

#include "framework/CancelRequest.h"
#include "framework/Text.h"
#include "net/win32/NetHandles.h"

// GETs objectName and streams the body into destPath (replacing the file),
// reporting UM_DOWNLOAD_SIZE, UM_DOWNLOAD_PROGRESS and UM_STEP_DONE to dialog
// with sent messages. Returns the bytes received, 0 when the status is not
// 200, the file cannot be created or written, or the body is empty, and -1
// when a handle is missing or the request cannot be opened or sent. destPath
// is emptied when sending failed or the status was not 200.
// cancel, when given, is tested before each read: once raised, the body ends
// there as after a failed read (what arrived stays in the file).
// bodyIncomplete, when given, is set when a read failed or the answer
// announced a Content-Length and the bytes received differ from it.
int DownloadFile(CString& destPath, HINTERNET connectHandle, HINTERNET internetHandle,
                 const char* objectName, HWND dialog, const CancelRequest* cancel = nullptr,
                 bool* bodyIncomplete = nullptr);
