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
// False too when the file is missing, empty or cannot be read.
bool IsProgramImageFile(const char* path);

// The file opened for reading with writers shut out (others may read it, and
// rename or delete it), after its signature passed; invalid when the file is
// missing, cannot be held, or fails the check. While held its content cannot
// change, so moving it installs what was checked. Its name is not pinned: a
// caller that moves it by path can confirm afterwards that the file now at
// the target is the held one (same volume and file index).
ScopedFileHandle OpenTrustedProgram(const char* path, const char* publisher);

// Checks the file as OpenTrustedProgram does and holds it while it starts
// (empty command line), then releases it and waits for the program's end
// without a time limit. Since the program is started by path, this hold lets
// nobody rename or delete the file either, so no other file can take its
// place between the check and the start. False when it is not trusted or
// cannot be started; its exit code does not matter. It starts in
// currentFolder (the caller's own when null).
bool RunTrustedProgramAndWait(const char* path, const char* publisher, const char* currentFolder = nullptr);

// Runs the program as RunTrustedProgramAndWait does, but from a copy of the
// checked file (read through the hold) in a new private folder under parent,
// which is also its current folder, and removes that folder afterwards. The
// loader looks for the DLLs a program imports in the program's own folder
// first: a folder that downloads or unpacks write may hold a planted one,
// the private folder holds nothing but the program.
bool RunTrustedCopyAndWait(const char* path, const char* publisher, const char* parent);
