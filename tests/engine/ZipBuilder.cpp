/*
 * Builds a ZIP archive in memory. Each item writes a local header, then its name, extra field and
 * stored bytes, while a matching central-directory entry builds up in a second buffer. Both
 * headers reuse one shared block of fields, so they always agree. After the last item, the
 * directory and the end record are appended. Items can carry a flipped CRC or an overridden
 * uncompressed size.
 */
#include "ZipBuilder.h"

#include <zlib.h>

#include <stdexcept>

namespace {

// Appends the low 16 bits little-endian and drops any higher bits; 0x1234 appends 0x34, then 0x12.
void Put16(std::string& out, std::uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Window bits of -15 give raw deflate with no zlib header or trailer, which ZIP method 8 stores.
// The output is sized by deflateBound, so one Z_FINISH call can finish.
std::string RawDeflate(const std::string& data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

}  // namespace

std::uint32_t DosDateTime(int year, int month, int day, int hour, int minute, int second)
{
    // The year counts from 1980 and seconds are stored halved, so an odd second rounds down.
    const std::uint32_t date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const std::uint32_t time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return date << 16 | time;
}

std::string ExtendedTimeField(std::int32_t modified, std::int32_t accessed, std::int32_t created)
{
    std::string field;
    Put16(field, 0x5455);
    // The size is 13: one flag byte plus three 4-byte times.
    Put16(field, 13);
    field += '\x07';
    for (std::int32_t time : {modified, accessed, created}) Put32(field, static_cast<std::uint32_t>(time));
    return field;
}

std::string BuildZip(const std::vector<ZipItem>& items)
{
    std::string archive, directory;
    for (const ZipItem& item : items) {
        const std::string stored = item.deflated ? RawDeflate(item.data) : item.data;
        std::uint32_t crc = crc32(0, reinterpret_cast<const Bytef*>(item.data.data()),
                                  static_cast<uInt>(item.data.size()));
        // XOR 1 flips the lowest bit, so the stored CRC never matches the data.
        if (item.wrongChecksum) crc ^= 1;
        // Taken before this item's local header is appended, so the central entry points at that
        // header.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        // Fields both headers share, from "version needed" to the extra length.
        std::string common;
        Put16(common, 20);
        Put16(common, 0);
        Put16(common, item.deflated ? 8 : 0);
        Put32(common, item.dosDateTime);
        Put32(common, crc);
        Put32(common, static_cast<std::uint32_t>(stored.size()));
        // A negative declaredSize writes the data's real length.
        Put32(common, static_cast<std::uint32_t>(item.declaredSize < 0 ? static_cast<std::int64_t>(item.data.size())
                                                                      : item.declaredSize));
        Put16(common, static_cast<std::uint32_t>(item.name.size()));
        Put16(common, static_cast<std::uint32_t>(item.extra.size()));

        Put32(archive, 0x04034B50);
        archive += common + item.name + item.extra + stored;

        Put32(directory, 0x02014B50);
        Put16(directory, 20);  // made by: MS-DOS attributes
        directory += common;
        Put16(directory, 0);  // comment
        Put16(directory, 0);  // disk
        Put16(directory, 0);  // internal attributes
        Put32(directory, item.externalAttributes);
        Put32(directory, offset);
        directory += item.name + item.extra;
    }
    // The directory starts right after the last item's stored bytes.
    const std::uint32_t directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    Put32(archive, 0x06054B50);
    // Both disk numbers are zero, for a single-disk archive.
    Put16(archive, 0);
    Put16(archive, 0);
    Put16(archive, static_cast<std::uint32_t>(items.size()));
    Put16(archive, static_cast<std::uint32_t>(items.size()));
    Put32(archive, static_cast<std::uint32_t>(directory.size()));
    Put32(archive, directoryOffset);
    // Archive comment length, which is zero.
    Put16(archive, 0);
    return archive;
}
