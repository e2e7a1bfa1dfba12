// The Windows console program publishes unsigned only: signing reads the
// maker's PEM key with OpenSSL, which the Linux program has.
#include "tools/publish/AnswerSigner.h"

struct PemAnswerSigner::Keys {};

PemAnswerSigner::PemAnswerSigner() : m_keys(new Keys) {}
PemAnswerSigner::~PemAnswerSigner() = default;

bool PemAnswerSigner::AddKey(const std::string& path, std::string& error)
{
    error = path + ": signing needs the Linux quillario-publish";
    return false;
}

bool PemAnswerSigner::HasKeys() const { return false; }

std::vector<std::string> PemAnswerSigner::KeyEntries() const { return {}; }

bool PemAnswerSigner::Sign(const std::string&, std::vector<AnswerSignature>&, std::string& error) const
{
    error = "signing needs the Linux quillario-publish";
    return false;
}

bool PemAnswerSigner::IsSignedByAKey(std::string_view, const std::vector<AnswerSignature>&) const { return false; }
