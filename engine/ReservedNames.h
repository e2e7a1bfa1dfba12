// Windows device names: a path part that names one reaches the device, not a
// file, in whatever folder it stands.
#pragma once

// True when the part [partBegin, partEnd) is CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9, CONIN$ or CONOUT$, in any letter case, alone or before
// an extension, and also with spaces before the extension (Windows drops them).
bool IsReservedDeviceName(const char* partBegin, const char* partEnd);
