// The command line as the program reads it: the C runtime's argument vector,
// positions 1 to 3; later ones are ignored.
#pragma once

#include "framework/Text.h"

struct CommandLine {
    CString product;   // argument 1: "EXCEL" anywhere means the add-in
    CString program;   // argument 2: opened after the dialog has closed
    bool relaunched = false;  // argument 3 present and not empty
};

CommandLine ReadCommandLine(int argc, const char* const* argv);
