/*
 * Asks the C runtime's multibyte code page whether a byte starts a two-byte character.
 */
#include "host/win32/ProcessCodePage.h"

#include <mbctype.h>

bool IsProcessLeadByte(unsigned char byte)
{
    return _ismbblead(byte) != 0;
}
