// Substring tests on byte texts that never match from the second byte of a
// double-byte character.
#pragma once

#include "host/LeadByte.h"

// True when sub occurs in text starting on a character boundary.
bool ContainsOnCharacterBoundary(const char* text, const char* sub, LeadBytePredicate isLeadByte);
