// Lead-byte rules of real code pages, for the platform-neutral text tests.
#pragma once

// Code page 932 (Shift-JIS): its second bytes include 0x5C, the backslash.
inline bool IsShiftJisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Code page 949: its second bytes include the ASCII letters.
inline bool IsKoreanLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

inline bool IsSingleByte(unsigned char) { return false; }
