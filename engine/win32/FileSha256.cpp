/*
 * Hashes a file through CryptoAPI: it acquires a provider, creates a SHA-256 hash, feeds it the
 * file in 64 KiB reads and reads out the 32-byte value. The scoped wrappers release everything on
 * each return, destroying in reverse order of declaration: file, then hash, then provider.
 */
#include "engine/win32/FileSha256.h"

#include <windows.h>
#include <wincrypt.h>

#include <memory>
#include <new>

#include "framework/win32/ScopedHandle.h"

namespace {

const DWORD kReadBytes = 64 * 1024;

struct CryptProviderTraits {
    using Handle = HCRYPTPROV;
    static Handle Invalid() { return 0; }
    static bool IsValid(Handle h) { return h != 0; }
    static void Close(Handle h) { ::CryptReleaseContext(h, 0); }
};
using ScopedCryptProvider = ScopedHandle<CryptProviderTraits>;

struct CryptHashTraits {
    using Handle = HCRYPTHASH;
    static Handle Invalid() { return 0; }
    static bool IsValid(Handle h) { return h != 0; }
    static void Close(Handle h) { ::CryptDestroyHash(h); }
};
using ScopedCryptHash = ScopedHandle<CryptHashTraits>;

bool HashWholeFile(HANDLE file, HCRYPTHASH hash)
{
    // With nothrow, a failed allocation returns false instead of throwing.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kReadBytes]);
    if (!buffer) return false;
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer.get(), kReadBytes, &got, nullptr)) return false;
        // A read of zero bytes marks end of file and ends the loop successfully; an empty file
        // yields the digest of empty input.
        if (got == 0) return true;
        if (!::CryptHashData(hash, buffer.get(), got, 0)) return false;
    }
}

}  // namespace

bool ComputeFileSha256(const char* path, Sha256Digest& digest)
{
    HCRYPTPROV rawProvider = 0;
    // CRYPT_VERIFYCONTEXT needs no key container, and PROV_RSA_AES is a provider type that offers
    // CALG_SHA_256.
    if (!::CryptAcquireContextA(&rawProvider, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) return false;
    ScopedCryptProvider provider(rawProvider);
    HCRYPTHASH rawHash = 0;
    if (!::CryptCreateHash(provider.Get(), CALG_SHA_256, 0, 0, &rawHash)) return false;
    ScopedCryptHash hash(rawHash);

    // With FILE_SHARE_READ, the open fails while another handle holds the file for writing.
    ScopedFileHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file || !HashWholeFile(file.Get(), hash.Get())) return false;

    DWORD length = static_cast<DWORD>(digest.size());
    // length goes in as the buffer size and comes back as the bytes written, which must be exactly
    // 32.
    return ::CryptGetHashParam(hash.Get(), HP_HASHVAL, digest.data(), &length, 0) && length == digest.size();
}
