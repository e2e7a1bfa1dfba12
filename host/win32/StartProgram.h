// Starting a program file the way the install steps run programs; shared by
// the plain and the signature-checked run.
#pragma once

#include "framework/win32/ScopedHandle.h"

// Starts the program file (the path names the file itself, extension
// included; no search, no association) with an empty command line and the
// caller's environment, in currentFolder (the caller's own when null). The
// process handle, invalid when it cannot start.
ScopedKernelHandle StartProgram(const char* path, const char* currentFolder = nullptr);

// Waits without a time limit for the started program's end; false when
// there is none.
bool AwaitProgramEnd(const ScopedKernelHandle& process);
