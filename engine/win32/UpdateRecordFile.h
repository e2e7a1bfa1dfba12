// update.cfg in the program folder: the DATE of the last answer that the
// worker worked through, as its bytes alone (no terminator, no line end).
#pragma once

#include "framework/Text.h"

// The file's first 256 bytes up to the first zero byte; empty when the file
// is missing or cannot be read.
CString ReadUpdateRecord(const char* folder);

// Creates or truncates the file and writes the whole text in one piece. A
// file that cannot be written stays as it was; nothing reports it.
void WriteUpdateRecord(const char* folder, const CString& date);
