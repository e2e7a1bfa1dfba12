/*
 * Runs the updater's own unpack of a ZIP's first item, but into memory rather than a file, and
 * hands back the item's name and bytes.
 */
#include "tools/publish/ArchiveItemRead.h"

#include "engine/FirstItemUnpack.h"

namespace {

const char kFolder[] = "Update";

// An ItemFileWriter that collects the written bytes into the caller's vector. Create clears the
// vector, so it holds only the bytes of the item created last.
class MemoryItemWriter : public ItemFileWriter {
public:
    explicit MemoryItemWriter(std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    bool Create(const CString&, unsigned long) override
    {
        bytes_.clear();
        return true;
    }

    bool Write(const char* bytes, std::size_t length) override
    {
        bytes_.insert(bytes_.end(), bytes, bytes + length);
        return true;
    }

    bool Finish(const ItemFileTimes&) override { return true; }

private:
    std::vector<unsigned char>& bytes_;
};

}  // namespace

bool ReadFirstArchiveItem(const std::string& archive, std::string& name, std::vector<unsigned char>& bytes)
{
    MemoryItemWriter writer(bytes);
    CString unpacked;
    if (!UnpackFirstArchiveItem(CString(archive.c_str()), CString(kFolder), writer, unpacked)) return false;
    // sizeof kFolder counts the terminating zero, so it skips "Update" plus the one separator byte
    // after it.
    name = static_cast<const char*>(unpacked) + sizeof kFolder;  // past "Update\"
    return true;
}
