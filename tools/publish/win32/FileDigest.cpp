/*
 * Gives a file's SHA-256 as text through ComputeFileSha256; false when that fails.
 */
#include "tools/publish/FileDigest.h"

#include "engine/win32/FileSha256.h"

bool FileSha256Text(const std::string& path, std::string& text)
{
    Sha256Digest digest{};
    if (!ComputeFileSha256(path.c_str(), digest)) return false;
    text = Sha256DigestText(digest);
    return true;
}
