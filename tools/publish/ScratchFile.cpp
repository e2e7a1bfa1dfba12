/*
 * Writes the given bytes to a new temporary file, offers its path through Path(), and removes that
 * file when the object is destroyed.
 */
#include "tools/publish/ScratchFile.h"

#include <cstdio>
#include <fstream>

ScratchFile::ScratchFile(const std::vector<unsigned char>& bytes) : path_(CreateUniqueTemporaryFile())
{
    if (path_.empty()) return;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failed write removes the partial file and clears path_, so Path() reports empty and the
    // destructor removes nothing.
    if (out.fail()) {
        std::remove(path_.c_str());
        path_.clear();
    }
}

ScratchFile::~ScratchFile()
{
    if (!path_.empty()) std::remove(path_.c_str());
}
