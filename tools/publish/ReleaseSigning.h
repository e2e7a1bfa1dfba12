// Signing a release's answer with the maker's keys given on the command line.
#pragma once

#include "tools/publish/ReleaseFile.h"
#include "tools/publish/SignedAnswerWriter.h"
#include "tools/publish/SiteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

class PemAnswerSigner;

struct SigningOptions {
    std::vector<std::string> keyFiles;  // --key, in order
    std::int64_t days = kDefaultExpiryDays;  // --days
};

// Reads --key FILE or --days N at argv[i]; true when it was one of them
// (i then stands on its value). A bad --days value sets badValue.
bool ReadSigningOption(int argc, char** argv, int& i, SigningOptions& options, bool& badValue);

// Loads every --key into signer; false with a message at the first that fails.
bool LoadSigningKeys(const SigningOptions& options, PemAnswerSigner& signer, std::string& error);

// The live answer of a site, empty when there is none.
std::string ReadLiveAnswer(const std::string& siteDir);

// The finisher that signs a release's answer, or an empty one for an
// unsigned release. False with a message when the release says it is signed
// and no key is given, or a key is given for a release that names no product.
bool PrepareReleaseSigning(const Release& release, const SigningOptions& options, const std::string& siteDir,
                           AnswerFinisher& finish, std::string& error);
