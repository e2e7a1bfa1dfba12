/*
 * Verifies answer signatures through Windows CNG. The message is first hashed with SHA-256. The
 * public key is then prefixed with a public-key blob header, imported into a P-256 ECDSA provider,
 * and checked against the raw r-then-s signature. Each provider, hash and key handle is held by a
 * scoped owner, so early returns release what was opened. Any CNG failure makes Verify return
 * false.
 */
#include "net/win32/CngSignatureCheck.h"

#include <windows.h>
#include <bcrypt.h>

#include <cstring>
#include <vector>

#include "framework/win32/ScopedHandle.h"

namespace {

struct CloseAlgorithm { void operator()(BCRYPT_ALG_HANDLE h) const { ::BCryptCloseAlgorithmProvider(h, 0); } };
struct DestroyKey { void operator()(BCRYPT_KEY_HANDLE h) const { ::BCryptDestroyKey(h); } };
struct DestroyHash { void operator()(BCRYPT_HASH_HANDLE h) const { ::BCryptDestroyHash(h); } };
using ScopedAlgorithm = ScopedHandle<NullInvalidTraits<BCRYPT_ALG_HANDLE, CloseAlgorithm>>;
using ScopedKey = ScopedHandle<NullInvalidTraits<BCRYPT_KEY_HANDLE, DestroyKey>>;
using ScopedHash = ScopedHandle<NullInvalidTraits<BCRYPT_HASH_HANDLE, DestroyHash>>;

const ULONG kDigestBytes = 32;
const ULONG kCoordinateBytes = 32;

ScopedAlgorithm OpenAlgorithm(LPCWSTR name)
{
    BCRYPT_ALG_HANDLE handle = nullptr;
    // On failure the handle is forced to null, so the returned owner tests false for the caller.
    if (!BCRYPT_SUCCESS(::BCryptOpenAlgorithmProvider(&handle, name, nullptr, 0))) handle = nullptr;
    return ScopedAlgorithm(handle);
}

bool Sha256(std::string_view message, UCHAR (&digest)[kDigestBytes])
{
    const ScopedAlgorithm algorithm = OpenAlgorithm(BCRYPT_SHA256_ALGORITHM);
    if (!algorithm) return false;
    BCRYPT_HASH_HANDLE handle = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptCreateHash(algorithm.Get(), &handle, nullptr, 0, nullptr, 0, 0))) return false;
    const ScopedHash hash(handle);
    // The answer is at most a few megabytes; fed in pieces all the same, as ULONG counts.
    const std::size_t kPiece = 1u << 20;
    for (std::size_t done = 0; done < message.size(); done += kPiece) {
        const std::string_view piece = message.substr(done, kPiece);
        // CNG takes a non-const pointer, but the hash only reads the bytes.
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(piece.data()));
        if (!BCRYPT_SUCCESS(::BCryptHashData(hash.Get(), bytes, static_cast<ULONG>(piece.size()), 0))) return false;
    }
    // The digest buffer is exactly 32 bytes, the SHA-256 output size the finish call fills.
    return BCRYPT_SUCCESS(::BCryptFinishHash(hash.Get(), digest, kDigestBytes, 0));
}

}  // namespace

bool CngSignatureCheck::Verify(const AnswerPublicKey& key, std::string_view message, const RawSignature& rs) const
{
    UCHAR digest[kDigestBytes];
    if (!Sha256(message, digest)) return false;

    const ScopedAlgorithm algorithm = OpenAlgorithm(BCRYPT_ECDSA_P256_ALGORITHM);
    if (!algorithm) return false;
    // BCRYPT_ECCKEY_BLOB, then x and y.
    std::vector<UCHAR> blob(sizeof(BCRYPT_ECCKEY_BLOB) + key.size());
    // The header's cbKey is the size of one coordinate (32 bytes for P-256), not of the whole key.
    BCRYPT_ECCKEY_BLOB header{BCRYPT_ECDSA_PUBLIC_P256_MAGIC, kCoordinateBytes};
    std::memcpy(blob.data(), &header, sizeof header);
    std::memcpy(blob.data() + sizeof header, key.data(), key.size());
    BCRYPT_KEY_HANDLE handle = nullptr;
    if (!BCRYPT_SUCCESS(::BCryptImportKeyPair(algorithm.Get(), nullptr, BCRYPT_ECCPUBLIC_BLOB, &handle, blob.data(),
                                              static_cast<ULONG>(blob.size()), 0))) {
        return false;
    }
    const ScopedKey publicKey(handle);
    // A copy is taken because the verify call takes a non-const signature pointer while rs is
    // const.
    RawSignature signature = rs;
    return BCRYPT_SUCCESS(::BCryptVerifySignature(publicKey.Get(), nullptr, digest, kDigestBytes, signature.data(),
                                                  static_cast<ULONG>(signature.size()), 0));
}
