// Bytes held in a file of the system's temporary folder, for checks that
// take a path (an archive item's signature); removed when it goes.
#pragma once

#include <string>
#include <vector>

class ScratchFile {
public:
    explicit ScratchFile(const std::vector<unsigned char>& bytes);
    ~ScratchFile();
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Empty when the file could not be made or written.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A new empty file of a unique name in the temporary folder; empty on failure.
std::string CreateUniqueTemporaryFile();
