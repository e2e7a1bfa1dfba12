/*
 * Builds a whole PNG file in memory and writes it with a single fwrite. The file is the signature
 * followed by an IHDR chunk, one IDAT chunk holding every scanline compressed by zlib, and an
 * empty IEND chunk. Scanlines are stored unfiltered, and AppendChunk adds each chunk's length and
 * its CRC over the type and data.
 */
#include "PngWriter.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // PNG integers are big-endian: the value 0x00000102 is pushed as the bytes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AppendChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    // The CRC covers the type and the data but not the length. `out` may already hold earlier
    // chunks, so the position where the type starts is remembered.
    std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // zlib's crc32, started from 0, is the CRC-32 that PNG chunks use.
    uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // Rejects empty images and any buffer that is not exactly height rows of width * 3 bytes; a
    // 2x2 image needs 12 bytes.
    if (width <= 0 || height <= 0 || rgb.size() != stride * static_cast<std::size_t>(height)) return false;

    // Each row is prefixed with filter type 0 (none).
    std::vector<std::uint8_t> raw;
    // Each row gains one filter byte, so a 2x2 image gives 14 raw bytes.
    raw.reserve((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgb.begin() + static_cast<std::ptrdiff_t>(stride * y),
                   rgb.begin() + static_cast<std::ptrdiff_t>(stride * (y + 1)));
    }
    // compressBound gives the worst-case output size, so compress2 cannot run out of room; level 6
    // is zlib's default trade-off.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    // compress2 has replaced packedSize with the real compressed length.
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    // The five bytes are bit depth 8, colour type 2 (truecolour), compression 0, filter 0 and
    // interlace 0.
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendChunk(file, "IHDR", header);
    AppendChunk(file, "IDAT", packed);
    // Even the empty IEND chunk carries a zero length and a CRC.
    AppendChunk(file, "IEND", {});

    // The deleter closes the file on every return path.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!out) return false;
    // Success means every byte was written; the result of closing the file is not checked.
    return std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}
