/*
 * Computes the SHA-256 of a file by streaming it through OpenSSL in 64 KiB chunks and gives it as
 * text through Sha256DigestText. It returns false when the file cannot be opened, a read fails or
 * the digest fails.
 */
#include "tools/publish/FileDigest.h"

#include "engine/Sha256Text.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>

bool FileSha256Text(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!in || !context || !EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr)) return false;
    char buffer[64 * 1024];
    while (in) {
        // The last read is usually short or empty; gcount gives the bytes it actually read, and
        // zero is a valid update.
        in.read(buffer, sizeof buffer);
        if (!EVP_DigestUpdate(context.get(), buffer, static_cast<std::size_t>(in.gcount()))) return false;
    }
    Sha256Digest digest{};
    unsigned int length = 0;
    // bad() separates a read error from the normal end of the file, which also ends the loop.
    if (in.bad() || !EVP_DigestFinal_ex(context.get(), digest.data(), &length) || length != digest.size())
        return false;
    text = Sha256DigestText(digest);
    return true;
}
