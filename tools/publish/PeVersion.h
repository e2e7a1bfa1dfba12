// The file version of a Windows program, read from its version resource
// without Windows: the publishing tool runs on the maker's build machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

struct PeFileVersion {
    std::uint32_t versionMS;
    std::uint32_t versionLS;
};

// bytes: the whole file, size bytes. The fixed file version of the first
// language of the first RT_VERSION resource, as Windows' version probe
// reports it; nothing when the bytes are no program image (IsProgramImage), carry no version
// resource, or any offset on the way leads outside the bytes.
std::optional<PeFileVersion> ReadPeFileVersion(const unsigned char* bytes, std::size_t size);
