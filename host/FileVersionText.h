#pragma once

#include "framework/Text.h"

#include <cstdint>

// "a.b.c.d" from the two 32-bit halves of a file version: each 16-bit
// component as an unsigned decimal, so 65535 never prints as -1.
CString FormatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS);
