// Tells whether a byte starts a double-byte character in some code page.
// The text rules take it as a parameter so they stay free of the platform.
#pragma once

using LeadBytePredicate = bool (*)(unsigned char byte);
