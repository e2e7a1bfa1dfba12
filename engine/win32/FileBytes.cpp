/*
 * Writes a buffer in pieces of at most 0x40000000 bytes, because WriteFile takes a DWORD count.
 */
#include "engine/win32/FileBytes.h"

bool WriteAllBytes(HANDLE file, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const DWORD piece = length > 0x40000000 ? 0x40000000 : static_cast<DWORD>(length);
        DWORD written = 0;
        // A zero-byte write counts as failure, so the loop cannot spin without progress.
        if (!::WriteFile(file, bytes, piece, &written, nullptr) || written == 0) return false;
        bytes += written;
        length -= written;
    }
    return true;
}
