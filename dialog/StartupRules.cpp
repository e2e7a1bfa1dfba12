/*
 * Makes the start-up choices that need no system call: it picks the registry key and host list
 * from the upper-cased product and a debug host, derives platform words from Excel's bitness, and
 * picks the mismatch message that ends the run, or null to go on.
 */
#include "dialog/StartupRules.h"

#include "dialog/DialogTexts.h"
#include "engine/MultibyteFind.h"

bool IsExcelProduct(const CString& product, LeadBytePredicate isLeadByte)
{
    return ContainsOnCharacterBoundary(product, "EXCEL", isLeadByte);
}

const char* DebugHostKeyFor(const CString& product, LeadBytePredicate isLeadByte)
{
    return IsExcelProduct(product, isLeadByte) ? "Software\\QUILLARIO\\EXCEL_ADDIN"
                                               : "Software\\QUILLARIO\\QuillarioPlus";
}

std::vector<CString> UpdateHostsFor(const CString& debugHost, std::vector<CString> builtInHosts)
{
    // A set debug host replaces the whole built-in list; it is not added in front of it.
    if (debugHost.IsEmpty()) return builtInHosts;
    return {debugHost};
}

const char* PlatformForExcelBitness(int bitness) { return bitness == 1 ? "X64" : "X86"; }

bool ShouldQueryBinaryType(const CString& appPath)
{
    // Searching from index 1 and requiring a position above 0 means a path that starts with the
    // extension does not count.
    return appPath.Find(".exe", 1) > 0 || appPath.Find(".EXE", 1) > 0;
}

const char* BitnessMismatchText(const CString& programPlatform, const CString& excelPlatform)
{
    if (programPlatform == excelPlatform) return nullptr;
    return programPlatform == "X64" ? dialog_texts::kProgram64Excel32 : dialog_texts::kProgram32Excel64;
}
