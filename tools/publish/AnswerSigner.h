// The maker's private keys (PEM files given with --key), read only to sign.
#pragma once

#include "net/AnswerKeys.h"
#include "tools/publish/SignedAnswerWriter.h"

#include <memory>
#include <string>
#include <vector>

class PemAnswerSigner : public AnswerBodySigner {
public:
    PemAnswerSigner();
    ~PemAnswerSigner() override;

    // Loads a P-256 private key; false with a message for anything else.
    bool AddKey(const std::string& path, std::string& error);
    bool HasKeys() const;
    // "ID:PUBLIC" of each key, as QU_ANSWER_KEYS takes them.
    std::vector<std::string> KeyEntries() const;

    bool Sign(const std::string& body, std::vector<AnswerSignature>& signatures, std::string& error) const override;
    bool IsSignedByAKey(std::string_view body, const std::vector<AnswerSignature>& signatures) const override;

private:
    struct Keys;
    std::unique_ptr<Keys> m_keys;
};
