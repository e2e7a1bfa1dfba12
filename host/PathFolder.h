#pragma once

#include "host/LeadByte.h"
#include "framework/Text.h"

// The folder part of a path: everything before its last backslash. The path
// is walked character by character, so the second byte of a double-byte
// character is never taken for a backslash. A path without a backslash, or
// whose only backslash is its first byte, is returned whole; a file in a
// drive's root gives "C:".
CString FolderOfPath(const char* path, LeadBytePredicate isLeadByte);
// The name part: everything after the last backslash, walked the same way;
// the whole path when it has none.
const char* FileNameOfPath(const char* path, LeadBytePredicate isLeadByte);
