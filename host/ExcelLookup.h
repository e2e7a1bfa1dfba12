// How the installed Excel's bitness is found, apart from the registry calls:
// App Paths\excel.exe in the 64-bit view of HKLM\SOFTWARE first, then in the
// 32-bit view (where a 32-bit process on 64-bit Windows looks by default and
// a 64-bit Office is not registered). The first view whose entry names a
// program decides; an expandable entry is expanded first, one of the 64-bit
// view with the 64-bit program folders.
#pragma once

#include "framework/Text.h"

enum class RegistryView { Bits64, Bits32 };

// The default value of App Paths\excel.exe in one view, as stored.
struct AppPathValue {
    enum Kind { Absent, Text, ExpandableText };
    Kind kind = Absent;
    CString text;
};

// The machine as the lookup sees it.
class ExcelRegistry {
public:
    virtual ~ExcelRegistry() = default;
    // Absent when the key, its default value or a terminated string in it
    // is missing.
    virtual AppPathValue ReadAppPath(RegistryView view) const = 0;
    // The text with its environment variables expanded; empty when that
    // fails or the result does not fit a path buffer.
    virtual CString ExpandEnvironment(const CString& text) const = 0;
    // 1 for a 64-bit program, 0 for any other program, -1 when the path names
    // no program the system recognises.
    virtual int ProgramBitness(const CString& path) const = 0;
};

// 1 for a 64-bit Excel, 0 for any other, -1 when no view names a program.
int FindExcelBitness(const ExcelRegistry& registry);
