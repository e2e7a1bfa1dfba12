// ECDSA signatures as OpenSSL writes them (DER: SEQUENCE of the INTEGERs r
// and s) turned into the raw form CNG verifies: r then s, 32 bytes each.
#pragma once

#include "net/SignedAnswer.h"

#include <cstddef>
#include <cstdint>

// False for anything but a well-formed P-256 signature.
bool DerToRawSignature(const std::uint8_t* der, std::size_t size, RawSignature& raw);
