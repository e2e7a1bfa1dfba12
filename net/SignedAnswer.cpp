/*
 * Reads the signed form of an answer from its raw bytes by position only. The body is everything
 * before the first signature marker, and the facts element must be the last thing before the
 * root's end tag. Fixed-length signature lines follow up to the end of the text. Small cursor and
 * digit readers check each field strictly, with one spelling per value. The Format functions write
 * the facts element and the signature lines in the layout these readers expect.
 */
#include "net/SignedAnswer.h"

namespace {

constexpr std::string_view kFactsStart = "<QUSIGNED ";
constexpr std::string_view kSignatureStart = "<!--QUSIG ";
constexpr std::string_view kSignatureEnd = "-->\n";
// Each line has a fixed layout: marker (10), key id (16), a space, 128 hex digits for r and s, and
// the 4-byte end, 159 bytes in all.
constexpr std::size_t kSignatureLineLength = kSignatureStart.size() + kKeyIdLength + 1 + 128 + kSignatureEnd.size();
constexpr std::size_t kMaxProductLength = 32;
constexpr std::size_t kMaxRootNameLength = 64;

const char kHexDigits[] = "0123456789abcdef";

// Only lower-case digits are accepted, so upper-case hex fails to read and each byte has a single
// spelling.
int LowerHexValue(char digit)
{
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    return -1;
}

bool IsUpperWordByte(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }
bool IsNameByte(char c) { return IsUpperWordByte(c) || (c >= 'a' && c <= 'z'); }

// Walks the facts element: fixed words in a fixed order, values between quotes.
class FactsCursor {
public:
    explicit FactsCursor(std::string_view text) : m_text(text) {}

    bool Literal(std::string_view word)
    {
        // substr clamps at the end of the text, so a word that runs past it compares short and
        // fails.
        if (m_text.substr(m_pos, word.size()) != word) return false;
        m_pos += word.size();
        return true;
    }

    // The value up to the next quote, which is passed over.
    bool Value(std::string_view& value)
    {
        // Values cannot contain a quote, and a value with no closing quote fails the whole facts
        // element.
        const std::size_t quote = m_text.find('"', m_pos);
        if (quote == std::string_view::npos) return false;
        value = m_text.substr(m_pos, quote - m_pos);
        m_pos = quote + 1;
        return true;
    }

    std::size_t Position() const { return m_pos; }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// Decimal without a leading zero, at most maxDigits digits, not zero.
bool ReadPositive(std::string_view text, std::size_t maxDigits, std::uint64_t& value)
{
    // A leading zero is refused so each number has one spelling. With at most 18 digits, the sum
    // stays far below the 64-bit limit.
    if (text.empty() || text.size() > maxDigits || text[0] == '0') return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

bool IsProduct(std::string_view text)
{
    if (text.empty() || text.size() > kMaxProductLength) return false;
    for (const char c : text) {
        if (!IsUpperWordByte(c)) return false;
    }
    return true;
}

bool IsPlatformSet(std::string_view text) { return text == "X86" || text == "X64" || text == "X86 X64"; }

// The facts element at the start of text; length is where it ended.
bool ReadFacts(std::string_view text, SignedFacts& facts, std::size_t& length)
{
    FactsCursor cursor(text);
    std::string_view product, platforms, serial, signedAt, expiresAt, rollback;
    // Attribute order and single spaces are fixed, and "/>" must follow the ROLLBACK value
    // directly; any other spacing or order fails.
    if (!(cursor.Literal(kFactsStart) && cursor.Literal("PRODUCT=\"") && cursor.Value(product) &&
          cursor.Literal(" PLATFORMS=\"") && cursor.Value(platforms) && cursor.Literal(" SERIAL=\"") &&
          cursor.Value(serial) && cursor.Literal(" SIGNED=\"") && cursor.Value(signedAt) &&
          cursor.Literal(" EXPIRES=\"") && cursor.Value(expiresAt) && cursor.Literal(" ROLLBACK=\"") &&
          cursor.Value(rollback) && cursor.Literal("/>"))) {
        return false;
    }
    // Facts are also rejected when the expiry equals or precedes the signing time, or when the
    // rollback word is anything but YES or NO.
    std::uint64_t serialValue = 0, signedValue = 0, expiresValue = 0;
    // Times up to 12 digits: far beyond any real date, and no overflow anywhere.
    if (!IsProduct(product) || !IsPlatformSet(platforms) || !ReadPositive(serial, 18, serialValue) ||
        !ReadPositive(signedAt, 12, signedValue) || !ReadPositive(expiresAt, 12, expiresValue) ||
        expiresValue <= signedValue || (rollback != "YES" && rollback != "NO")) {
        return false;
    }
    facts.product = std::string(product);
    facts.platforms = std::string(platforms);
    facts.serial = serialValue;
    facts.signedAt = static_cast<std::int64_t>(signedValue);
    facts.expiresAt = static_cast<std::int64_t>(expiresValue);
    facts.rollback = rollback == "YES";
    // The position lies just past "/>", so length covers the whole element.
    length = cursor.Position();
    return true;
}

// Where the root's end tag starts: body ends in "\n</NAME>\n".
bool FindRootEnd(std::string_view body, std::size_t& rootEnd)
{
    if (body.size() < 2 || body.substr(body.size() - 2) != ">\n") return false;
    const std::size_t open = body.rfind("</");
    // The end tag must start a line, so open cannot be 0 and the byte before it must be a line
    // feed. At least 5 bytes leave room for a one-byte name.
    if (open == std::string_view::npos || open == 0 || body[open - 1] != '\n' || body.size() - open < 5) return false;
    // From open, the tail is "</NAME>\n", so the name is that length minus 4: "</QUILL>\n" is 9
    // bytes and yields the 5-byte QUILL.
    const std::string_view name = body.substr(open + 2, body.size() - open - 4);
    if (name.size() > kMaxRootNameLength) return false;
    for (const char c : name) {
        if (!IsNameByte(c)) return false;
    }
    rootEnd = open;
    return true;
}

bool ReadSignatureLine(std::string_view line, AnswerSignature& signature)
{
    // The caller passes exactly kSignatureLineLength bytes, so both ends can be compared without
    // running short.
    if (line.substr(0, kSignatureStart.size()) != kSignatureStart ||
        line.substr(line.size() - kSignatureEnd.size()) != kSignatureEnd) {
        return false;
    }
    const std::string_view keyId = line.substr(kSignatureStart.size(), kKeyIdLength);
    std::uint8_t idBytes[kKeyIdLength / 2];
    // The key id is decoded only to prove it is 16 lower-case hex digits; it is kept as text for
    // matching against key ids.
    if (!ReadHex(keyId, idBytes, sizeof idBytes) || line[kSignatureStart.size() + kKeyIdLength] != ' ') return false;
    signature.keyId = std::string(keyId);
    return ReadHex(line.substr(kSignatureStart.size() + kKeyIdLength + 1, 128), signature.rs.data(), signature.rs.size());
}

}  // namespace

std::string HexText(const std::uint8_t* bytes, std::size_t size)
{
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High nibble first, so the byte 0xa5 becomes "a5".
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 15];
    }
    return text;
}

bool ReadHex(std::string_view text, std::uint8_t* bytes, std::size_t size)
{
    // A wrong digit count fails before anything is written. A bad digit midway leaves the earlier
    // bytes already written.
    if (text.size() != size * 2) return false;
    for (std::size_t i = 0; i < size; ++i) {
        const int high = LowerHexValue(text[2 * i]);
        const int low = LowerHexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

bool ReadSignedAnswer(std::string_view text, SignedAnswer& answer)
{
    const std::size_t signatures = text.find(kSignatureStart);
    // A text that starts with the marker would have an empty body, so it is refused.
    if (signatures == std::string_view::npos || signatures == 0) return false;
    const std::string_view body = text.substr(0, signatures);

    std::size_t rootEnd = 0;
    const std::size_t facts = body.find(kFactsStart);
    // Exactly one facts element may appear in the body; a second occurrence anywhere makes the
    // answer malformed.
    if (!FindRootEnd(body, rootEnd) || facts == std::string_view::npos ||
        body.find(kFactsStart, facts + 1) != std::string_view::npos) {
        return false;
    }
    SignedFacts parsed;
    // The check below requires exactly one byte between "/>" and the end tag: the line feed that
    // FindRootEnd found before it.
    std::size_t factsLength = 0;
    // The facts element stands last in the root, alone on its line's end.
    if (!ReadFacts(body.substr(facts), parsed, factsLength) || facts + factsLength + 1 != rootEnd) return false;

    std::vector<AnswerSignature> lines;
    // Signatures are read in fixed steps to the end of text. A short tail, a ninth line or any bad
    // line fails the whole answer.
    for (std::size_t pos = signatures; pos < text.size(); pos += kSignatureLineLength) {
        AnswerSignature signature;
        if (lines.size() == kMaxAnswerSignatures || text.size() - pos < kSignatureLineLength ||
            !ReadSignatureLine(text.substr(pos, kSignatureLineLength), signature)) {
            return false;
        }
        lines.push_back(signature);
    }
    // answer is written only after everything has parsed. Its body still views into text, which
    // must outlive it.
    answer.body = body;
    answer.factsOffset = facts;
    answer.factsLength = factsLength;
    answer.facts = parsed;
    answer.signatures = std::move(lines);
    return true;
}

std::string FormatSignedFacts(const SignedFacts& facts)
{
    // Numbers are written with std::to_string without checks, so facts that ReadFacts would
    // reject, such as a zero serial, are still formatted.
    return std::string(kFactsStart) + "PRODUCT=\"" + facts.product + "\" PLATFORMS=\"" + facts.platforms +
           "\" SERIAL=\"" + std::to_string(facts.serial) + "\" SIGNED=\"" + std::to_string(facts.signedAt) +
           "\" EXPIRES=\"" + std::to_string(facts.expiresAt) + "\" ROLLBACK=\"" + (facts.rollback ? "YES" : "NO") +
           "\"/>";
}

std::string FormatSignatureLine(const AnswerSignature& signature)
{
    return std::string(kSignatureStart) + signature.keyId + " " + HexText(signature.rs.data(), signature.rs.size()) +
           std::string(kSignatureEnd);
}
