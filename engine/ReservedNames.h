// Names that Windows opens as devices instead of files, in any folder.
#pragma once

// True when the path part [partBegin, partEnd) names a device: CON, PRN, AUX,
// NUL, COM1-COM9, LPT1-LPT9, CONIN$ or CONOUT$, in any case, alone or with
// an extension ("nul.txt"), also with spaces before the dot ("CON .txt").
bool IsReservedDeviceName(const char* partBegin, const char* partEnd);

// True when any part of name between '\\' and '/' names a device.
bool HasReservedDevicePart(const char* name);
