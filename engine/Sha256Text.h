// The SHA-256 digest an entry may announce for its download, as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using Sha256Digest = std::array<std::uint8_t, 32>;

// Reads exactly 64 hexadecimal digits, in any letter case, into digest.
// False for any other text (digest is then unspecified).
bool ParseSha256Text(const char* text, Sha256Digest& digest);

// The digest as 64 lower-case hexadecimal digits, as a published answer
// carries it.
std::string Sha256DigestText(const Sha256Digest& digest);
