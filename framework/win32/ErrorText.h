// Win32 error codes as support reads them in the run log.
#pragma once

#include <windows.h>

#include "framework/Text.h"

// "error N (the system's text)": the text in English where the system has
// English texts, else in its own language; WinINet's codes from its module.
// Just "error N" when the system has no text for it; codes from 0x80000000
// on (trust and certificate errors) in hex.
CString Win32ErrorText(DWORD code);
