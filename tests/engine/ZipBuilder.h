// Small ZIP archives built byte by byte, for the unpack tests and fuzz seeds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ZipItem {
    std::string name = {};
    std::string data = {};
    bool deflated = true;
    std::uint32_t externalAttributes = 0x20;  // archive
    std::uint32_t dosDateTime = 0;            // date << 16 | time
    std::string extra = {};                   // written to both headers
    bool wrongChecksum = false;
    std::int64_t declaredSize = -1;           // the data's own length when negative
};

// DOS date and time as stored in an item's headers.
std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second);

// An extended-time field (0x5455): flags 7 with modification, access and
// creation time, Unix seconds.
std::string ExtendedTimeField(std::int32_t modified, std::int32_t accessed, std::int32_t created);

std::string BuildZip(const std::vector<ZipItem>& items);
