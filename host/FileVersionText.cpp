/*
 * Splits each 32-bit half into two 16-bit fields, high first, so versionMS 0x00020001 prints as
 * 2.1.
 */
#include "host/FileVersionText.h"

CString FormatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS)
{
    CString text;
    text.Format("%u.%u.%u.%u",
                static_cast<unsigned>(versionMS >> 16), static_cast<unsigned>(versionMS & 0xFFFFu),
                static_cast<unsigned>(versionLS >> 16), static_cast<unsigned>(versionLS & 0xFFFFu));
    return text;
}
