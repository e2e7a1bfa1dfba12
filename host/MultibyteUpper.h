#pragma once

#include "host/LeadByte.h"
#include "framework/Text.h"

// Upper-cases ASCII letters and leaves every double-byte character whole:
// code page 949 uses a to z as second bytes, and changing those would turn
// one Hangul syllable into another.
CString UpperCaseMultibyte(const char* text, LeadBytePredicate isLeadByte);
