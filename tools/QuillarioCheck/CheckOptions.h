// Command line of QuillarioCheck: [--appdir DIR --platform X86|X64] HOST...,
// or --log DIR alone.
#pragma once

#include "framework/Text.h"

#include <vector>

struct CheckOptions {
    std::vector<CString> hosts;
    CString appDir;    // empty: no dry run of the decision
    CString platform;  // "X86" or "X64" when appDir is given
    CString logDir;    // set: print the last run's lines of its run log, nothing else
};

// False, with a reason, for a command line the tool cannot act on.
bool ParseCheckOptions(int argc, const char* const* argv, CheckOptions& options, CString& error);
