// Signatures of update-check answers checked by the system's CNG (bcrypt.dll):
// ECDSA P-256 over SHA-256.
#pragma once

#include "net/AnswerTrust.h"

class CngSignatureCheck : public SignatureCheck {
public:
    bool Verify(const AnswerPublicKey& key, std::string_view message, const RawSignature& rs) const override;
};
