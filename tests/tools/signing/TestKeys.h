// P-256 keys made for one test run (never stored), and signatures checked by
// OpenSSL: the native stand-in for the updater's CNG check.
#pragma once

#include "net/AnswerTrust.h"
#include "tools/publish/AnswerSigner.h"

#include <string>

// A fresh private key written as PEM to a temporary file, removed with the object.
class TestKeyFile {
public:
    TestKeyFile();
    ~TestKeyFile();
    TestKeyFile(const TestKeyFile&) = delete;
    TestKeyFile& operator=(const TestKeyFile&) = delete;

    const std::string& Path() const { return m_path; }
    AnswerKey PublicKey() const;  // as the updater has it built in

private:
    std::string m_path;
};

class OpenSslSignatureCheck : public SignatureCheck {
public:
    bool Verify(const AnswerPublicKey& key, std::string_view message, const RawSignature& rs) const override;
};

