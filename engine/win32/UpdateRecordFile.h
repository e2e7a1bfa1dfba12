// update.cfg in the program folder: the DATE of the last answer that the
// worker worked through, as its bytes alone (no terminator, no line end).
#pragma once

#include "framework/Text.h"

// The file's first 256 bytes up to the first zero byte; empty when the file
// is missing or cannot be read.
CString ReadUpdateRecord(const char* folder);

// Writes the whole text to update.cfg.new beside it and moves that over the
// record, so the record is never seen empty or half-written. A record that
// cannot be replaced stays as it was; nothing reports it.
void WriteUpdateRecord(const char* folder, const CString& date);
