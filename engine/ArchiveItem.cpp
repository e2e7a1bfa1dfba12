/*
 * Interprets an archive entry's stored fields for unpacking: whether it is a file with a name
 * IsSafeNameInFolder accepts, which DOS attribute bits to keep, and its times as FILETIME ticks.
 * All three times start from the packed DOS date and time when that is valid. An extended-time
 * extra field then overrides the ones it carries.
 */
#include "engine/ArchiveItem.h"

#include <utility>

#include "engine/PathSafety.h"

namespace {

// The folder bit excludes an entry; only the other four bits are kept.
constexpr unsigned long kDosReadOnly = 0x01, kDosHidden = 0x02, kDosSystem = 0x04, kDosFolder = 0x10,
                        kDosArchive = 0x20;
// FILETIME units: 100-nanosecond ticks counted from 1601-01-01.
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr unsigned kExtendedTimeId = 0x5455;

// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(int year, unsigned month, unsigned day)
{
    // January and February count as the end of the previous year, so the leap day falls last. For
    // example, 2000-03-01 gives era 5, yearOfEra 0 and dayOfYear 0, so 5 × 146097 − 719468 = 11017
    // days.
    year -= month <= 2;
    // Floors division for negative years so they land in the earlier era.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

unsigned DaysInMonth(int year, unsigned month)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::uint64_t TicksOfUnixSeconds(std::int64_t seconds)
{
    // Example: Unix second 0 becomes 11644473600 × 10^7 ticks.
    return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
}

std::optional<std::uint64_t> TicksOfDosDateTime(unsigned long dosDateTime)
{
    // The high half holds 7 bits of years after 1980, 4 of month and 5 of day. The low half holds
    // 5 bits of hour, 6 of minute and 5 of two-second units.
    const int year = 1980 + static_cast<int>((dosDateTime >> 25) & 0x7F);
    const unsigned month = (dosDateTime >> 21) & 0x0F;
    const unsigned day = (dosDateTime >> 16) & 0x1F;
    const unsigned hour = (dosDateTime >> 11) & 0x1F;
    const unsigned minute = (dosDateTime >> 5) & 0x3F;
    const unsigned second = (dosDateTime & 0x1F) * 2;
    // An impossible date such as month 0 or 30 February gives no time, and the DOS value is then
    // applied to none of the three.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    const std::int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return TicksOfUnixSeconds(seconds);
}

unsigned ReadLittle16(const unsigned char* at) { return at[0] | (at[1] << 8); }

std::int32_t ReadLittle32(const unsigned char* at)
{
    // The bytes are joined unsigned and then cast, so a top byte of 0x80 or more gives negative
    // seconds, a time before 1970.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                     (static_cast<std::uint32_t>(at[2]) << 16) |
                                     (static_cast<std::uint32_t>(at[3]) << 24));
}

// The field: a flags byte, then the modification, access and creation times
// (Unix seconds) whose flags are set, in that order, as far as its length
// goes; a central directory's copy carries only the first.
void ApplyExtendedTime(const unsigned char* data, std::size_t length, ItemFileTimes& times)
{
    if (length < 1) return;
    const unsigned flags = data[0];
    std::size_t at = 1;
    for (auto [bit, time] : {std::pair{1u, &times.write}, std::pair{2u, &times.access}, std::pair{4u, &times.creation}}) {
        if (!(flags & bit)) continue;
        // Each set flag takes four bytes, in the order write, access, creation. A flag without its
        // four bytes ends the reading, as in a central copy that carries only the first time.
        if (at + 4 > length) return;
        *time = TicksOfUnixSeconds(ReadLittle32(data + at));
        at += 4;
    }
}

}  // namespace

bool IsUnpackableItem(const char* storedName, unsigned long externalAttributes)
{
    return !(externalAttributes & kDosFolder) && IsSafeNameInFolder(storedName);
}

unsigned long ItemFileAttributes(unsigned long externalAttributes)
{
    // Keeps only read-only, hidden, system and archive; the folder bit and any higher bits are
    // dropped. For example, 0x81A40020 gives 0x20.
    return externalAttributes & (kDosReadOnly | kDosHidden | kDosSystem | kDosArchive);
}

ItemFileTimes ItemTimes(unsigned long dosDateTime, const unsigned char* extra, std::size_t extraLength)
{
    ItemFileTimes times;
    if (std::optional<std::uint64_t> dos = TicksOfDosDateTime(dosDateTime)) times = {dos, dos, dos};
    // Fields: a 16-bit id and a 16-bit length, then that many bytes.
    std::size_t at = 0;
    // Fewer than four trailing bytes cannot hold a field header and are ignored.
    while (at + 4 <= extraLength) {
        const unsigned id = ReadLittle16(extra + at);
        const std::size_t length = ReadLittle16(extra + at + 2);
        at += 4;
        // A field longer than what remains ends the scan instead of reading past the data. For
        // example, with 10 bytes and a first field claiming 8, only 6 remain after its header, so
        // the loop stops.
        if (length > extraLength - at) break;
        if (id == kExtendedTimeId) ApplyExtendedTime(extra + at, length, times);
        at += length;
    }
    return times;
}
