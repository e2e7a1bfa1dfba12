// What the first item of a downloaded ZIP archive is unpacked as, decided
// from its header alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// The file times to give the unpacked file, in 100 ns ticks since
// 1601-01-01 (a FILETIME's value); a time that is not known stays as the
// file system set it.
struct ItemFileTimes {
    std::optional<std::uint64_t> creation;
    std::optional<std::uint64_t> access;
    std::optional<std::uint64_t> write;
};

// True when the item may be written into the target folder under its stored
// name: a file item (no folder attribute, no trailing separator) whose name is
// relative, has no ".." part and no colon, and names no device.
bool IsUnpackableItem(const char* storedName, unsigned long externalAttributes);

// The read-only, hidden, system and archive bits of the item's DOS
// attributes (the low byte of its external attributes).
unsigned long ItemFileAttributes(unsigned long externalAttributes);

// All three times from the item's DOS date and time, taken as they stand
// (no conversion from local time), each replaced by the extended-time field
// (0x5455) of extra where that carries it. A DOS date that names no real
// moment gives no times.
ItemFileTimes ItemTimes(unsigned long dosDateTime, const unsigned char* extra, std::size_t extraLength);
