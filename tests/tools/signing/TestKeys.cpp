/*
 * Provides the OpenSSL pieces the signing tests use. TestKeyFile makes a fresh P-256 private key,
 * writes it as PEM to a temporary file for the signer to load, and removes the file when
 * destroyed. PublicKey reads that file back through PemAnswerSigner and ReadAnswerKey, so the
 * tests get the key in the form the updater trusts. OpenSslSignatureCheck builds an OpenSSL public
 * key from a point and hands the raw signature to VerifyRawSignature.
 */
#include "TestKeys.h"

#include "tools/publish/posix/RawSignatureVerify.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

// Lets unique_ptr release keys with EVP_PKEY_free.
struct FreeKey { void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); } };
using KeyPointer = std::unique_ptr<EVP_PKEY, FreeKey>;

// Rebuilds a P-256 public key from its coordinates; returns an empty pointer if OpenSSL refuses
// them.
KeyPointer KeyFromPoint(const AnswerPublicKey& point)
{
    // 0x04 marks an uncompressed point, followed by the coordinates, 65 bytes in all.
    unsigned char encoded[65] = {0x04};
    std::copy(point.begin(), point.end(), encoded + 1);
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>("prime256v1"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, encoded, sizeof encoded),
        OSSL_PARAM_construct_end()};
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY* key = nullptr;
    // If either step fails, key stays null and the empty pointer is returned.
    if (context && EVP_PKEY_fromdata_init(context) == 1) EVP_PKEY_fromdata(context, &key, EVP_PKEY_PUBLIC_KEY, params);
    EVP_PKEY_CTX_free(context);
    return KeyPointer(key);
}

}  // namespace

TestKeyFile::TestKeyFile()
{
    // mkstemp replaces the six X characters with a unique name and creates the file.
    char path[] = "/tmp/qu-answer-key-XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) throw std::runtime_error("no temporary file");
    // Only the name is kept; the file is opened again with fopen for the PEM writer.
    close(descriptor);
    m_path = path;
    KeyPointer key(EVP_EC_gen("P-256"));
    std::FILE* file = std::fopen(path, "wb");
    // False if key generation, opening or writing failed; any of these throws below.
    const bool written = key && file && PEM_write_PrivateKey(file, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    if (file) std::fclose(file);
    if (!written) throw std::runtime_error("no test key");
}

TestKeyFile::~TestKeyFile() { std::remove(m_path.c_str()); }

AnswerKey TestKeyFile::PublicKey() const
{
    PemAnswerSigner signer;
    std::string error;
    AnswerKey key;
    // The only key added is entry 0; a failure throws with the signer's error text.
    if (!signer.AddKey(m_path, error) || !ReadAnswerKey(signer.KeyEntries().at(0), key)) throw std::runtime_error(error);
    return key;
}

bool OpenSslSignatureCheck::Verify(const AnswerPublicKey& point, std::string_view message, const RawSignature& rs) const
{
    const KeyPointer key = KeyFromPoint(point);
    // The key is built again on every call, so the check keeps no state between calls.
    return VerifyRawSignature(key.get(), message, rs);
}
