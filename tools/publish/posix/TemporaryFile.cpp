/*
 * Creates an empty, uniquely named file in TMPDIR, or in /tmp when TMPDIR is unset or empty, and
 * returns its path.
 */
#include "tools/publish/ScratchFile.h"

#include <unistd.h>

#include <cstdlib>

std::string CreateUniqueTemporaryFile()
{
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/quillario-publish.XXXXXX";
    // mkstemp replaces the XXXXXX in name itself; the file stays on disk after its descriptor is
    // closed.
    const int file = mkstemp(name.data());
    if (file < 0) return {};
    close(file);
    return name;
}
