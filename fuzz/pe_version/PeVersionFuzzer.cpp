// Any bytes: the reader stays inside them and, when it finds a version,
// finds the same one again (it keeps no state).
#include "tools/publish/PeVersion.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const auto first = ReadPeFileVersion(data, size);
    const auto again = ReadPeFileVersion(data, size);
    if (first.has_value() != again.has_value()) std::abort();
    if (first && (first->versionMS != again->versionMS || first->versionLS != again->versionLS)) std::abort();
    return 0;
}
