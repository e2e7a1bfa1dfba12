/*
 * Creates an empty, uniquely named file in the system temporary folder and returns its path, or
 * empty text on failure.
 */
#include "tools/publish/ScratchFile.h"

#include <windows.h>

std::string CreateUniqueTemporaryFile()
{
    char folder[MAX_PATH + 1];
    char name[MAX_PATH];
    const DWORD length = ::GetTempPathA(sizeof folder, folder);
    // A length larger than the buffer is the size the path would need, so a path too long for the
    // buffer fails.
    if (length == 0 || length > sizeof folder) return {};
    // With 0 as the unique number, GetTempFileNameA creates the file itself, so the returned path
    // names an existing file.
    if (!::GetTempFileNameA(folder, "qup", 0, name)) return {};
    return name;
}
