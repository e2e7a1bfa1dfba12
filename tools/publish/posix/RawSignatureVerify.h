// Verifies an answer signature in the raw r||s form the answer carries,
// with OpenSSL: the publishing tool checks what it re-signs, and the tests
// stand in for the updater's check with it.
#pragma once

#include "net/SignedAnswer.h"

#include <openssl/evp.h>

#include <string_view>

// True when rs is key's ECDSA signature over SHA-256 of message.
bool VerifyRawSignature(EVP_PKEY* key, std::string_view message, const RawSignature& rs);
