// Authenticode checks of program files before they are run or installed.
// A file passes only when its signature is valid, its signer's chain ends in
// a trusted root under the Authenticode policy, and the signer's subject
// common name is exactly the publisher the updater was built for.
#pragma once

#include "framework/win32/ScopedHandle.h"

// The publisher code signatures must name (the build's QU_CODE_SIGNER).
const char* ConfiguredCodeSigner();

// True when the file's content is a Windows program image: an MZ header whose
// e_lfanew leads to a "PE\0\0" signature, whatever the file's extension.
bool IsProgramImageFile(const char* path);

// The file opened for reading with writers shut out (others may read it, and
// rename or delete it), after its signature passed; invalid when the file is
// missing, cannot be held, or fails the check. Held, what is run or moved is
// what was checked.
ScopedFileHandle OpenTrustedProgram(const char* path, const char* publisher);

// Holds the file through OpenTrustedProgram while it starts (empty command
// line), then waits for its end without a time limit. False when it is not
// trusted or cannot be started; its exit code does not matter.
bool RunTrustedProgramAndWait(const char* path, const char* publisher);
