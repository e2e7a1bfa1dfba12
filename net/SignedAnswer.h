// The signed form of an update-check answer, read from its raw bytes before
// any XML parsing. A signed answer is
//
//   BODY SIGNATURE...
//
// BODY: the answer document, ending in the signed-facts element, a line
// feed, the root's end tag and a line feed:
//   <QUSIGNED PRODUCT="P" PLATFORMS="X86 X64" SERIAL="N" SIGNED="T" EXPIRES="T" ROLLBACK="NO"/>
//   </QUILL>
// SIGNATURE: one comment a line per signing key, nothing after the last:
//   <!--QUSIG KEYID RS-->
// KEYID is 16 lower-case hex digits, RS 128: the ECDSA P-256 signature
// (r then s, 32 bytes each) over SHA-256 of exactly the BODY bytes.
// Comments after the root are not read by any client, and the element is an
// unknown child of the root, which no client looks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using RawSignature = std::array<std::uint8_t, 64>;

struct SignedFacts {
    std::string product;    // [A-Z0-9_]{1,32}
    std::string platforms;  // "X86", "X64" or "X86 X64"
    std::uint64_t serial = 0;     // 1 .. 10^18 - 1, grows with every signing
    std::int64_t signedAt = 0;    // Unix seconds
    std::int64_t expiresAt = 0;   // Unix seconds, after signedAt
    bool rollback = false;        // the maker offers older versions on purpose
};

struct AnswerSignature {
    std::string keyId;
    RawSignature rs{};
};

struct SignedAnswer {
    std::string_view body;        // the signed bytes
    std::size_t factsOffset = 0;  // where the facts element starts in body
    std::size_t factsLength = 0;  // its length, "/>" included
    SignedFacts facts;
    std::vector<AnswerSignature> signatures;
};

constexpr std::size_t kMaxAnswerSignatures = 8;
constexpr std::size_t kKeyIdLength = 16;

// Splits text into body, facts and signatures. False for anything that
// does not follow the form above exactly. The body views into text.
bool ReadSignedAnswer(std::string_view text, SignedAnswer& answer);

// The facts element as a signed body carries it.
std::string FormatSignedFacts(const SignedFacts& facts);

// One signature line.
std::string FormatSignatureLine(const AnswerSignature& signature);

// Lower-case hex of bytes, and back (exactly 2 * size digits, lower case only).
std::string HexText(const std::uint8_t* bytes, std::size_t size);
bool ReadHex(std::string_view text, std::uint8_t* bytes, std::size_t size);
