/*
 * Walks a snapshot of the running processes and compares each executable name with EXCEL.EXE. Both
 * names are upper-cased the same way, under the lead bytes of the process's code page.
 */
#include "host/win32/HostProbes.h"
#include "host/MultibyteUpper.h"
#include "host/win32/ProcessCodePage.h"

#include <windows.h>
#include <tlhelp32.h>

#include "framework/win32/ScopedHandle.h"

bool IsExcelRunning()
{
    ScopedFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return false;

    const CString excel = UpperCaseMultibyte("EXCEL.EXE", IsProcessLeadByte);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Process32First(snapshot.Get(), &entry); more;
         more = ::Process32Next(snapshot.Get(), &entry)) {
        // Process id 0 is the system's idle pseudo-process, so it is skipped.
        if (entry.th32ProcessID == 0) continue;
        if (UpperCaseMultibyte(entry.szExeFile, IsProcessLeadByte) == excel) return true;
    }
    return false;
}
