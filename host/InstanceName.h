// The name of the lock that lets one updater at a time work on a program
// folder: the product and its Excel add-in may each start one.
#pragma once

#include "framework/Text.h"
#include "host/LeadByte.h"

// Longest kernel object name the ANSI calls take, without the terminator.
inline constexpr int kLongestInstanceName = 259;

// "Global\QuillarioUpdate <FOLDER>" with the folder upper-cased (double-byte
// characters whole) and every backslash turned into a slash, since object
// names may hold none past the namespace. A name that would be too long
// carries a 64-bit hash of that folder text instead.
CString UpdaterInstanceName(const char* programFolder, LeadBytePredicate isLeadByte);
