// Whether a program carries the publisher's Authenticode signature, checked
// with osslsigncode the way the updater checks it before running anything.
#pragma once

#include <string>

// The common name in the primary signer's subject, from the text that
// "osslsigncode verify" prints; empty when the text names no signer.
std::string PrimarySignerCommonName(const std::string& report);

// True when "osslsigncode verify -CAfile ca -in file" succeeds and the primary
// signer's common name is exactly publisher; otherwise why says what failed.
bool IsSignedBy(const std::string& file, const std::string& ca, const std::string& publisher, std::string& why);
