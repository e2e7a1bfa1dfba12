#include "host/win32/CodeSignature.h"

#include "host/ProgramImage.h"

namespace {

// Exactly length bytes from the offset, or false.
bool ReadAt(HANDLE file, std::uint32_t offset, unsigned char* bytes, DWORD length)
{
    OVERLAPPED at = {};
    at.Offset = offset;
    DWORD got = 0;
    return ::ReadFile(file, bytes, length, &got, &at) && got == length;
}

}  // namespace

bool IsProgramImageFile(const char* path)
{
    // Others keep every right meanwhile: this only looks.
    ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    // Two small reads, wherever the header lies: nothing large is mapped, so
    // a 32-bit process short of address space cannot take a program for data.
    unsigned char header[kDosHeaderSize];
    if (!ReadAt(file.Get(), 0, header, sizeof header)) return false;
    const std::optional<std::uint32_t> offset = ProgramHeaderOffset(header, sizeof header);
    unsigned char signature[kPeSignatureSize];
    return offset && ReadAt(file.Get(), *offset, signature, sizeof signature) && IsPeSignature(signature);
}
