#include "engine/FirstItemUnpack.h"

#include <minizip/unzip.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct CloseArchive {
    void operator()(void* archive) const { unzClose(archive); }
};
// unzClose also closes an item left open.
using ScopedArchive = std::unique_ptr<void, CloseArchive>;

// Stored names longer than a path can hold are refused, not cut short.
constexpr std::size_t kNameCapacity = 260;
constexpr std::size_t kExtraCapacity = 0xFFFF;

struct ItemHeader {
    unz_file_info info{};
    char name[kNameCapacity] = {};
    std::vector<unsigned char> extra = std::vector<unsigned char>(kExtraCapacity);
};

bool ReadFirstHeader(unzFile archive, ItemHeader& header)
{
    if (unzGoToFirstFile(archive) != UNZ_OK) return false;
    if (unzGetCurrentFileInfo(archive, &header.info, header.name, sizeof header.name, header.extra.data(),
                              header.extra.size(), nullptr, 0) != UNZ_OK) {
        return false;
    }
    // A name that did not fit, or holds a zero byte, is not what we would use.
    return header.info.size_filename < sizeof header.name &&
           std::strlen(header.name) == header.info.size_filename;
}

// Streams the open item to the writer; true when every byte arrived and the
// checksum and length match the header.
bool CopyItemData(unzFile archive, const unz_file_info& info, ItemFileWriter& writer)
{
    std::vector<char> piece(kUnpackPieceSize);
    std::uint64_t total = 0;
    int got;
    while ((got = unzReadCurrentFile(archive, piece.data(), static_cast<unsigned>(piece.size()))) > 0) {
        if (!writer.Write(piece.data(), static_cast<std::size_t>(got))) return false;
        total += static_cast<std::uint64_t>(got);
    }
    if (got < 0) return false;
    // The checksum is compared only once the header's length was read: a
    // stream that ends early has to be caught by its length.
    return unzCloseCurrentFile(archive) == UNZ_OK && total == info.uncompressed_size;
}

}  // namespace

bool UnpackFirstArchiveItem(const CString& archivePath, const CString& folder, ItemFileWriter& writer,
                            CString& unpackedPath)
{
    ScopedArchive archive(unzOpen(archivePath));
    if (!archive) return false;
    ItemHeader header;
    if (!ReadFirstHeader(archive.get(), header)) return false;
    if (!IsUnpackableItem(header.name, header.info.external_fa)) return false;
    if (unzOpenCurrentFile(archive.get()) != UNZ_OK) return false;

    CString target;
    target.Format("%s\\%s", folder.GetString(), header.name);
    if (!writer.Create(target, ItemFileAttributes(header.info.external_fa))) return false;
    if (!CopyItemData(archive.get(), header.info, writer)) return false;
    if (!writer.Finish(ItemTimes(header.info.dosDate, header.extra.data(), header.info.size_file_extra))) {
        return false;
    }
    unpackedPath = target;
    return true;
}
