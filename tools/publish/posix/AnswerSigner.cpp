/*
 * Loads P-256 private keys from PEM files with OpenSSL and gives each an id derived from its
 * public point. It signs an answer body with every loaded key and checks a body against signatures
 * by key id. Signatures travel as 64 raw bytes, r then s. Sign turns OpenSSL's DER output into
 * that form, and VerifyRawSignature turns raw bytes back into DER before OpenSSL checks them. Keys
 * must be added with AddKey before Sign or IsSignedByAKey can use them.
 */
#include "tools/publish/AnswerSigner.h"

#include "tools/publish/DerSignature.h"
#include "tools/publish/posix/RawSignatureVerify.h"

#include <openssl/ecdsa.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstring>

namespace {

// Deleters for unique_ptr, so each OpenSSL object and FILE is released on every return path.
struct FreeKey { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
struct FreeContext { void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); } };
struct CloseFile { void operator()(std::FILE* file) const { std::fclose(file); } };

// The point of a P-256 key: the DER public key ends in x then y.
bool PublicPoint(EVP_PKEY* key, AnswerPublicKey& point)
{
    // OpenSSL names the P-256 curve "prime256v1", so any other curve or a non-EC key is refused
    // here.
    char group[64] = {};
    std::size_t groupLength = 0;
    if (!EVP_PKEY_is_a(key, "EC") || !EVP_PKEY_get_group_name(key, group, sizeof group, &groupLength) ||
        std::strcmp(group, "prime256v1") != 0) {
        return false;
    }
    unsigned char* der = nullptr;
    // With a null pointer, i2d_PUBKEY allocates the DER itself; on failure the length is negative,
    // so the check below fails before der is indexed.
    const int length = i2d_PUBKEY(key, &der);
    // SubjectPublicKeyInfo of P-256 with an uncompressed point: 91 bytes.
    const bool ok = length == 91 && der[length - 65] == 0x04;
    // The last 64 bytes are x then y, 32 bytes each, and the byte before them is 0x04: with 91
    // bytes, index 26 holds 0x04 and indexes 27 to 90 hold the point.
    if (ok) std::memcpy(point.data(), der + length - 64, point.size());
    // Freed whether or not the key was accepted, because i2d_PUBKEY allocated it.
    OPENSSL_free(der);
    return ok;
}

}  // namespace

// Rebuilds the signature from two 32-byte big-endian halves, r first and then s, and encodes it as
// DER, the form EVP_DigestVerify expects.
bool VerifyRawSignature(EVP_PKEY* key, std::string_view message, const RawSignature& rs)
{
    ECDSA_SIG* signature = ECDSA_SIG_new();
    if (signature == nullptr) return false;
    ECDSA_SIG_set0(signature, BN_bin2bn(rs.data(), 32, nullptr), BN_bin2bn(rs.data() + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(signature, &der);
    // Only the DER encoding is needed after this, and ECDSA_SIG_set0 gave the two numbers to the
    // signature, so freeing it frees them too.
    ECDSA_SIG_free(signature);
    std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
    // A null key, a failed context or a failed encoding all give false; EVP_DigestVerify returns
    // values other than 1 for errors too, so only 1 counts.
    const bool ok = key && context && length > 0 &&
                    EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
                    EVP_DigestVerify(context.get(), der, static_cast<std::size_t>(length),
                                     reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    OPENSSL_free(der);
    return ok;
}

// Each key is held with its id, in the order AddKey accepted them; Sign returns its signatures in
// this order.
struct PemAnswerSigner::Keys {
    struct Key {
        std::unique_ptr<EVP_PKEY, FreeKey> key;
        AnswerKey id;
    };
    std::vector<Key> list;
};

PemAnswerSigner::PemAnswerSigner() : m_keys(new Keys) {}
PemAnswerSigner::~PemAnswerSigner() = default;

bool PemAnswerSigner::AddKey(const std::string& path, std::string& error)
{
    std::unique_ptr<std::FILE, CloseFile> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = path + ": cannot be read";
        return false;
    }
    // Reads the first private key in the file; an unreadable key and a key on another curve both
    // get the one message below.
    Keys::Key key{std::unique_ptr<EVP_PKEY, FreeKey>(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr)), {}};
    if (!key.key || !PublicPoint(key.key.get(), key.id.point)) {
        error = path + ": not a P-256 (prime256v1) private key in PEM";
        return false;
    }
    // The id depends only on the point, so adding the same key twice keeps two entries with equal
    // ids.
    key.id.id = AnswerKeyId(key.id.point);
    m_keys->list.push_back(std::move(key));
    return true;
}

bool PemAnswerSigner::HasKeys() const { return !m_keys->list.empty(); }

std::vector<std::string> PemAnswerSigner::KeyEntries() const
{
    std::vector<std::string> entries;
    // Each entry reads as the id, a colon, then x and y in hex.
    for (const auto& key : m_keys->list) entries.push_back(key.id.id + ":" + HexText(key.id.point.data(), key.id.point.size()));
    return entries;
}

// Gives one signature per key, in key order. It stops at the first failure and leaves the
// signatures made so far in the vector.
bool PemAnswerSigner::Sign(const std::string& body, std::vector<AnswerSignature>& signatures, std::string& error) const
{
    signatures.clear();
    for (const auto& key : m_keys->list) {
        std::unique_ptr<EVP_MD_CTX, FreeContext> context(EVP_MD_CTX_new());
        // A DER ECDSA P-256 signature is at most 72 bytes; length goes in as the buffer's size and
        // comes back as the size written.
        unsigned char der[80];
        std::size_t length = sizeof der;
        AnswerSignature signature;
        signature.keyId = key.id.id;
        if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key.key.get()) != 1 ||
            EVP_DigestSign(context.get(), der, &length, reinterpret_cast<const unsigned char*>(body.data()),
                           body.size()) != 1 ||
            !DerToRawSignature(der, length, signature.rs)) {
            error = "signing with key " + key.id.id + " failed";
            return false;
        }
        signatures.push_back(signature);
    }
    return true;
}

// A signature whose id matches no loaded key is skipped; an empty list, or no keys, gives false.
bool PemAnswerSigner::IsSignedByAKey(std::string_view body, const std::vector<AnswerSignature>& signatures) const
{
    for (const AnswerSignature& signature : signatures) {
        for (const auto& key : m_keys->list) {
            if (signature.keyId == key.id.id && VerifyRawSignature(key.key.get(), body, signature.rs)) return true;
        }
    }
    return false;
}
