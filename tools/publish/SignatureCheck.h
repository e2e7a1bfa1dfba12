// Whether a program carries the publisher's Authenticode signature, checked
// before it is published the way the updater checks it before running it.
#pragma once

#include <string>

// What a passing signature tells beyond that.
struct SignatureFacts {
    // A timestamp countersigns it: Windows keeps accepting the signature
    // after the signing certificate expires. Without one it stops then.
    bool timestamped = false;
    std::string signerExpiry;  // the signing certificate's end, "YYYY-MM-DD HH:MM:SS UTC"
};

// True when the file's signature verifies, chains to a trusted root and its
// primary signer's common name is exactly publisher, with facts filled in;
// otherwise why says what failed. On Linux osslsigncode checks it, and a
// timestamp, against the root certificates in the file ca; on Windows the
// system checks it against the roots the machine trusts, as the updater
// does, and ca is not read.
bool IsSignedBy(const std::string& file, const std::string& ca, const std::string& publisher, SignatureFacts& facts,
                std::string& why);
