// The decisions of the dialog's start-up checks that need no platform call.
#pragma once

#include <vector>

#include "framework/Text.h"
#include "host/LeadByte.h"

// True when the (upper-cased) product names the Excel add-in.
bool IsExcelProduct(const CString& product, LeadBytePredicate isLeadByte);

// The registry key whose OPTION\DEBUGHOST may replace the built-in hosts.
const char* DebugHostKeyFor(const CString& product, LeadBytePredicate isLeadByte);

// The debug host alone when one is set, else the built-in hosts in order.
std::vector<CString> UpdateHostsFor(const CString& debugHost, std::vector<CString> builtInHosts);

// "X64" for a 64-bit Excel (1), "X86" for any other and for none (-1).
const char* PlatformForExcelBitness(int bitness);

// The program's own type is asked of the system only when its path holds
// ".exe" or ".EXE" after its first character (case-sensitive).
bool ShouldQueryBinaryType(const CString& appPath);

// The message for a program whose bitness differs from Excel's, or null
// when both agree.
const char* BitnessMismatchText(const CString& programPlatform, const CString& excelPlatform);
