/*
 * Writes one unpacked archive item to a file: Create opens it with the item's attributes, Write
 * appends bytes, and Finish sets its times, closes it and resets its attributes to normal. The
 * destructor resets the attributes only of a file still open, that is, one that was never
 * finished.
 */
#include "engine/win32/UnpackedItemFile.h"

#include "engine/win32/FileBytes.h"

namespace {

FILETIME ToFileTime(std::uint64_t ticks)
{
    // The 64-bit tick count is split into low and high 32-bit halves; 0x100000005 gives low 5 and
    // high 1.
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

}  // namespace

UnpackedItemFile::~UnpackedItemFile()
{
    if (!m_file) return;
    m_file.Reset();
    ::SetFileAttributesA(m_path, FILE_ATTRIBUTE_NORMAL);
}

bool UnpackedItemFile::Create(const CString& path, unsigned long attributes)
{
    m_path = path;
    // An item with no attributes is created as FILE_ATTRIBUTE_NORMAL.
    m_file.Reset(::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                               attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL, nullptr));
    return m_file.IsValid();
}

bool UnpackedItemFile::Write(const char* bytes, std::size_t length)
{
    return WriteAllBytes(m_file.Get(), bytes, length);
}

bool UnpackedItemFile::Finish(const ItemFileTimes& times)
{
    // A time the item lacks stays a null pointer in the SetFileTime call, which leaves that time
    // of the file unchanged.
    FILETIME creation{}, access{}, write{};
    if (times.creation) creation = ToFileTime(*times.creation);
    if (times.access) access = ToFileTime(*times.access);
    if (times.write) write = ToFileTime(*times.write);
    ::SetFileTime(m_file.Get(), times.creation ? &creation : nullptr, times.access ? &access : nullptr,
                  times.write ? &write : nullptr);
    // The handle is closed before the attributes are reset, and Finish's result comes from that
    // reset alone.
    m_file.Reset();
    return ::SetFileAttributesA(m_path, FILE_ATTRIBUTE_NORMAL) != 0;
}
