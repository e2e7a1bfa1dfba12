// The first item of a ZIP archive the maker supplies, read exactly as the
// updater unpacks it, so what it would refuse is refused before publishing.
#pragma once

#include <string>
#include <vector>

// The item's stored name and bytes. False when the updater's unpack would
// fail: no archive or no items, a folder item, a refused name, damaged data.
bool ReadFirstArchiveItem(const std::string& archive, std::string& name, std::vector<unsigned char>& bytes);
