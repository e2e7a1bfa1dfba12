// ANSI paths for the Win32 calls that take only wide ones.
#pragma once

#include <string>

// The path in UTF-16, read in the process's ANSI code page; empty when it
// cannot be converted.
std::wstring WidePath(const char* path);
