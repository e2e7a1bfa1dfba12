// Questions the updater asks Windows about itself and the machine. Each
// answers an ordinary failure with an empty text, false or -1.
#pragma once

#include "framework/Text.h"

#include <cstdint>

// The running program's folder, without a trailing backslash.
CString GetProgramFolder();
// The running program's full file path.
CString GetProgramPath();
// HKCU\<baseKey>\OPTION value "DEBUGHOST"; creates the OPTION key.
CString ReadDebugHost(const char* baseKey);
// The file version as "a.b.c.d"; empty without a version resource.
CString GetFileVersionText(const char* path);
// True when the file is not empty and has exactly expectedSize bytes.
// A missing file is created empty (and answers false).
bool CheckFileSize(const char* path, std::uint64_t expectedSize);
// 1 for a 64-bit Excel, 0 for any other, -1 when none is registered; the
// 64-bit registry view first, then the 32-bit one (host/ExcelLookup.h).
int GetExcelBitness();
// True while a process named EXCEL.EXE (in any letter case) runs.
bool IsExcelRunning();
