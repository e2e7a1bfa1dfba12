// The update check: one POST to the chosen host and the test of its answer.
#pragma once

#include "framework/Text.h"
#include "net/win32/NetHandles.h"

// Connects the process-wide session when needed, posts the check and
// evaluates the answer. answered becomes 1 once the answer's HEAD was found
// (message then holds MSG); answerText receives the whole answer only on
// success. Returns 1 when the server reported SUCCESS, else 0.
int CheckForUpdates(int& answered, CString& answerText, CString& message);

// Posts body to the check page and appends the answer body to answerText.
// isXml (may be null) becomes 1 when the answer's type is XML. Returns -1 when
// a handle is missing, the request cannot be opened or sent, or the answer is
// longer than the answer limit (answerText is then unchanged); 0 for a status
// other than 200 (no body read); else the number of body bytes read.
int PostUpdateCheck(HINTERNET internetHandle, HINTERNET connectHandle, const CString& body,
                    CString& answerText, int* isXml);
