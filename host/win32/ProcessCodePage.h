#pragma once

// Lead bytes of the C runtime's multibyte code page: the ANSI code page
// unless the process has switched it with _setmbcp.
bool IsProcessLeadByte(unsigned char byte);
