#include "xml/StartTag.h"

#include "xml/ByteRules.h"
#include "xml/Entities.h"

namespace xml_internal {

namespace {

void TrimInPlace(std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsTrimmedSpace(text[begin])) ++begin;
    while (end > begin && IsTrimmedSpace(text[end - 1])) --end;
    text.assign(text, begin, end - begin);
}

std::uint32_t Offset(const std::string& storage)
{
    return static_cast<std::uint32_t>(storage.size());
}

}  // namespace

Span StartTagSplitter::Split(Span tag)
{
    const char* bytes = m_document.bytes.data();
    const std::uint32_t end = tag.begin + tag.length;
    Span name{tag.begin, 0};
    bool nameUnset = true;
    // While the name is unset, the token is exactly bytes[tokenBegin, i).
    std::uint32_t tokenBegin = tag.begin;
    m_token.clear();
    m_pendingName.clear();
    m_pendingNameStored = false;

    std::uint32_t i = tag.begin;
    while (i < end) {
        const char c = bytes[i];
        if (IsTagSeparator(c)) {
            // After the name, separators are skipped and the token keeps
            // growing, so "b=1 c d" makes the name "1cd" of the next value.
            if (nameUnset) {
                name = Span{tokenBegin, i - tokenBegin};
                nameUnset = false;
                m_token.clear();
            }
            ++i;
        } else if (c == '=') {
            m_pendingName.swap(m_token);
            TrimInPlace(m_pendingName);
            m_pendingNameStored = false;
            m_token.clear();
            tokenBegin = ++i;
        } else if (c == '"' || c == '\'') {
            const char* close = FindByte(bytes, c, i + 1, end);
            if (close == nullptr) {
                // An unterminated value is dropped and ends the tag.
                m_token.clear();
                break;
            }
            const std::uint32_t closeAt = static_cast<std::uint32_t>(close - bytes);
            AddAttribute(bytes + i + 1, closeAt - i - 1);
            m_token.clear();
            i = closeAt + 1;
            tokenBegin = i;
        } else {
            m_token.push_back(c);
            ++i;
        }
    }
    if (nameUnset && !m_token.empty()) name = Span{tokenBegin, end - tokenBegin};
    return name;
}

// The value is the token so far followed by the quoted bytes; it is kept
// only under a non-empty name, which stays pending for further values.
void StartTagSplitter::AddAttribute(const char* quoted, std::uint32_t length)
{
    if (m_pendingName.empty()) return;
    std::string& storage = m_document.attributeBytes;
    if (!m_pendingNameStored) {
        m_pendingNameOffset = Offset(storage);
        storage.append(m_pendingName).push_back('\0');
        m_pendingNameStored = true;
    }
    const std::uint32_t valueOffset = Offset(storage);
    if (m_token.empty()) {
        AppendDecodedEntities(quoted, length, storage);
    } else {
        m_token.append(quoted, length);
        AppendDecodedEntities(m_token.data(), m_token.size(), storage);
    }
    storage.push_back('\0');
    m_document.attributes.push_back(Attribute{m_pendingNameOffset, valueOffset});
}

}  // namespace xml_internal
