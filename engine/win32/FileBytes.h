// Writing a whole buffer through a Win32 file handle.
#pragma once

#include <windows.h>

#include <cstddef>

// True when every byte was written.
bool WriteAllBytes(HANDLE file, const char* bytes, std::size_t length);
