// The unpacked item written to a Linux folder, for the native tests and the
// fuzz target: backslashes separate as they do on Windows, no folder is
// created, links are not followed. It records what it was asked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/FirstItemUnpack.h"

class PosixItemFile : public ItemFileWriter {
public:
    PosixItemFile() = default;
    PosixItemFile(const PosixItemFile&) = delete;
    PosixItemFile& operator=(const PosixItemFile&) = delete;
    ~PosixItemFile() override;

    bool Create(const CString& path, unsigned long attributes) override;
    bool Write(const char* bytes, std::size_t length) override;
    bool Finish(const ItemFileTimes& times) override;

    std::vector<std::string> createdPaths;  // as the unpack named them
    unsigned long createdAttributes = 0;
    std::vector<std::size_t> writeLengths;
    std::optional<ItemFileTimes> finishedTimes;

private:
    int m_fd = -1;
};

// The path with every backslash turned into a slash.
std::string LinuxPath(const std::string& windowsPath);
