// Whether a program carries the publisher's Authenticode signature, checked
// before it is published the way the updater checks it before running it.
#pragma once

#include <string>

// True when the file's signature verifies, chains to a trusted root and its
// primary signer's common name is exactly publisher; otherwise why says what
// failed. On Linux osslsigncode checks it against the root certificates in
// the file ca; on Windows the system checks it against the roots the machine
// trusts, as the updater does, and ca is not read.
bool IsSignedBy(const std::string& file, const std::string& ca, const std::string& publisher, std::string& why);
