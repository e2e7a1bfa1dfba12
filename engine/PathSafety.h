// Whether a file name from the server's manifest stays inside the program
// folder when it is joined to it ("%s\\%s").
#pragma once

// True for a relative name of a file below the folder: not empty, no colon
// (drive letters, "C:x", streams), no leading slash or backslash (root, UNC,
// device paths), and no part between separators that is empty or made only
// of dots and spaces (Windows trims trailing dots and spaces, so ".. " and
// "..." may act as ".."), and no part that names a device (CON, nul.txt,
// LPT1.dll: see ReservedNames.h). Both '\\' and '/' separate, byte by byte: in a
// double-byte code page this can only reject more names, never fewer.
//
// An unsafe EXENAME makes its component count as up to date; an entry with
// an unsafe FILENAME is never fetched and fails as a download would.
bool IsSafeNameInFolder(const char* name);
