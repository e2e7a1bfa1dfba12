/*
 * Reads a program's fixed file version straight from its PE bytes. Bytes bounds-checks every
 * little-endian read. Image finds the resource data directory and maps RVAs to file offsets
 * through the section table, and DirectoryEntry steps one level down the resource tree.
 * ReadPeFileVersion chains these through the RT_VERSION type, the first name and the first
 * language to the VS_FIXEDFILEINFO. Image::ResourceRva must run before Image::Offset, because it
 * records the section table; any failed check yields nothing.
 */
#include "tools/publish/PeVersion.h"

#include "host/ProgramImage.h"

namespace {

constexpr std::uint32_t kRtVersion = 16;
constexpr std::uint32_t kHighBit = 0x80000000u;
constexpr std::uint32_t kFixedInfoSignature = 0xFEEF04BDu;

// Every read goes through here: the image comes from outside.
class Bytes {
public:
    Bytes(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}
    bool Has(std::uint64_t offset, std::uint64_t length) const
    {
        // Written as length <= size_ - offset so that a large offset plus length cannot wrap
        // around.
        return offset <= size_ && length <= size_ - offset;
    }
    std::optional<std::uint32_t> U16(std::uint64_t offset) const
    {
        if (!Has(offset, 2)) return std::nullopt;
        return std::uint32_t{data_[offset]} | std::uint32_t{data_[offset + 1]} << 8;
    }
    std::optional<std::uint32_t> U32(std::uint64_t offset) const
    {
        if (!Has(offset, 4)) return std::nullopt;
        return std::uint32_t{data_[offset]} | std::uint32_t{data_[offset + 1]} << 8 |
               std::uint32_t{data_[offset + 2]} << 16 | std::uint32_t{data_[offset + 3]} << 24;
    }

private:
    const unsigned char* data_;
    std::size_t size_;
};

struct Section {
    std::uint32_t virtualAddress;
    std::uint32_t rawSize;
    std::uint32_t rawOffset;
};

class Image {
public:
    explicit Image(const Bytes& bytes) : bytes_(bytes) {}

    // The resource directory's RVA of a program image (IsProgramImage), after
    // the headers past its PE signature have been checked.
    std::optional<std::uint32_t> ResourceRva()
    {
        // 0x3C holds the file offset of the PE signature. The COFF header follows its 4 bytes,
        // with the section count at +2 and the optional header size at +16.
        const auto pe = bytes_.U32(0x3C);
        if (!pe) return std::nullopt;
        const std::uint64_t coff = std::uint64_t{*pe} + 4;
        const auto sectionCount = bytes_.U16(coff + 2);
        const auto optionalSize = bytes_.U16(coff + 16);
        if (!sectionCount || !optionalSize) return std::nullopt;
        const std::uint64_t optional = coff + 20;
        const auto magic = bytes_.U16(optional);
        if (!magic || (*magic != 0x10Bu && *magic != 0x20Bu)) return std::nullopt;
        // NumberOfRvaAndSizes lies at 92 in a PE32 (0x10B) optional header and at 108 in a PE32+
        // (0x20B) one. The 8-byte data directories follow it, and the resource directory is the
        // third, hence +4+2*8.
        const std::uint64_t countAt = optional + (*magic == 0x10Bu ? 92 : 108);
        const auto dirCount = bytes_.U32(countAt);
        const std::uint64_t resourceDir = countAt + 4 + 2 * 8;
        // The image must declare at least three directories, and the resource one must lie inside
        // the optional header. The section table starts right after that header.
        if (!dirCount || *dirCount < 3 || resourceDir + 8 > optional + *optionalSize) return std::nullopt;
        sectionTable_ = optional + *optionalSize;
        sectionCount_ = *sectionCount;
        return bytes_.U32(resourceDir);
    }

    // The file offset of length bytes at rva, when one section holds them all.
    std::optional<std::uint64_t> Offset(std::uint64_t rva, std::uint64_t length) const
    {
        for (std::uint32_t i = 0; i < sectionCount_; ++i) {
            const auto section = SectionAt(i);
            if (!section) return std::nullopt;
            if (rva < section->virtualAddress) continue;
            const std::uint64_t into = rva - section->virtualAddress;
            // Only a section's raw data counts, so a range that reaches past the bytes stored in
            // the file is not found there.
            if (into > section->rawSize || length > section->rawSize - into) continue;
            const std::uint64_t offset = std::uint64_t{section->rawOffset} + into;
            if (bytes_.Has(offset, length)) return offset;
        }
        return std::nullopt;
    }

private:
    std::optional<Section> SectionAt(std::uint32_t index) const
    {
        // Section headers are 40 bytes each: VirtualAddress at +12, SizeOfRawData at +16,
        // PointerToRawData at +20.
        const std::uint64_t at = sectionTable_ + std::uint64_t{index} * 40;
        const auto va = bytes_.U32(at + 12), raw = bytes_.U32(at + 16), pointer = bytes_.U32(at + 20);
        if (!va || !raw || !pointer) return std::nullopt;
        return Section{*va, *raw, *pointer};
    }

    const Bytes& bytes_;
    std::uint64_t sectionTable_ = 0;
    std::uint32_t sectionCount_ = 0;
};

// The OffsetToData field of the directory entry with the given id, or of the
// first entry when id is absent; offsets are relative to the resource root.
std::optional<std::uint32_t> DirectoryEntry(const Bytes& bytes, const Image& image, std::uint32_t rootRva,
                                            std::uint32_t directory, std::optional<std::uint32_t> id)
{
    const std::uint64_t rva = std::uint64_t{rootRva} + directory;
    const auto header = image.Offset(rva, 16);
    if (!header) return std::nullopt;
    // Offset confirmed all 16 header bytes, so these reads cannot fail. Named entries (count at
    // +12) precede ID entries (+14), and both are searched.
    const std::uint32_t count = *bytes.U16(*header + 12) + *bytes.U16(*header + 14);
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto entry = image.Offset(rva + 16 + std::uint64_t{i} * 8, 8);
        if (!entry) return std::nullopt;
        const std::uint32_t name = *bytes.U32(*entry);
        // A named entry has the high bit set in its name field, so it never equals a numeric id
        // such as 16.
        if (!id || name == *id) return bytes.U32(*entry + 4);
    }
    return std::nullopt;
}

}  // namespace

std::optional<PeFileVersion> ReadPeFileVersion(const unsigned char* data, std::size_t size)
{
    if (!IsProgramImage(data, size)) return std::nullopt;
    const Bytes bytes(data, size);
    Image image(bytes);
    const auto root = image.ResourceRva();
    // A resource RVA of zero means the image has no resources.
    if (!root || *root == 0) return std::nullopt;

    // Type, then name, then language: the first two lead to subdirectories,
    // the last to the data entry.
    const auto byType = DirectoryEntry(bytes, image, *root, 0, kRtVersion);
    // The high bit of OffsetToData marks a subdirectory, whose offset from the root is the low 31
    // bits. The language level must instead lead to a data entry.
    if (!byType || !(*byType & kHighBit)) return std::nullopt;
    const auto byName = DirectoryEntry(bytes, image, *root, *byType & ~kHighBit, std::nullopt);
    if (!byName || !(*byName & kHighBit)) return std::nullopt;
    const auto byLanguage = DirectoryEntry(bytes, image, *root, *byName & ~kHighBit, std::nullopt);
    if (!byLanguage || (*byLanguage & kHighBit)) return std::nullopt;

    const auto dataEntry = image.Offset(std::uint64_t{*root} + *byLanguage, 16);
    if (!dataEntry) return std::nullopt;
    // A data entry holds the data's RVA (not a root offset) and its size; the 16 bytes checked by
    // Offset cover both reads.
    const std::uint32_t dataRva = *bytes.U32(*dataEntry), dataSize = *bytes.U32(*dataEntry + 4);

    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO"
    // in UTF-16 with its terminator, padding to 4 bytes, VS_FIXEDFILEINFO.
    constexpr std::uint32_t kFixedAt = 40, kFixedSize = 52;
    // 6 header bytes plus 32 for the 16-unit UTF-16 key make 38, padded to 40, then 52 bytes of
    // VS_FIXEDFILEINFO: 92 at least.
    if (dataSize < kFixedAt + kFixedSize) return std::nullopt;
    const auto info = image.Offset(dataRva, dataSize);
    if (!info) return std::nullopt;
    const char key[] = "VS_VERSION_INFO";
    // sizeof key is 16, so the terminator is compared too. A read outside the bytes yields nothing
    // and compares unequal.
    for (std::uint32_t i = 0; i < sizeof key; ++i) {
        if (bytes.U16(*info + 6 + 2 * i) != std::uint32_t(static_cast<unsigned char>(key[i]))) return std::nullopt;
    }
    // The value length must cover the whole fixed block, which starts with its signature;
    // dwFileVersionMS and dwFileVersionLS sit at +8 and +12.
    if (*bytes.U16(*info + 2) < kFixedSize || bytes.U32(*info + kFixedAt) != kFixedInfoSignature) return std::nullopt;
    return PeFileVersion{*bytes.U32(*info + kFixedAt + 8), *bytes.U32(*info + kFixedAt + 12)};
}
